// Test fixture: ABC scripts assembled in the test, run by a fresh machine, trace output
// collected.
#pragma once

#include <string>
#include <vector>

#include "swf/avm2/vm.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/abc_writer.h"

namespace swf::avm2::test {

// Opcodes used by the tests, by name.
enum Op : uint8_t {
  kThrow = 0x03,
  kJump = 0x10,
  kIfFalse = 0x12,
  kIfLt = 0x15,
  kPushNull = 0x20,
  kPushByte = 0x24,
  kPushTrue = 0x26,
  kPop = 0x29,
  kDup = 0x2A,
  kPushString = 0x2C,
  kPushInt = 0x2D,
  kPushDouble = 0x2F,
  kPushScope = 0x30,
  kNewFunction = 0x40,
  kCall = 0x41,
  kCallProperty = 0x46,
  kReturnVoid = 0x47,
  kReturnValue = 0x48,
  kCallPropVoid = 0x4F,
  kNewObject = 0x55,
  kNewArray = 0x56,
  kNewCatch = 0x5A,
  kFindPropStrict = 0x5D,
  kGetLex = 0x60,
  kSetProperty = 0x61,
  kGetLocal = 0x62,
  kSetLocal = 0x63,
  kGetProperty = 0x66,
  kConvertI = 0x73,
  kAdd = 0xA0,
  kMultiply = 0xA2,
  kIncLocalI = 0xC2,
  kGetLocal0 = 0xD0,
  kGetLocal1 = 0xD1,
  kSetLocal1 = 0xD5,
  kAddI = 0xC5,
};

struct Script {
  swfwriter::AbcWriter abc;
  swfwriter::Code code;
  uint32_t traceName;

  Script() {
    traceName = abc.publicName("trace");
    code.op(kGetLocal0).op(kPushScope);
  }
  // Emits trace(<value the caller pushed before>): findpropstrict must come first, so
  // callers use traceOf(emit) instead.
  template <typename F>
  Script& traceOf(F pushValue) {
    code.op(kFindPropStrict).u30(traceName);
    pushValue(code);
    code.op(kCallPropVoid).u30(traceName).u30(1);
    return *this;
  }
  std::vector<uint8_t> build(uint32_t maxStack = 8, uint32_t locals = 4,
                             const std::vector<swfwriter::AbcExceptionSpec>& handlers = {}) {
    code.op(kReturnVoid);
    uint32_t init = abc.method();
    abc.body(init, code, maxStack, locals, 4, handlers);
    abc.script(init);
    return abc.finish();
  }
};

// A machine that collects its trace output.
struct Runner {
  Vm vm;
  std::vector<std::string> lines;
  Runner() {
    vm.traceSink = [this](const std::string& s) { lines.push_back(s); };
  }
  // Loads and runs the file's last script, then collects garbage as between frames.
  std::vector<std::string> run(const std::vector<uint8_t>& abc) {
    std::string error;
    vm.loadAbc(abc.data(), abc.size(), false, &error);
    vm.collect();
    return lines;
  }
};

inline std::vector<std::string> run(const std::vector<uint8_t>& abc) { return Runner().run(abc); }

// A player's trace lines, and its script errors as "error: ...".
struct TraceLog : LogPort {
  std::vector<std::string> lines;
  void trace(const std::string& line) override { lines.push_back(line); }
  void scriptError(const std::string& message) override { lines.push_back("error: " + message); }
};

// A movie whose document class `Test` extends `base` with the constructor `iinit` (its body
// already written), played for `ticks` ticks after it loads: its trace lines, and its script
// errors as "error: ...". "load failed: ..." when it is no movie.
inline std::vector<std::string> documentClassTrace(swfwriter::AbcWriter& abc, uint32_t base, uint32_t iinit,
                                                   int ticks = 0) {
  std::vector<uint8_t> movie = swfwriter::documentClassMovie(abc, base, iinit);
  TraceLog log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  if (!player) return {"load failed: " + error};
  for (int t = 0; t < ticks; ++t) player->tick();
  return log.lines;
}

}  // namespace swf::avm2::test
