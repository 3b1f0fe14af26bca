// ADPCM (codecs.h): the IMA step table with per-size index tables for 2- to 5-bit codes.
//
// A code's top bit is the sign; the other bits add halving fractions of the step, plus a
// final fraction below the last, so every code size rounds the same way the 4-bit IMA
// decoder does. The index table is indexed by the code without its sign.
#include <algorithm>

#include "swf/audio/codecs.h"
#include "swf/format/reader.h"

namespace swf::audio {

namespace {

constexpr int kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int kIndex2[2] = {-1, 2};
constexpr int kIndex3[4] = {-1, -1, 2, 4};
constexpr int kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

constexpr int kCodesPerPacket = 4095;

struct Channel {
  int sample = 0;
  int index = 0;

  int16_t decode(uint32_t code, int bits) {
    uint32_t sign = 1u << (bits - 1);
    int step = kStepSizes[index];
    int diff = 0;
    for (uint32_t k = sign >> 1; k; k >>= 1, step >>= 1)
      if (code & k) diff += step;
    diff += step;
    sample = std::clamp(code & sign ? sample - diff : sample + diff, -32768, 32767);
    index = std::clamp(index + kIndexTables[bits - 2][code & (sign - 1)], 0, 88);
    return int16_t(sample);
  }
};

}  // namespace

bool decodeAdpcm(const uint8_t* data, size_t size, int channels, size_t maxFrames, std::vector<int16_t>& out) {
  Reader r(data, size);
  int bits = int(r.ub(2)) + 2;
  if (!r.ok()) return false;
  size_t frames = 0;
  Channel ch[2];
  const size_t headerBits = size_t(22 * channels);
  // The reader counts bytes; whole codes are counted here in bits.
  size_t totalBits = size * 8, used = 2;
  while (frames < maxFrames && totalBits - used >= headerBits) {
    for (int c = 0; c < channels; ++c) {
      ch[c].sample = int16_t(r.ub(16));
      ch[c].index = int(r.ub(6));
      out.push_back(int16_t(ch[c].sample));
    }
    used += headerBits;
    ++frames;
    size_t frameBits = size_t(bits * channels);
    for (int i = 0; i < kCodesPerPacket && frames < maxFrames && totalBits - used >= frameBits; ++i) {
      for (int c = 0; c < channels; ++c) out.push_back(ch[c].decode(r.ub(bits), bits));
      used += frameBits;
      ++frames;
    }
  }
  // Fewer bits than a whole sample frame may pad the last byte; more means a cut packet.
  return r.ok();
}

}  // namespace swf::audio
