// Uncompressed samples (codecs.h).
#include <algorithm>

#include "swf/audio/codecs.h"

namespace swf::audio {

bool decodePcm(const uint8_t* data, size_t size, bool sixteenBit, int channels, size_t maxFrames,
               std::vector<int16_t>& out) {
  size_t bytesPerFrame = size_t(channels) * (sixteenBit ? 2 : 1);
  size_t frames = std::min(size / bytesPerFrame, maxFrames);
  size_t count = frames * size_t(channels);
  out.reserve(out.size() + count);
  for (size_t i = 0; i < count; ++i) {
    if (sixteenBit)
      out.push_back(int16_t(uint16_t(data[2 * i] | data[2 * i + 1] << 8)));
    else
      out.push_back(int16_t((int(data[i]) - 128) * 256));
  }
  // A trailing part of a frame is a truncated record, unless the cap stopped us first.
  return frames == maxFrames || size % bytesPerFrame == 0;
}

}  // namespace swf::audio
