// Pixel arithmetic on premultiplied 0xAARRGGBB words, two channels at a time.
#pragma once

#include <cstdint>

#include "swf/format/types.h"

namespace swf {

// c * k / 255 per channel, rounded, k in 0..255 (the two-lanes-at-once division by 255).
inline uint32_t scalePixel(uint32_t c, uint32_t k) {
  uint32_t rb = (c & 0x00ff00ffu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((c >> 8) & 0x00ff00ffu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ag;
}

inline uint32_t srcOver(uint32_t dst, uint32_t src) {
  return src + scalePixel(dst, 255 - (src >> 24));
}

// a + (b - a) * f / 256 per channel, f in 0..256.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
  uint32_t ag = (((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
  return rb | ag;
}

inline uint32_t premultiply(Rgba c) {
  auto m = [a = c.a](uint32_t v) { return (v * a + 127) / 255; };
  return uint32_t(c.a) << 24 | m(c.r) << 16 | m(c.g) << 8 | m(c.b);
}

inline Rgba unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  auto u = [a](uint32_t v) { return uint8_t(v >= a ? 255 : (v * 255 + a / 2) / a); };
  return {u((p >> 16) & 255), u((p >> 8) & 255), u(p & 255), uint8_t(a)};
}

}  // namespace swf
