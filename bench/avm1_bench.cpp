// ActionScript 1/2 machine speed: a frame script that loops over property reads and writes,
// function calls, string building and array pushes, then sorts the array; reported in actions
// run per second (the loop's actions counted from the bytes written).
#include <benchmark/benchmark.h>

#include <string>

#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"

namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;

// Action records in finished action bytes, without the closing End.
int64_t countActions(const std::vector<uint8_t>& bytes) {
  int64_t n = 0;
  for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++n) {
    size_t length = bytes[i] >= 0x80 && i + 2 < bytes.size() ? bytes[i + 1] | (bytes[i + 2] << 8) : 0;
    i += bytes[i] >= 0x80 ? 3 + length : 1;
  }
  return n;
}

struct Fixture {
  std::vector<uint8_t> movie;
  int64_t actions = 0;  // run by one load of the movie
};

// One turn of the loop: o.x = o.x + i; sum = f(sum); s = s + "a"; arr.push(i % 97); i++
void loopBody(ActionWriter& w) {
  w.push("o").op(Op::GetVariable).push("x").push("o").op(Op::GetVariable).push("x").op(Op::GetMember);
  w.push("i").op(Op::GetVariable).op(Op::Add2).op(Op::SetMember);
  w.push("sum").push("sum").op(Op::GetVariable).push({1, "f"}).op(Op::CallFunction).op(Op::SetVariable);
  w.push("s").push("s").op(Op::GetVariable).push("a").op(Op::Add2).op(Op::SetVariable);
  w.push("i").op(Op::GetVariable).push(97).op(Op::Modulo).push(1).push("arr").op(Op::GetVariable);
  w.push("push").op(Op::CallMethod).op(Op::Pop);
  w.push("i").push("i").op(Op::GetVariable).op(Op::Increment).op(Op::SetVariable);
}

Fixture scriptMovie(int iterations) {
  ActionWriter f, body, a;
  f.push("a").op(Op::GetVariable).push(1).op(Op::Add2).op(Op::Return);
  loopBody(body);
  // The condition (push, GetVariable, push, Less2, Not, If) and the jump back.
  constexpr int64_t kLoopControl = 7;
  int64_t perIteration = countActions(f.finish()) + countActions(body.finish()) + kLoopControl;

  a.defineFunction("f", {"a"}, f);
  a.push({"o", "x", 0, 1}).op(Op::InitObject).op(Op::SetVariable);
  a.push({"sum", 0}).op(Op::SetVariable).push({"s", ""}).op(Op::SetVariable);
  a.push({"arr", 0}).op(Op::InitArray).op(Op::SetVariable).push({"i", 0}).op(Op::SetVariable);
  auto top = a.newLabel(), end = a.newLabel();
  a.place(top).push("i").op(Op::GetVariable).push(iterations).op(Op::Less2).op(Op::Not).ifTrue(end);
  loopBody(a);
  a.jump(top).place(end);
  a.push({16, 1, "arr"}).op(Op::GetVariable).push("sort").op(Op::CallMethod).op(Op::Pop).op(Op::Stop);

  swfwriter::Header h;
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter m(h);
  m.doAction(a.finish());
  m.showFrame();
  return {m.finish(), perIteration * iterations};
}

// The first frame's script runs as the movie loads.
void BM_ScriptLoop(benchmark::State& state) {
  Fixture fixture = scriptMovie(int(state.range(0)));
  swf::HostPorts ports;
  ports.scriptBudget = uint64_t(fixture.actions) * 4;
  for (auto _ : state) {
    std::string error;
    auto player = swf::Player::load(fixture.movie.data(), fixture.movie.size(), &error, ports);
    benchmark::DoNotOptimize(player);
  }
  state.counters["actions/s"] =
      benchmark::Counter(double(fixture.actions) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptLoop)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
