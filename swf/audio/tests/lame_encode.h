// MP3 test data, made at test time with Debian's libmp3lame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf::audio::test {

// MPEG audio frames (layer III, no tag frame) coding `samples` (interleaved when stereo)
// at `rate` Hz; the rate decides MPEG-1, 2 or 2.5.
std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& samples, int rate, int channels, int kbps = 64);

// The byte offsets of the frames in an MP3 byte string, by walking their headers.
std::vector<size_t> mp3FrameOffsets(const std::vector<uint8_t>& mp3);

}  // namespace swf::audio::test
