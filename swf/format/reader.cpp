#include "swf/format/reader.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace swf {

bool Reader::need(size_t n) {
  align();
  if (failed_ || pos_ > size_ || size_ - pos_ < n) {
    failed_ = true;
    return false;
  }
  return true;
}

uint8_t Reader::u8() {
  if (!need(1)) return 0;
  return data_[pos_++];
}

uint16_t Reader::u16() {
  if (!need(2)) return 0;
  uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
  pos_ += 2;
  return v;
}

uint32_t Reader::u32() {
  if (!need(4)) return 0;
  const uint8_t* p = data_ + pos_;
  pos_ += 4;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float Reader::f16() {
  uint16_t h = u16();
  int exp = (h >> 10) & 0x1f, mant = h & 0x3ff;
  float v;
  if (exp == 0) {
    v = std::ldexp(float(mant), -24);
  } else if (exp == 31) {
    v = mant ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  } else {
    v = std::ldexp(float(mant | 0x400), exp - 25);
  }
  return (h & 0x8000) ? -v : v;
}

float Reader::f32() {
  uint32_t bits = u32();
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

uint32_t Reader::encodedU32() {
  uint32_t v = 0;
  for (int i = 0; i < 5; ++i) {
    uint8_t b = u8();
    v |= uint32_t(b & 0x7f) << (7 * i);
    if (!(b & 0x80)) break;
  }
  return v;
}

const uint8_t* Reader::take(size_t n) {
  if (!need(n)) return nullptr;
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

std::vector<uint8_t> Reader::bytes(size_t n) {
  const uint8_t* p = take(n);
  return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

Reader Reader::sub(size_t n) {
  const uint8_t* p = take(n);
  Reader r(p, p ? n : 0);
  if (!p) r.failed_ = true;
  return r;
}

std::string Reader::string(uint8_t swfVersion) {
  if (!need(1)) return {};  // at least the terminating zero
  const uint8_t* start = data_ + pos_;
  const void* end = std::memchr(start, 0, size_ - pos_);
  if (!end) {
    failed_ = true;
    return {};
  }
  size_t n = size_t(static_cast<const uint8_t*>(end) - start);
  pos_ += n + 1;
  if (swfVersion >= 6) return std::string(reinterpret_cast<const char*>(start), n);
  return latin1ToUtf8(start, n);
}

uint32_t Reader::ub(int bits) {
  uint32_t v = 0;
  while (bits > 0) {
    if (failed_ || pos_ >= size_) {
      failed_ = true;
      return 0;
    }
    int avail = 8 - bit_;
    int n = bits < avail ? bits : avail;
    uint32_t chunk = (data_[pos_] >> (avail - n)) & ((1u << n) - 1);
    v = (n == 32 ? 0 : v << n) | chunk;
    bits -= n;
    bit_ += n;
    if (bit_ == 8) {
      bit_ = 0;
      ++pos_;
    }
  }
  return v;
}

int32_t Reader::sb(int bits) {
  if (bits <= 0) return 0;
  uint32_t v = ub(bits);
  if (bits < 32 && (v >> (bits - 1)) & 1) v |= ~0u << bits;
  return int32_t(v);
}

std::string latin1ToUtf8(const uint8_t* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (s[i] < 0x80) {
      out += char(s[i]);
    } else {
      out += char(0xc0 | s[i] >> 6);
      out += char(0x80 | (s[i] & 0x3f));
    }
  }
  return out;
}

}  // namespace swf
