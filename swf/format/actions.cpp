#include "swf/format/actions.h"

#include <cstring>

namespace swf {

bool readActionRecord(const uint8_t* data, size_t size, size_t pos, ActionRecord& out) {
  if (!data || pos >= size) return false;
  out.code = data[pos];
  out.payload = nullptr;
  out.length = 0;
  if (out.code < 0x80) {
    out.next = pos + 1;
    return true;
  }
  if (pos + 3 > size) return false;
  out.length = uint16_t(data[pos + 1] | (data[pos + 2] << 8));
  if (pos + 3 + out.length > size) return false;
  out.payload = data + pos + 3;
  out.next = pos + 3 + out.length;
  return true;
}

uint8_t PayloadReader::u8() {
  if (pos + 1 > size) {
    overrun = true;
    pos = size;
    return 0;
  }
  return p[pos++];
}

uint16_t PayloadReader::u16() {
  uint16_t lo = u8();
  return uint16_t(lo | (u8() << 8));
}

uint32_t PayloadReader::u32() {
  uint32_t lo = u16();
  return lo | (uint32_t(u16()) << 16);
}

float PayloadReader::f32() {
  uint32_t bits = u32();
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

double PayloadReader::f64() {
  uint64_t hi = u32();
  uint64_t lo = u32();
  uint64_t bits = (hi << 32) | lo;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

std::string PayloadReader::str() {
  size_t start = pos;
  while (pos < size && p[pos] != 0) ++pos;
  std::string s(reinterpret_cast<const char*>(p + start), pos - start);
  if (pos < size)
    ++pos;
  else
    overrun = true;
  return s;
}

}  // namespace swf
