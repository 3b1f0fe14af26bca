// Test sound encoders (sound_encoder.h).
#include "tools/swfwriter/sound_encoder.h"

#include <algorithm>
#include <cmath>

#include "tools/swfwriter/bit_writer.h"

namespace swfwriter {

namespace {

constexpr int kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kIndex[4][16] = {
    {-1, 2}, {-1, -1, 2, 4}, {-1, -1, -1, -1, 2, 4, 6, 8}, {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16}};

struct State {
  int sample = 0, index = 0;

  // Picks the code whose decoded value is nearest the target, and follows the decoder.
  uint32_t encode(int target, int bits) {
    uint32_t sign = 1u << (bits - 1);
    uint32_t best = 0;
    int bestValue = 0, bestError = 1 << 30;
    for (uint32_t code = 0; code < (1u << bits); ++code) {
      int step = kStepSizes[index], diff = 0;
      for (uint32_t k = sign >> 1; k; k >>= 1, step >>= 1)
        if (code & k) diff += step;
      diff += step;
      int value = std::clamp(code & sign ? sample - diff : sample + diff, -32768, 32767);
      if (std::abs(value - target) < bestError) {
        bestError = std::abs(value - target);
        best = code;
        bestValue = value;
      }
    }
    sample = bestValue;
    index = std::clamp(index + kIndex[bits - 2][best & (sign - 1)], 0, 88);
    return best;
  }
};

}  // namespace

std::vector<uint8_t> encodePcm16(const std::vector<int16_t>& samples) {
  BitWriter w;
  for (int16_t s : samples) w.i16(s);
  return w.data();
}

std::vector<uint8_t> encodePcm8(const std::vector<int16_t>& samples) {
  BitWriter w;
  for (int16_t s : samples) w.u8(uint8_t((s >> 8) + 128));
  return w.data();
}

std::vector<uint8_t> encodeAdpcm(const std::vector<int16_t>& samples, int channels, int bits) {
  BitWriter w;
  w.ub(uint32_t(bits - 2), 2);
  size_t frames = samples.size() / size_t(channels);
  State st[2];
  for (size_t f = 0; f < frames; ++f) {
    bool packetStart = f % 4096 == 0;
    for (int c = 0; c < channels; ++c) {
      int16_t s = samples[f * size_t(channels) + size_t(c)];
      if (packetStart) {
        st[c].sample = s;  // the step index carries on from the packet before
        w.ub(uint16_t(s), 16);
        w.ub(uint32_t(st[c].index), 6);
      } else {
        w.ub(st[c].encode(s, bits), bits);
      }
    }
  }
  return w.data();
}

std::vector<int16_t> tone(double hz, int rate, size_t frames, int peak, int channels) {
  std::vector<int16_t> out;
  const double kTwoPi = 6.283185307179586;
  for (size_t i = 0; i < frames; ++i) {
    auto s = int16_t(std::lrint(peak * std::sin(kTwoPi * hz * double(i) / rate)));
    for (int c = 0; c < channels; ++c) out.push_back(s);
  }
  return out;
}

}  // namespace swfwriter
