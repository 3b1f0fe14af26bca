// Writes seed ABC files for abc_fuzz: small scripts that reach the machine's main paths
// (a loop with locals and arithmetic, a class with a constructor, an exception caught).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/swfwriter/abc_writer.h"

using swfwriter::AbcWriter;
using swfwriter::Code;

namespace {

// A script whose initializer runs `code` (traces by name through `trace`).
std::vector<uint8_t> scriptOf(AbcWriter& abc, Code& code, uint32_t locals = 3,
                              const std::vector<swfwriter::AbcExceptionSpec>& handlers = {}) {
  code.op(0x47);  // returnvoid
  uint32_t init = abc.method();
  abc.body(init, code, 6, locals, 2, handlers);
  abc.script(init);
  return abc.finish();
}

std::vector<uint8_t> loop() {
  AbcWriter abc;
  uint32_t trace = abc.publicName("trace");
  Code c;  // for (i = 0; i < 10; i++) s += i; trace(s)
  c.op(0xD0).op(0x30).op(0x24).u8(0).op(0xD5).op(0x24).u8(0).op(0xD6);
  int top = c.newLabel(), test = c.newLabel();
  c.branch(0x10, test).place(top);
  c.op(0xD2).op(0xD1).op(0xA0).op(0xD6).op(0xC2).u30(1);  // s += i; inclocal_i 1
  c.place(test).op(0xD1).op(0x24).u8(10).branch(0x15, top);  // iflt
  c.op(0x5D).u30(trace).op(0xD2).op(0x4F).u30(trace).u30(1);
  return scriptOf(abc, c);
}

std::vector<uint8_t> documentClass() {
  AbcWriter abc;
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;  // super(); graphics.drawRect(0, 0, 10, 10); trace(numChildren)
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  ctor.op(0xD0).op(0x66).u30(abc.publicName("graphics"));
  for (int v : {0, 0, 10, 10}) ctor.op(0x24).u8(uint8_t(v));
  ctor.op(0x4F).u30(abc.publicName("drawRect")).u30(4);
  ctor.op(0x5D).u30(abc.publicName("trace")).op(0xD0).op(0x66).u30(abc.publicName("numChildren"));
  ctor.op(0x4F).u30(abc.publicName("trace")).u30(1).op(0x47);
  abc.body(iinit, ctor, 6, 1, 2);
  return swfwriter::finishedDocumentClass(abc, clip, iinit);
}

std::vector<uint8_t> caught() {
  AbcWriter abc;
  uint32_t trace = abc.publicName("trace");
  Code c;  // try { throw "x" } catch (e) { trace(e) }
  c.op(0xD0).op(0x30);
  uint32_t from = uint32_t(c.size());
  c.op(0x2C).u30(abc.string("x")).op(0x03);
  uint32_t to = uint32_t(c.size());
  c.op(0x47);
  uint32_t target = uint32_t(c.size());
  c.op(0xD0).op(0x30).op(0xD5).op(0x5D).u30(trace).op(0xD1).op(0x4F).u30(trace).u30(1);
  return scriptOf(abc, c, 3, {{from, to, target, 0, 0}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: abc_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> seeds = {loop(), documentClass(), caught()};
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(i) + ".abc";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size()) return 1;
    std::fclose(f);
  }
  return 0;
}
