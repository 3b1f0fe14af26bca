/*
 * Runs the colour matrix and box blur over premultiplied ARGB pixels. colorMatrix converts each
 * pixel to straight colour, applies the matrix and premultiplies again by the new alpha. boxBlur
 * runs blurLine over every row and then every column on each pass, reusing one scratch buffer.
 */
#include "swf/avm2/bitmap_filters.h"

#include <algorithm>
#include <cmath>

namespace swf::avm2 {

namespace {

constexpr int kMaxPasses = 15;
constexpr int kMaxRadius = 128;

// Undoes premultiplication for one channel: red 64 at alpha 128 gives 127.5, and alpha 0 gives 0
// instead of dividing by zero.
double unmultiplied(uint32_t c, int shift, uint32_t a) {
  double v = (c >> shift) & 0xFF;
  return a == 0 ? 0 : std::min(255.0, v * 255 / a);
}

// One line of `n` pixels `step` apart, each channel averaged over 2r+1 neighbours.
void blurLine(uint32_t* p, int n, int step, int r, std::vector<uint32_t>& scratch) {
  scratch.resize(size_t(n));
  // The line is copied first because the loop below overwrites pixels whose original values are
  // still needed.
  for (int i = 0; i < n; ++i) scratch[size_t(i)] = p[size_t(i) * step];
  uint32_t sum[4] = {0, 0, 0, 0};
  auto add = [&](int i, int sign) {
    // Samples outside the line add nothing, which makes them count as transparent. Subtracting
    // relies on the unsigned wraparound of -1, which still cancels the earlier addition exactly.
    if (i < 0 || i >= n) return;
    for (int c = 0; c < 4; ++c) sum[c] += uint32_t(sign) * ((scratch[size_t(i)] >> (8 * c)) & 0xFF);
  };
  // Primes the sums with offsets -r..r-1, so the first add in the loop completes the 2r+1 window
  // for pixel 0.
  for (int i = -r; i < r; ++i) add(i, 1);
  uint32_t count = uint32_t(2 * r + 1);
  for (int i = 0; i < n; ++i) {
    add(i + r, 1);
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= ((sum[c] + count / 2) / count) << (8 * c);
    p[size_t(i) * step] = out;
    add(i - r, -1);
  }
}

}  // namespace

void colorMatrix(std::vector<uint32_t>& pixels, const double (&m)[20]) {
  for (uint32_t& px : pixels) {
    uint32_t a = px >> 24;
    double in[4] = {unmultiplied(px, 16, a), unmultiplied(px, 8, a), unmultiplied(px, 0, a), double(a)};
    int out[4];
    for (int row = 0; row < 4; ++row) {
      const double* k = m + row * 5;
      double v = k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4];
      out[row] = int(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 255.0));
    }
    auto pre = [&](int c) { return uint32_t((c * out[3] + 127) / 255); };
    px = uint32_t(out[3]) << 24 | pre(out[0]) << 16 | pre(out[1]) << 8 | pre(out[2]);
  }
}

void boxBlur(std::vector<uint32_t>& pixels, int w, int h, double blurX, double blurY, int quality) {
  // The radius is half the blur size rounded down: a blur of 9 gives a 9-pixel window, a blur of 1
  // gives radius 0 and no blur on that axis, and NaN counts as 0.
  auto radius = [](double blur) { return std::clamp(int(std::isnan(blur) ? 0 : std::floor(blur / 2)), 0, kMaxRadius); };
  int rx = radius(blurX), ry = radius(blurY);
  std::vector<uint32_t> scratch;
  // A quality of 0 or less runs no pass, and anything above 15 is treated as 15.
  for (int pass = 0; pass < std::clamp(quality, 0, kMaxPasses); ++pass) {
    if (rx > 0)
      for (int y = 0; y < h; ++y) blurLine(&pixels[size_t(y) * w], w, 1, rx, scratch);
    if (ry > 0)
      for (int x = 0; x < w; ++x) blurLine(&pixels[size_t(x)], h, w, ry, scratch);
  }
}

}  // namespace swf::avm2
