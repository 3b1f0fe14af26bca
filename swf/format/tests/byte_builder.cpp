#include "swf/format/tests/byte_builder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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
  Bytes packed = lzmaEncode(body);
  return out.u32(uint32_t(packed.size())).u8(0x5d).u32(1 << 16).bytes(packed).done();
}

namespace {

// The encoding half of the LZMA range coder, with just the models lzmaEncode needs.
class RangeEncoder {
 public:
  void bit(uint16_t& p, uint32_t b) {
    uint32_t bound = (range_ >> 11) * p;
    if (!b) {
      range_ = bound;
      p = uint16_t(p + ((2048 - p) >> 5));
    } else {
      low_ += bound;
      range_ -= bound;
      p = uint16_t(p - (p >> 5));
    }
    while (range_ < (1u << 24)) {
      range_ <<= 8;
      shiftLow();
    }
  }
  void tree(uint16_t* probs, int bits, uint32_t v) {
    uint32_t m = 1;
    for (int i = bits - 1; i >= 0; --i) {
      uint32_t b = (v >> i) & 1;
      bit(probs[m], b);
      m = m << 1 | b;
    }
  }
  Bytes finish() {
    for (int i = 0; i < 5; ++i) shiftLow();
    return out_;
  }

 private:
  void shiftLow() {
    if (uint32_t(low_) < 0xff000000u || (low_ >> 32) != 0) {
      uint8_t carry = uint8_t(low_ >> 32), temp = cache_;
      do {
        out_.push_back(uint8_t(temp + carry));
        temp = 0xff;
      } while (--cacheSize_ != 0);
      cache_ = uint8_t(low_ >> 24);
    }
    ++cacheSize_;
    low_ = (low_ & 0x00ffffff) << 8;
  }

  uint64_t low_ = 0;
  uint32_t range_ = 0xffffffff;
  uint8_t cache_ = 0;
  uint64_t cacheSize_ = 1;
  Bytes out_;
};

}  // namespace

Bytes lzmaEncode(const Bytes& plain) {
  RangeEncoder rc;
  std::vector<uint16_t> literal(0x300 * 8, 1024);  // lc = 3
  std::array<uint16_t, 12 * 16> isMatch;
  std::array<uint16_t, 12> isRep;
  std::array<std::array<uint16_t, 8>, 16> lenLow;
  std::array<std::array<uint16_t, 64>, 4> posSlot;
  uint16_t choice = 1024;
  isMatch.fill(1024);
  isRep.fill(1024);
  for (auto& a : lenLow) a.fill(1024);
  for (auto& a : posSlot) a.fill(1024);
  uint32_t state = 0, rep0 = 0;
  size_t i = 0;
  while (i < plain.size()) {
    uint32_t posState = uint32_t(i) & 3;
    // Longest run (2-9 bytes) repeating from 1-4 bytes back.
    size_t bestLen = 0, bestDist = 0;
    for (size_t d = 0; d < 4 && d < i; ++d) {
      size_t n = 0;
      while (n < 9 && i + n < plain.size() && plain[i + n] == plain[i + n - d - 1]) ++n;
      if (n > bestLen) bestLen = n, bestDist = d;
    }
    if (bestLen >= 2) {
      rc.bit(isMatch[state * 16 + posState], 1);
      rc.bit(isRep[state], 0);
      rc.bit(choice, 0);
      rc.tree(lenLow[posState].data(), 3, uint32_t(bestLen - 2));
      rc.tree(posSlot[std::min<size_t>(bestLen - 2, 3)].data(), 6, uint32_t(bestDist));
      state = state < 7 ? 7 : 10;
      rep0 = uint32_t(bestDist);
      i += bestLen;
      continue;
    }
    rc.bit(isMatch[state * 16 + posState], 0);
    uint8_t prev = i ? plain[i - 1] : 0;
    uint16_t* probs = &literal[0x300 * (prev >> 5)];
    uint32_t symbol = 1, byte = plain[i];
    int bitIndex = 7;
    if (state >= 7) {
      uint32_t matchByte = plain[i - rep0 - 1];
      for (; bitIndex >= 0; --bitIndex) {
        uint32_t matchBit = (matchByte >> bitIndex) & 1, b = (byte >> bitIndex) & 1;
        rc.bit(probs[((1 + matchBit) << 8) + symbol], b);
        symbol = symbol << 1 | b;
        if (matchBit != b) {
          --bitIndex;
          break;
        }
      }
    }
    for (; bitIndex >= 0; --bitIndex) {
      uint32_t b = (byte >> bitIndex) & 1;
      rc.bit(probs[symbol], b);
      symbol = symbol << 1 | b;
    }
    state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
    ++i;
  }
  return rc.finish();
}

}  // namespace swf::test
