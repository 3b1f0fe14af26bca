#include "swf/render/compositor.h"

#include "swf/render/blend.h"

namespace swf {
namespace {

// Multiplies a coverage row by the mask's row into `out`.
const uint8_t* masked(const uint8_t* cov, const uint8_t* mask, int len, uint8_t* out) {
  for (int i = 0; i < len; ++i) out[i] = uint8_t((cov[i] * mask[i] * 257u + 32768u) >> 16);
  return out;
}

}  // namespace

void PaintSink::row(int y, int x, int len, const uint8_t* cov) {
  if (mask_)
    cov = masked(cov, &mask_->coverage[size_t(y) * size_t(canvas_.width) + size_t(x)], len,
                 cov_.data());
  uint32_t* dst = canvas_.pixels + size_t(y) * size_t(canvas_.stride) + size_t(x);
  if (shader_.solid()) {
    solidRow(dst, cov, len, shader_.color());
    return;
  }
  for (int i = 0; i < len;) {
    if (cov[i] == 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < len && cov[j] != 0) ++j;
    shader_.shade(y, x + i, j - i, colors_.data());
    for (int k = i; k < j; ++k)
      dst[k] = srcOver(dst[k], cov[k] == 255 ? colors_[k - i] : scalePixel(colors_[k - i], cov[k]));
    i = j;
  }
}

// Works run by run of equal coverage, so the long interior runs take a tight loop.
void PaintSink::solidRow(uint32_t* dst, const uint8_t* cov, int len, uint32_t color) {
  for (int i = 0; i < len;) {
    const uint32_t c = cov[i];
    int j = i + 1;
    while (j < len && cov[j] == c) ++j;
    if (c != 0) {
      const uint32_t src = c == 255 ? color : scalePixel(color, c);
      const uint32_t keep = 255 - (src >> 24);
      if (keep == 0) {
        std::fill(dst + i, dst + j, src);
      } else {
        for (int k = i; k < j; ++k) dst[k] = src + scalePixel(dst[k], keep);
      }
    }
    i = j;
  }
}

void MaskSink::row(int y, int x, int len, const uint8_t* cov) {
  const size_t at = size_t(y) * size_t(width_) + size_t(x);
  if (limit_) cov = masked(cov, &limit_->coverage[at], len, cov_.data());
  uint8_t* dst = &target_.coverage[at];
  bool any = false;
  for (int i = 0; i < len; ++i) {
    if (cov[i] == 0) continue;
    dst[i] = uint8_t(dst[i] + ((cov[i] * (255u - dst[i]) * 257u + 32768u) >> 16));
    any = true;
  }
  if (any) target_.box.grow(x, y, len);
}

}  // namespace swf
