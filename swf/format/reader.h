// Bounds-checked reading of SWF data: little-endian bytes and big-endian-first bit fields.
//
// A read past the end never touches memory outside the buffer: it sets the failure flag
// and yields 0 (or an empty value), and every later read fails too, so a decoder can read
// a whole record and check ok() once at the end. Byte reads first drop any partly read
// byte, as the file format's alignment rules require.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swf {

class Reader {
 public:
  Reader() = default;
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return !failed_; }
  void fail() { failed_ = true; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
  bool atEnd() const { return remaining() == 0; }
  const uint8_t* data() const { return data_; }

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int16_t s16() { return int16_t(u16()); }
  int32_t s32() { return int32_t(u32()); }
  float fixed8() { return s16() / 256.0f; }      // signed 8.8
  float fixed16() { return s32() / 65536.0f; }   // signed 16.16
  float f16();                                    // half-precision float
  float f32();
  uint32_t encodedU32();  // 1-5 bytes, 7 bits each, low first

  // The next n bytes (null and failure when fewer remain); advances past them.
  const uint8_t* take(size_t n);
  std::vector<uint8_t> bytes(size_t n);
  std::vector<uint8_t> rest() { return bytes(remaining()); }
  void skip(size_t n) { take(n); }
  // A reader over exactly the next n bytes; this reader moves past them.
  Reader sub(size_t n);
  // A null-terminated string. From SWF 6 on the bytes are UTF-8 already; before, each
  // byte is a Latin-1 character and is converted to UTF-8.
  std::string string(uint8_t swfVersion);

  // Bit fields, most significant bit first, starting at the current byte.
  uint32_t ub(int bits);
  int32_t sb(int bits);
  float fb(int bits) { return sb(bits) / 65536.0f; }  // signed 16.16 in `bits` bits
  bool flag() { return ub(1) != 0; }
  void align() {
    if (bit_) { bit_ = 0; ++pos_; }
  }

 private:
  bool need(size_t n);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0, pos_ = 0;
  int bit_ = 0;  // bits already used of data_[pos_]
  bool failed_ = false;
};

// Latin-1 bytes to UTF-8.
std::string latin1ToUtf8(const uint8_t* s, size_t n);

}  // namespace swf
