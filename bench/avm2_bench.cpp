// ActionScript 3 machine speed: a loop of arithmetic, property writes and reads on an
// object, and function calls, in loop iterations per second.
#include <benchmark/benchmark.h>

#include "swf/avm2/tests/script_fixture.h"

namespace {

using namespace swf::avm2;
using swfwriter::Code;

// for (i = 0; i < n; i++) { o.x = o.x + i; sum = f(sum) }  where f = function(a) { return a + 1 }
std::vector<uint8_t> loopAbc(int32_t n) {
  test::Script s;
  uint32_t x = s.abc.publicName("x");
  uint32_t xs = s.abc.string("x");
  uint32_t f = s.abc.method(1);
  Code fb;
  fb.op(test::kGetLocal1).op(test::kPushByte).u8(1).op(test::kAdd).op(test::kReturnValue);
  s.abc.body(f, fb, 2, 2, 1);
  Code& c = s.code;
  // locals: 1 object, 2 i, 3 function, 4 sum
  c.op(test::kPushString).u30(xs).op(test::kPushByte).u8(0).op(test::kNewObject).u30(1).op(test::kSetLocal1);
  c.op(test::kPushByte).u8(0).op(test::kSetLocal).u30(2);
  c.op(test::kNewFunction).u30(f).op(test::kSetLocal).u30(3);
  c.op(test::kPushByte).u8(0).op(test::kSetLocal).u30(4);
  int top = c.newLabel(), check = c.newLabel();
  c.branch(test::kJump, check).place(top).op(0x09);
  c.op(test::kGetLocal1)
      .op(test::kGetLocal1)
      .op(test::kGetProperty)
      .u30(x)
      .op(test::kGetLocal)
      .u30(2)
      .op(test::kAdd)
      .op(test::kSetProperty)
      .u30(x);
  c.op(test::kGetLocal)
      .u30(3)
      .op(test::kPushNull)
      .op(test::kGetLocal)
      .u30(4)
      .op(test::kCall)
      .u30(1)
      .op(test::kSetLocal)
      .u30(4);
  c.op(test::kIncLocalI).u30(2);
  c.place(check).op(test::kGetLocal).u30(2).op(test::kPushInt).u30(s.abc.integer(n)).branch(test::kIfLt, top);
  return s.build(8, 5);
}

void LoopPropertiesCalls(benchmark::State& state) {
  const int32_t n = 100000;
  std::vector<uint8_t> abc = loopAbc(n);
  for (auto _ : state) {
    Vm vm;
    std::string error;
    vm.loadAbc(abc.data(), abc.size(), false, &error);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(LoopPropertiesCalls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
