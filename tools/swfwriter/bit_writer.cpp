/*
 * Serializes movie values into a byte buffer, mixing MSB-first bit fields with little-endian byte
 * fields. Bit writes collect in pending_ until eight bits form a byte. Each byte-sized write calls
 * align() first, so a partial byte is zero-padded and flushed. The record writers size their bit
 * fields with signedBits and end with align(), so the next record starts on a byte boundary.
 */
#include "tools/swfwriter/bit_writer.h"

#include <algorithm>
#include <cmath>

namespace swfwriter {

// Rounds to nearest: 1.5 becomes 98304 and -0.5 becomes -32768.
int32_t toFixed16(float v) { return int32_t(std::lround(double(v) * 65536.0)); }

void BitWriter::u8(uint8_t v) {
  align();
  out_.push_back(v);
}

void BitWriter::u16(uint16_t v) {
  u8(uint8_t(v));
  u8(uint8_t(v >> 8));
}

void BitWriter::u32(uint32_t v) {
  u16(uint16_t(v));
  u16(uint16_t(v >> 16));
}

void BitWriter::fixed8(float v) { i16(int16_t(std::lround(double(v) * 256.0))); }

void BitWriter::fixed16(float v) { u32(uint32_t(toFixed16(v))); }

void BitWriter::bytes(const uint8_t* data, size_t size) {
  align();
  out_.insert(out_.end(), data, data + size);
}

void BitWriter::cstring(const std::string& s) {
  bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  u8(0);
}

// Emits the low `bits` bits of value, highest first; any higher bits are dropped.
void BitWriter::ub(uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    pending_ = uint8_t((pending_ << 1) | ((value >> i) & 1));
    if (++pendingBits_ == 8) {
      out_.push_back(pending_);
      pending_ = 0;
      pendingBits_ = 0;
    }
  }
}

void BitWriter::sb(int32_t value, int bits) { ub(uint32_t(value), bits); }

void BitWriter::fb(float value, int bits) { sb(toFixed16(value), bits); }

void BitWriter::align() {
  if (pendingBits_ == 0) return;
  // Zero-pads the unused low bits: three pending bits 101 become 10100000.
  out_.push_back(uint8_t(pending_ << (8 - pendingBits_)));
  pending_ = 0;
  pendingBits_ = 0;
}

void BitWriter::patchU32(size_t at, uint32_t v) {
  // Stores little-endian like u32; at() throws std::out_of_range if any of the four bytes lies
  // past what has been written.
  for (int i = 0; i < 4; ++i) out_.at(at + i) = uint8_t(v >> (8 * i));
}

int BitWriter::signedBits(int32_t v) {
  // ~v gives the magnitude the sign bit must cover: -5 gives 4, which is 3 bits plus sign = 4
  // (range -8..7); 0 and -1 each need 1 bit.
  uint32_t magnitude = v < 0 ? uint32_t(~v) : uint32_t(v);
  return unsignedBits(magnitude) + 1;
}

int BitWriter::unsignedBits(uint32_t v) {
  int bits = 0;
  while (v) {
    ++bits;
    v >>= 1;
  }
  return bits;
}

void BitWriter::rect(const swf::Rect& r) {
  int bits = std::max({signedBits(r.xmin), signedBits(r.xmax), signedBits(r.ymin), signedBits(r.ymax)});
  ub(uint32_t(bits), 5);
  sb(r.xmin, bits);
  sb(r.xmax, bits);
  sb(r.ymin, bits);
  sb(r.ymax, bits);
  align();
}

void BitWriter::matrix(const swf::Matrix& m) {
  // Each pair is left out when it is the identity; a present pair shares one width sized from its
  // 16.16 values.
  bool hasScale = m.a != 1 || m.d != 1;
  ub(hasScale, 1);
  if (hasScale) {
    int bits = std::max(signedBits(toFixed16(m.a)), signedBits(toFixed16(m.d)));
    ub(uint32_t(bits), 5);
    fb(m.a, bits);
    fb(m.d, bits);
  }
  bool hasRotate = m.b != 0 || m.c != 0;
  ub(hasRotate, 1);
  if (hasRotate) {
    int bits = std::max(signedBits(toFixed16(m.b)), signedBits(toFixed16(m.c)));
    ub(uint32_t(bits), 5);
    fb(m.b, bits);
    fb(m.c, bits);
  }
  int32_t tx = int32_t(std::lround(m.tx)), ty = int32_t(std::lround(m.ty));
  // A zero translation writes a width of 0 and no coordinate bits.
  int bits = (tx == 0 && ty == 0) ? 0 : std::max(signedBits(tx), signedBits(ty));
  ub(uint32_t(bits), 5);
  sb(tx, bits);
  sb(ty, bits);
  align();
}

void BitWriter::rgb(swf::Rgba c) {
  u8(c.r);
  u8(c.g);
  u8(c.b);
}

void BitWriter::rgba(swf::Rgba c) {
  rgb(c);
  u8(c.a);
}

void BitWriter::cxform(const swf::ColorTransform& cx, bool withAlpha) {
  bool hasMult = cx.rMult != 256 || cx.gMult != 256 || cx.bMult != 256 || (withAlpha && cx.aMult != 256);
  bool hasAdd = cx.rAdd != 0 || cx.gAdd != 0 || cx.bAdd != 0 || (withAlpha && cx.aAdd != 0);
  // Starts at 1 so a record with neither part still writes a usable width; the 4-bit field holds
  // at most 15.
  int bits = 1;
  auto widen = [&](int16_t v) { bits = std::max(bits, signedBits(v)); };
  if (hasMult) {
    widen(cx.rMult), widen(cx.gMult), widen(cx.bMult);
    if (withAlpha) widen(cx.aMult);
  }
  if (hasAdd) {
    widen(cx.rAdd), widen(cx.gAdd), widen(cx.bAdd);
    if (withAlpha) widen(cx.aAdd);
  }
  ub(hasAdd, 1);
  ub(hasMult, 1);
  ub(uint32_t(bits), 4);
  if (hasMult) {
    sb(cx.rMult, bits), sb(cx.gMult, bits), sb(cx.bMult, bits);
    if (withAlpha) sb(cx.aMult, bits);
  }
  if (hasAdd) {
    sb(cx.rAdd, bits), sb(cx.gAdd, bits), sb(cx.bAdd, bits);
    if (withAlpha) sb(cx.aAdd, bits);
  }
  align();
}

}  // namespace swfwriter
