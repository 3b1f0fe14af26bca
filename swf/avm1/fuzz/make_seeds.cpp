// Writes seed action lists for script_fuzz: small scripts that reach the interpreter's
// main paths (functions, objects, arrays, strings, clips, exceptions, gotos).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/swfwriter/action_writer.h"

using swfwriter::ActionWriter;
using swfwriter::Op;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: script_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::vector<ActionWriter> seeds(6);
  ActionWriter body;
  body.push("x").op(Op::GetVariable).push(1).op(Op::Add2).op(Op::Return);
  seeds[0].defineFunction("f", {"x"}, body).push({41, 1, "f"}).op(Op::CallFunction).op(Op::Trace);
  seeds[1].push({"a", "b", "c", 3}).op(Op::InitArray).storeRegister(1).push("length").op(Op::GetMember).op(Op::Trace);
  seeds[1].push({0, swfwriter::Register{1}, "sort"}).op(Op::CallMethod).op(Op::Trace);
  seeds[2].push({"o", "k", 1, 1}).op(Op::InitObject).op(Op::SetVariable).push("o").op(Op::Enumerate);
  seeds[3].push({1, "n", 2, "_root"}).op(Op::GetVariable).push("createEmptyMovieClip").op(Op::CallMethod);
  seeds[3].push({"clip", "k", 10, "_root"}).op(Op::GetVariable).push("attachMovie").op(Op::CallMethod).op(Op::Trace);
  ActionWriter thrower, handler;
  thrower.push("e").op(Op::Throw);
  handler.push("e").op(Op::GetVariable).op(Op::Trace);
  seeds[4].tryCatch(thrower, "e", &handler, nullptr).gotoFrame(1).op(Op::Play);
  seeds[5].push({"abc", 1, 1}).op(Op::StringExtract).push({"_x", 0}).op(Op::Stop);
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::vector<uint8_t> bytes = seeds[i].finish();
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return 0;
}
