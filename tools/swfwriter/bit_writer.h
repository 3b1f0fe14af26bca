// Byte and bit writer for building movies in tests.
//
// Bit fields are packed most significant bit first, as the movie format stores them; any
// byte-sized write first flushes a partly filled byte (the format aligns every byte-sized
// field). Multi-byte integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/format/types.h"

namespace swfwriter {

class BitWriter {
 public:
  void u8(uint8_t v);
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i16(int16_t v) { u16(uint16_t(v)); }
  void fixed8(float v);   // signed 8.8
  void fixed16(float v);  // signed 16.16
  void bytes(const uint8_t* data, size_t size);
  void bytes(const std::vector<uint8_t>& data) { bytes(data.data(), data.size()); }
  void cstring(const std::string& s);  // with its terminating zero

  void ub(uint32_t value, int bits);
  void sb(int32_t value, int bits);
  void fb(float value, int bits);  // 16.16 fixed point in `bits` bits
  void align();

  // Records shared by several tags.
  void rect(const swf::Rect& r);
  void matrix(const swf::Matrix& m);
  void rgb(swf::Rgba c);
  void rgba(swf::Rgba c);
  void cxform(const swf::ColorTransform& cx, bool withAlpha);

  size_t size() const { return out_.size(); }
  const std::vector<uint8_t>& data() {
    align();
    return out_;
  }
  // Overwrites 4 bytes at `at` (used to patch lengths and offsets).
  void patchU32(size_t at, uint32_t v);

  // Smallest field width that holds the value.
  static int signedBits(int32_t v);
  static int unsignedBits(uint32_t v);

 private:
  std::vector<uint8_t> out_;
  uint8_t pending_ = 0;
  int pendingBits_ = 0;
};

// 16.16 fixed-point representation of a float, rounded.
int32_t toFixed16(float v);

}  // namespace swfwriter
