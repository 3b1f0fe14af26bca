// G.711 A-law and mu-law (codecs.h): the ITU-T companding curves, segment and mantissa.
#include <algorithm>

#include "swf/audio/codecs.h"

namespace swf::audio {

int16_t aLawToLinear(uint8_t code) {
  code ^= 0x55;  // even bits are inverted on the line
  int mantissa = code & 0x0f;
  int segment = (code >> 4) & 0x07;
  int magnitude = segment == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (segment - 1);
  return int16_t(code & 0x80 ? magnitude : -magnitude);
}

int16_t muLawToLinear(uint8_t code) {
  code = uint8_t(~code);
  int mantissa = code & 0x0f;
  int segment = (code >> 4) & 0x07;
  int magnitude = (((mantissa << 3) + 0x84) << segment) - 0x84;
  return int16_t(code & 0x80 ? -magnitude : magnitude);
}

bool decodeG711(const uint8_t* data, size_t size, bool aLaw, size_t maxFrames, std::vector<int16_t>& out) {
  size_t n = std::min(size, maxFrames);
  out.reserve(out.size() + n);
  for (size_t i = 0; i < n; ++i) out.push_back(aLaw ? aLawToLinear(data[i]) : muLawToLinear(data[i]));
  return true;
}

}  // namespace swf::audio
