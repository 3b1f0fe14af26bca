// Fuzzes the ABC decoder and, for files it accepts, the machine running them: whatever
// the bytes, loading and running end with a result or a script error, within a small
// instruction budget and call depth.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/avm2/vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swf::avm2::AbcFile file;
  std::string error;
  if (!swf::avm2::decodeAbc(data, size, file, &error)) return 0;
  swf::avm2::Vm vm;
  vm.instructionBudget = 20000;
  vm.maxCallDepth = 64;
  vm.traceSink = [](const std::string&) {};
  vm.loadAbc(data, size, false, &error);
  vm.collect();
  return 0;
}
