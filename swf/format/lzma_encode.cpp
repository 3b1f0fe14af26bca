// A small LZMA encoder, the counterpart of lzma_decode.cpp, for ByteArray.compress("lzma").
//
// It codes literals and plain matches found by a hash chain over a 64 KiB window, greedily
// (no optimal parsing, no rep matches): the stream is valid for any LZMA decoder and
// compresses repetitive data well, which is all a script can observe. The models and the
// range coder mirror the decoder's exactly; lc=3, lp=0, pb=2 (property byte 0x5D).
#include <algorithm>
#include <array>
#include <vector>

#include "swf/format/decompress.h"

namespace swf {

namespace {

using Prob = uint16_t;
constexpr Prob kProbInit = 1024;
constexpr int kLc = 3;
constexpr uint32_t kPbMask = 3;
constexpr size_t kWindow = 1 << 16;  // the dictionary size written in the properties
constexpr size_t kHashBits = 15;
constexpr int kMaxChain = 32;  // candidates tried per position: bounds the work
constexpr size_t kMinMatch = 3, kMaxMatch = 273;

class RangeEncoder {
 public:
  explicit RangeEncoder(std::vector<uint8_t>& out) : out_(out) {}

  void bit(Prob& p, uint32_t b) {
    uint32_t bound = (range_ >> 11) * p;
    if (!b) {
      range_ = bound;
      p = Prob(p + ((2048 - p) >> 5));
    } else {
      low_ += bound;
      range_ -= bound;
      p = Prob(p - (p >> 5));
    }
    normalize();
  }
  void direct(uint32_t v, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      range_ >>= 1;
      if ((v >> i) & 1) low_ += range_;
      normalize();
    }
  }
  void tree(Prob* probs, int bits, uint32_t v) {
    uint32_t m = 1;
    for (int i = bits - 1; i >= 0; --i) {
      uint32_t b = (v >> i) & 1;
      bit(probs[m], b);
      m = m << 1 | b;
    }
  }
  void reverseTree(Prob* probs, int bits, uint32_t v) {
    uint32_t m = 1;
    for (int i = 0; i < bits; ++i) {
      uint32_t b = v & 1;
      v >>= 1;
      bit(probs[m], b);
      m = m << 1 | b;
    }
  }
  void finish() {
    for (int i = 0; i < 5; ++i) shiftLow();
  }

 private:
  void normalize() {
    while (range_ < (1u << 24)) {
      range_ <<= 8;
      shiftLow();
    }
  }
  // Bytes wait in `cache_` until a carry out of `low_` can no longer change them.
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

  std::vector<uint8_t>& out_;
  uint64_t low_ = 0;
  uint32_t range_ = 0xffffffff;
  uint8_t cache_ = 0;
  uint64_t cacheSize_ = 1;
};

struct LengthEncoder {
  Prob choice = kProbInit, choice2 = kProbInit;
  std::array<std::array<Prob, 8>, 16> low, mid;
  std::array<Prob, 256> high;

  LengthEncoder() {
    for (auto& a : low) a.fill(kProbInit);
    for (auto& a : mid) a.fill(kProbInit);
    high.fill(kProbInit);
  }
  void encode(RangeEncoder& rc, uint32_t len, uint32_t posState) {  // len: match length - 2
    if (len < 8) {
      rc.bit(choice, 0);
      rc.tree(low[posState].data(), 3, len);
      return;
    }
    rc.bit(choice, 1);
    if (len < 16) {
      rc.bit(choice2, 0);
      rc.tree(mid[posState].data(), 3, len - 8);
      return;
    }
    rc.bit(choice2, 1);
    rc.tree(high.data(), 8, len - 16);
  }
};

class LzmaEncoder {
 public:
  LzmaEncoder(const uint8_t* in, size_t size, std::vector<uint8_t>& out)
      : in_(in),
        size_(size),
        rc_(out),
        literal_(size_t(0x300) << kLc, kProbInit),
        head_(size_t(1) << kHashBits, -1),
        chain_(kWindow, -1) {
    isMatch_.fill(kProbInit);
    isRep_.fill(kProbInit);
    for (auto& a : posSlot_) a.fill(kProbInit);
    posSpecial_.fill(kProbInit);
    align_.fill(kProbInit);
  }

  void run() {
    size_t pos = 0;
    while (pos < size_) {
      size_t dist = 0;
      size_t len = longestMatch(pos, &dist);
      if (len >= kMinMatch) {
        match(pos, len, dist);
        for (size_t i = 0; i < len; ++i) insert(pos + i);
        pos += len;
      } else {
        literal(pos);
        insert(pos);
        ++pos;
      }
    }
    rc_.finish();
  }

 private:
  uint32_t hash(size_t pos) const {
    uint32_t v = uint32_t(in_[pos]) << 16 | uint32_t(in_[pos + 1]) << 8 | in_[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void insert(size_t pos) {
    if (pos + kMinMatch > size_) return;
    uint32_t h = hash(pos);
    chain_[pos & (kWindow - 1)] = head_[h];
    head_[h] = int64_t(pos);
  }
  // The longest earlier occurrence of the bytes at pos within the window; its distance - 1.
  size_t longestMatch(size_t pos, size_t* dist) const {
    if (pos + kMinMatch > size_) return 0;
    size_t limit = std::min(kMaxMatch, size_ - pos), best = 0;
    int64_t cand = head_[hash(pos)];
    for (int tries = 0; cand >= 0 && tries < kMaxChain; ++tries) {
      size_t c = size_t(cand);
      if (pos - c >= kWindow) break;
      size_t n = 0;
      while (n < limit && in_[c + n] == in_[pos + n]) ++n;
      if (n > best) {
        best = n;
        *dist = pos - c - 1;
        if (n == limit) break;
      }
      int64_t next = chain_[c & (kWindow - 1)];
      if (next >= cand) break;  // the slot was reused by a newer position
      cand = next;
    }
    return best;
  }

  void literal(size_t pos) {
    uint32_t posState = uint32_t(pos) & kPbMask;
    rc_.bit(isMatch_[(state_ << 4) + posState], 0);
    uint32_t prev = pos ? in_[pos - 1] : 0;
    Prob* probs = &literal_[0x300 * (prev >> (8 - kLc))];
    uint32_t symbol = 1, byte = in_[pos];
    int i = 7;
    if (state_ >= 7) {
      // After a match the byte at the match distance steers the first bits (as decoded).
      uint32_t matchByte = in_[pos - rep0_ - 1];
      for (; i >= 0; --i) {
        uint32_t matchBit = (matchByte >> i) & 1, b = (byte >> i) & 1;
        rc_.bit(probs[((1 + matchBit) << 8) + symbol], b);
        symbol = symbol << 1 | b;
        if (matchBit != b) {
          --i;
          break;
        }
      }
    }
    for (; i >= 0; --i) {
      uint32_t b = (byte >> i) & 1;
      rc_.bit(probs[symbol], b);
      symbol = symbol << 1 | b;
    }
    state_ = state_ < 4 ? 0 : state_ < 10 ? state_ - 3 : state_ - 6;
  }

  void match(size_t pos, size_t len, size_t dist) {
    uint32_t posState = uint32_t(pos) & kPbMask;
    rc_.bit(isMatch_[(state_ << 4) + posState], 1);
    rc_.bit(isRep_[state_], 0);
    len_.encode(rc_, uint32_t(len - 2), posState);
    distance(uint32_t(dist), uint32_t(std::min<size_t>(len - 2, 3)));
    state_ = state_ < 7 ? 7 : 10;
    rep0_ = uint32_t(dist);
  }

  void distance(uint32_t dist, uint32_t lenState) {
    uint32_t slot = dist;
    if (dist >= 4) {
      int top = 31;
      while (!((dist >> top) & 1)) --top;
      slot = uint32_t(2 * top) + ((dist >> (top - 1)) & 1);
    }
    rc_.tree(posSlot_[lenState].data(), 6, slot);
    if (slot < 4) return;
    int directBits = int(slot >> 1) - 1;
    uint32_t base = (2 | (slot & 1)) << directBits, reduced = dist - base;
    if (slot < 14) {
      rc_.reverseTree(&posSpecial_[base - slot], directBits, reduced);
      return;
    }
    rc_.direct(reduced >> 4, directBits - 4);
    rc_.reverseTree(align_.data(), 4, reduced & 15);
  }

  const uint8_t* in_;
  size_t size_;
  RangeEncoder rc_;
  std::vector<Prob> literal_;
  std::array<Prob, 12 << 4> isMatch_;
  std::array<Prob, 12> isRep_;
  std::array<std::array<Prob, 64>, 4> posSlot_;
  std::array<Prob, 1 + 128 - 14> posSpecial_;
  std::array<Prob, 16> align_;
  LengthEncoder len_;
  uint32_t state_ = 0, rep0_ = 0;
  std::vector<int64_t> head_, chain_;
};

}  // namespace

void encodeLzma(const uint8_t* in, size_t size, uint8_t props[5], std::vector<uint8_t>& out) {
  props[0] = 0x5d;
  for (int i = 0; i < 4; ++i) props[1 + i] = uint8_t(kWindow >> (8 * i));
  out.clear();
  LzmaEncoder(in, size, out).run();
}

}  // namespace swf
