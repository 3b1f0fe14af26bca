// Fuzzes ByteArray.readObject: the first byte picks AMF0 (even) or AMF3 (odd), the rest is
// the data. Whatever the bytes, reading ends with a value or the player's error, without
// running out of memory or stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm2/amf.h"
#include "swf/avm2/flash_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  swf::avm2::Vm vm;
  vm.traceSink = [](const std::string&) {};
  swf::avm2::Value ba = swf::avm2::newByteArray(vm, std::vector<uint8_t>(data + 1, data + size));
  swf::avm2::bytesOf(ba)->objectEncoding = data[0] & 1 ? 3 : 0;
  vm.guard([&] { vm.callPublic(ba, "readObject", {}); });
  vm.collect();
  return 0;
}
