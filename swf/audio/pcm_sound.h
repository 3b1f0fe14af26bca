// Decoded sound: 16-bit samples, channels interleaved, at the coded rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf::audio {

struct PcmSound {
  int rate = 44100;  // Hz
  int channels = 1;  // 1 or 2
  std::vector<int16_t> samples;

  size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// The most sample frames one decode may yield (10 minutes at 44.1 kHz): a small, hostile
// tag that claims to expand without end stops here.
constexpr size_t kMaxSoundFrames = size_t(44100) * 600;

}  // namespace swf::audio
