// A small LZMA decoder for ZWS movies, written from the published description of the
// format (range coder, literal/match/rep coding with lc/lp/pb context bits).
//
// The whole output is the dictionary: a movie is decoded into one buffer, so matches
// copy from earlier output and no window is kept. The output grows with the data that
// really decodes, up to the size the caller allows. Running out of input, a distance
// reaching before the start, or a bad property byte stops decoding with an error and
// keeps the bytes decoded so far.
#include <algorithm>
#include <array>
#include <vector>

#include "swf/format/decompress.h"

namespace swf {

namespace {

using Prob = uint16_t;
constexpr Prob kProbInit = 1024;
constexpr int kNumStates = 12;
constexpr int kEndPosModelIndex = 14;
constexpr int kNumFullDistances = 128;
constexpr int kNumAlignBits = 4;

class RangeDecoder {
 public:
  RangeDecoder(const uint8_t* in, size_t size) : in_(in), size_(size) {
    next();  // always zero
    for (int i = 0; i < 4; ++i) code_ = code_ << 8 | next();
  }
  bool failed() const { return failed_; }

  int bit(Prob& p) {
    uint32_t bound = (range_ >> 11) * p;
    int b;
    if (code_ < bound) {
      range_ = bound;
      p = Prob(p + ((2048 - p) >> 5));
      b = 0;
    } else {
      range_ -= bound;
      code_ -= bound;
      p = Prob(p - (p >> 5));
      b = 1;
    }
    normalize();
    return b;
  }

  uint32_t direct(int bits) {
    uint32_t v = 0;
    while (bits-- > 0) {
      range_ >>= 1;
      uint32_t b = code_ >= range_ ? 1 : 0;
      if (b) code_ -= range_;
      v = v << 1 | b;
      normalize();
    }
    return v;
  }

  uint32_t tree(Prob* probs, int bits) {
    uint32_t m = 1;
    for (int i = 0; i < bits; ++i) m = m << 1 | uint32_t(bit(probs[m]));
    return m - (1u << bits);
  }

  uint32_t reverseTree(Prob* probs, int bits) {
    uint32_t m = 1, v = 0;
    for (int i = 0; i < bits; ++i) {
      uint32_t b = uint32_t(bit(probs[m]));
      m = m << 1 | b;
      v |= b << i;
    }
    return v;
  }

 private:
  uint8_t next() {
    if (pos_ < size_) return in_[pos_++];
    failed_ = true;
    return 0;
  }
  void normalize() {
    if (range_ < (1u << 24)) {
      range_ <<= 8;
      code_ = code_ << 8 | next();
    }
  }

  const uint8_t* in_;
  size_t size_, pos_ = 0;
  uint32_t range_ = 0xffffffff, code_ = 0;
  bool failed_ = false;
};

struct LengthDecoder {
  Prob choice = kProbInit, choice2 = kProbInit;
  std::array<std::array<Prob, 8>, 16> low, mid;
  std::array<Prob, 256> high;

  LengthDecoder() {
    for (auto& a : low) a.fill(kProbInit);
    for (auto& a : mid) a.fill(kProbInit);
    high.fill(kProbInit);
  }
  uint32_t decode(RangeDecoder& rc, uint32_t posState) {
    if (!rc.bit(choice)) return rc.tree(low[posState].data(), 3);
    if (!rc.bit(choice2)) return 8 + rc.tree(mid[posState].data(), 3);
    return 16 + rc.tree(high.data(), 8);
  }
};

class LzmaDecoder {
 public:
  LzmaDecoder(int lc, int lp, int pb, const uint8_t* in, size_t size)
      : lc_(lc), lpMask_((1u << lp) - 1), pbMask_((1u << pb) - 1), rc_(in, size),
        literal_(size_t(0x300) << (lc + lp), kProbInit) {
    for (auto* a : {&isMatch_, &isRep0Long_}) a->fill(kProbInit);
    for (auto* a : {&isRep_, &isRepG0_, &isRepG1_, &isRepG2_}) a->fill(kProbInit);
    for (auto& a : posSlot_) a.fill(kProbInit);
    posSpecial_.fill(kProbInit);
    align_.fill(kProbInit);
  }

  // Decodes until `limit` bytes are out or the end marker; false on damage.
  bool run(size_t limit, std::vector<uint8_t>& out, std::string& why);

 private:
  void literal(std::vector<uint8_t>& out);
  uint32_t distance(uint32_t len);

  int lc_;
  uint32_t lpMask_, pbMask_;
  RangeDecoder rc_;
  std::vector<Prob> literal_;
  std::array<Prob, kNumStates << 4> isMatch_, isRep0Long_;
  std::array<Prob, kNumStates> isRep_, isRepG0_, isRepG1_, isRepG2_;
  std::array<std::array<Prob, 64>, 4> posSlot_;
  std::array<Prob, 1 + kNumFullDistances - kEndPosModelIndex> posSpecial_;
  std::array<Prob, 1 << kNumAlignBits> align_;
  LengthDecoder len_, repLen_;
  uint32_t state_ = 0, rep_[4] = {0, 0, 0, 0};
};

void LzmaDecoder::literal(std::vector<uint8_t>& out) {
  size_t pos = out.size();
  uint32_t prev = pos ? out[pos - 1] : 0;
  Prob* probs = &literal_[0x300 * (((pos & lpMask_) << lc_) + (prev >> (8 - lc_)))];
  uint32_t symbol = 1;
  if (state_ >= 7) {
    // After a match the byte at the match distance steers the first bits.
    uint32_t matchByte = out[pos - rep_[0] - 1];
    while (symbol < 0x100) {
      uint32_t matchBit = (matchByte >> 7) & 1;
      matchByte <<= 1;
      uint32_t b = uint32_t(rc_.bit(probs[((1 + matchBit) << 8) + symbol]));
      symbol = symbol << 1 | b;
      if (matchBit != b) break;
    }
  }
  while (symbol < 0x100) symbol = symbol << 1 | uint32_t(rc_.bit(probs[symbol]));
  out.push_back(uint8_t(symbol));
  state_ = state_ < 4 ? 0 : state_ < 10 ? state_ - 3 : state_ - 6;
}

uint32_t LzmaDecoder::distance(uint32_t len) {
  uint32_t slot = rc_.tree(posSlot_[std::min<uint32_t>(len, 3)].data(), 6);
  if (slot < 4) return slot;
  int directBits = int(slot >> 1) - 1;
  uint32_t dist = (2 | (slot & 1)) << directBits;
  if (slot < kEndPosModelIndex) return dist + rc_.reverseTree(&posSpecial_[dist - slot], directBits);
  dist += rc_.direct(directBits - kNumAlignBits) << kNumAlignBits;
  return dist + rc_.reverseTree(align_.data(), kNumAlignBits);
}

bool LzmaDecoder::run(size_t limit, std::vector<uint8_t>& out, std::string& why) {
  while (out.size() < limit) {
    if (rc_.failed()) {
      why = "data truncated";
      return false;
    }
    uint32_t posState = uint32_t(out.size()) & pbMask_;
    if (!rc_.bit(isMatch_[(state_ << 4) + posState])) {
      if (state_ >= 7 && rep_[0] >= out.size()) break;  // corrupt: caught below
      literal(out);
      continue;
    }
    uint32_t len;
    if (!rc_.bit(isRep_[state_])) {
      rep_[3] = rep_[2];
      rep_[2] = rep_[1];
      rep_[1] = rep_[0];
      len = len_.decode(rc_, posState);
      state_ = state_ < 7 ? 7 : 10;
      rep_[0] = distance(len);
      if (rep_[0] == 0xffffffff) return !rc_.failed();  // end marker
    } else {
      if (out.empty()) break;
      if (!rc_.bit(isRepG0_[state_])) {
        if (!rc_.bit(isRep0Long_[(state_ << 4) + posState])) {
          state_ = state_ < 7 ? 9 : 11;
          if (rep_[0] >= out.size()) break;
          uint8_t b = out[out.size() - rep_[0] - 1];
          out.push_back(b);
          continue;
        }
      } else {
        uint32_t d;
        if (!rc_.bit(isRepG1_[state_])) {
          d = rep_[1];
        } else {
          if (!rc_.bit(isRepG2_[state_])) {
            d = rep_[2];
          } else {
            d = rep_[3];
            rep_[3] = rep_[2];
          }
          rep_[2] = rep_[1];
        }
        rep_[1] = rep_[0];
        rep_[0] = d;
      }
      len = repLen_.decode(rc_, posState);
      state_ = state_ < 7 ? 8 : 11;
    }
    if (rep_[0] >= out.size()) break;
    size_t from = out.size() - rep_[0] - 1;
    size_t n = std::min<size_t>(len + 2, limit - out.size());
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = out[from + i];  // copied first: push_back may move the buffer
      out.push_back(b);
    }
  }
  if (out.size() >= limit) return true;
  why = rc_.failed() ? "data truncated" : "corrupt data (distance before the start)";
  return false;
}

}  // namespace

bool decodeLzma(const uint8_t* props, const uint8_t* in, size_t size, size_t unpackedSize,
                std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  int d = props[0];
  if (d >= 9 * 5 * 5) {
    if (error) *error = "lzma: bad properties byte";
    return false;
  }
  LzmaDecoder decoder(d % 9, (d / 9) % 5, d / 45, in, size);
  std::string why;
  if (decoder.run(unpackedSize, out, why)) return true;
  if (error) *error = "lzma: " + why;
  return false;
}

}  // namespace swf
