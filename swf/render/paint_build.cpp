// Paints as a shape is prepared: fill styles become solid colours, gradients with their
// 256-entry ramp (index = ratio), or a bitmap reference. Colour transforms are applied at
// draw time, so a prepared paint serves every instance of the shape.
#include <algorithm>
#include <cmath>

#include "swf/render/prepared_shape.h"

namespace swf {
namespace {

float toLinear(uint8_t c) {
  float v = c / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

uint8_t fromLinear(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
  return uint8_t(std::lround(s * 255));
}

// Blends round down, as Flash Player's ramps do (the epsilon absorbs float error at stops).
uint8_t down(float v) { return uint8_t(std::floor(v + 1e-3f)); }

Rgba mix(Rgba a, Rgba b, float t, bool linear) {
  auto lerp = [t](float x, float y) { return x + (y - x) * t; };
  auto channel = [&](uint8_t x, uint8_t y) {
    if (linear) return fromLinear(lerp(toLinear(x), toLinear(y)));
    return down(lerp(x, y));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), down(lerp(a.a, b.a))};
}

}  // namespace

// Entries up to the first stop take its colour. Each following stop then fills the entries
// from where the ramp has got to up to its ratio, interpolating from its predecessor; a stop
// whose ratio is not past the entries filled so far still gets one entry of its own. So
// stops sharing a ratio show as one-entry bands, and a stop placed before its predecessor
// only shapes the blend towards the next one, as in Flash Player.
std::vector<Rgba> buildRamp(const Gradient& gradient) {
  std::vector<Rgba> ramp(256);
  const auto& s = gradient.stops;
  if (s.empty()) return ramp;
  const bool linear = gradient.interpolation == Interpolation::LinearRgb;
  int pos = 0;
  for (; pos <= s[0].ratio; ++pos) ramp[pos] = s[0].color;
  for (size_t k = 1; k < s.size() && pos < 256; ++k) {
    const GradientStop& a = s[k - 1];
    const GradientStop& b = s[k];
    const int end = std::min(255, std::max<int>(b.ratio, pos));
    for (; pos <= end; ++pos) {
      float t = b.ratio <= a.ratio ? 1.0f : float(pos - a.ratio) / float(b.ratio - a.ratio);
      ramp[pos] = mix(a.color, b.color, std::clamp(t, 0.0f, 1.0f), linear);
    }
  }
  for (; pos < 256; ++pos) ramp[pos] = s.back().color;
  return ramp;
}

bool makePaint(const FillStyle& fill, const BitmapLookup* bitmaps, Paint& out) {
  out = Paint{};
  out.matrix = fill.matrix;
  switch (fill.kind) {
    case FillKind::Solid:
      out.kind = Paint::Kind::Solid;
      out.color = fill.color;
      return true;
    case FillKind::Linear:
    case FillKind::Radial:
    case FillKind::Focal:
      out.kind = fill.kind == FillKind::Linear   ? Paint::Kind::Linear
                 : fill.kind == FillKind::Radial ? Paint::Kind::Radial
                                                 : Paint::Kind::Focal;
      out.spread = fill.gradient.spread;
      out.linearRgb = fill.gradient.interpolation == Interpolation::LinearRgb;
      out.focal = std::clamp(fill.gradient.focal, -0.98f, 0.98f);
      out.ramp = buildRamp(fill.gradient);
      return true;
    case FillKind::RepeatingBitmap:
    case FillKind::ClippedBitmap:
    case FillKind::RepeatingBitmapHard:
    case FillKind::ClippedBitmapHard:
      break;
  }
  out.kind = Paint::Kind::Bitmap;
  out.repeat = fill.kind == FillKind::RepeatingBitmap || fill.kind == FillKind::RepeatingBitmapHard;
  out.smooth = fill.kind == FillKind::RepeatingBitmap || fill.kind == FillKind::ClippedBitmap;
  const Bitmap* bitmap = bitmaps && *bitmaps ? (*bitmaps)(fill.bitmapId) : nullptr;
  // Flash Player draws nothing where a fill's bitmap is missing.
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
      bitmap->pixels.size() < size_t(bitmap->width) * size_t(bitmap->height))
    return false;
  out.bitmap = bitmap;
  return true;
}

}  // namespace swf
