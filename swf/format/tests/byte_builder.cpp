#include "swf/format/tests/byte_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/format/decompress.h"

namespace swf::test {

ByteBuilder& ByteBuilder::u8(uint32_t v) {
  align();
  out_.push_back(uint8_t(v));
  return *this;
}
ByteBuilder& ByteBuilder::u16(uint32_t v) { return u8(v).u8(v >> 8); }
ByteBuilder& ByteBuilder::u32(uint32_t v) { return u16(v).u16(v >> 16); }

ByteBuilder& ByteBuilder::bytes(const Bytes& b) {
  align();
  out_.insert(out_.end(), b.begin(), b.end());
  return *this;
}

ByteBuilder& ByteBuilder::str(const std::string& s) {
  align();
  out_.insert(out_.end(), s.begin(), s.end());
  out_.push_back(0);
  return *this;
}

ByteBuilder& ByteBuilder::ub(uint32_t v, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    bitBuf_ = bitBuf_ << 1 | ((v >> i) & 1);
    if (++bitCount_ == 8) {
      out_.push_back(uint8_t(bitBuf_));
      bitBuf_ = 0;
      bitCount_ = 0;
    }
  }
  return *this;
}

ByteBuilder& ByteBuilder::sb(int32_t v, int bits) { return ub(uint32_t(v), bits); }

ByteBuilder& ByteBuilder::align() {
  if (bitCount_) ub(0, 8 - bitCount_);
  return *this;
}

int signedBits(int32_t v) {
  int bits = 1;
  while (bits < 32 && (v < -(1 << (bits - 1)) || v >= (1 << (bits - 1)))) ++bits;
  return bits;
}

ByteBuilder& ByteBuilder::rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  align();
  int bits = std::max({signedBits(xmin), signedBits(xmax), signedBits(ymin), signedBits(ymax)});
  ub(uint32_t(bits), 5).sb(xmin, bits).sb(xmax, bits).sb(ymin, bits).sb(ymax, bits);
  return align();
}

ByteBuilder& ByteBuilder::matrix(float a, float b, float c, float d, int32_t tx, int32_t ty) {
  align();
  auto fixed = [](float f) { return int32_t(std::lround(f * 65536)); };
  bool scale = a != 1 || d != 1, rotate = b != 0 || c != 0;
  ub(scale, 1);
  if (scale) {
    int bits = std::max(signedBits(fixed(a)), signedBits(fixed(d)));
    ub(uint32_t(bits), 5).sb(fixed(a), bits).sb(fixed(d), bits);
  }
  ub(rotate, 1);
  if (rotate) {
    int bits = std::max(signedBits(fixed(b)), signedBits(fixed(c)));
    ub(uint32_t(bits), 5).sb(fixed(b), bits).sb(fixed(c), bits);
  }
  int bits = std::max(signedBits(tx), signedBits(ty));
  ub(uint32_t(bits), 5).sb(tx, bits).sb(ty, bits);
  return align();
}

ByteBuilder& ByteBuilder::tag(uint16_t code, const Bytes& body, bool forceLong) {
  if (body.size() < 0x3f && !forceLong) {
    u16(uint32_t(code) << 6 | uint32_t(body.size()));
  } else {
    u16(uint32_t(code) << 6 | 0x3f).u32(uint32_t(body.size()));
  }
  return bytes(body);
}

Bytes ByteBuilder::done() {
  align();
  return out_;
}

Bytes movie(const Bytes& tags, uint8_t version, Packing packing, uint16_t frameCount) {
  Bytes body = ByteBuilder().rect(0, 11000, 0, 8000).u16(24 << 8).u16(frameCount).bytes(tags).done();
  uint32_t total = uint32_t(body.size() + 8);
  const char* sig = packing == Packing::Fws ? "FWS" : packing == Packing::Cws ? "CWS" : "ZWS";
  ByteBuilder out;
  out.u8(uint8_t(sig[0])).u8(uint8_t(sig[1])).u8(uint8_t(sig[2])).u8(version).u32(total);
  if (packing == Packing::Fws) return out.bytes(body).done();
  if (packing == Packing::Cws) {
    uLongf n = compressBound(uLong(body.size()));
    Bytes packed(n);
    compress2(packed.data(), &n, body.data(), uLong(body.size()), 9);
    packed.resize(n);
    return out.bytes(packed).done();
  }
  uint8_t props[5];
  Bytes packed;
  encodeLzma(body.data(), body.size(), props, packed);
  out.u32(uint32_t(packed.size()));
  for (uint8_t p : props) out.u8(p);
  return out.bytes(packed).done();
}

}  // namespace swf::test
