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

Rgba mix(Rgba a, Rgba b, float t, bool linear) {
  auto lerp = [t](float x, float y) { return x + (y - x) * t; };
  auto channel = [&](uint8_t x, uint8_t y) {
    if (linear) return fromLinear(lerp(toLinear(x), toLinear(y)));
    return uint8_t(std::lround(lerp(x, y)));
  };
  return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b),
          uint8_t(std::lround(lerp(a.a, b.a)))};
}

}  // namespace

std::vector<Rgba> buildRamp(const Gradient& gradient) {
  std::vector<Rgba> ramp(256);
  const auto& stops = gradient.stops;
  if (stops.empty()) return ramp;
  // Ratios should rise; a stop placed before its predecessor is pulled up to it.
  std::vector<GradientStop> s(stops.begin(), stops.end());
  for (size_t i = 1; i < s.size(); ++i) s[i].ratio = std::max(s[i].ratio, s[i - 1].ratio);
  bool linear = gradient.interpolation == Interpolation::LinearRgb;
  size_t next = 0;
  for (int i = 0; i < 256; ++i) {
    while (next < s.size() && s[next].ratio < i) ++next;
    if (next == 0) {
      ramp[i] = s[0].color;
    } else if (next == s.size()) {
      ramp[i] = s.back().color;
    } else {
      const GradientStop& a = s[next - 1];
      const GradientStop& b = s[next];
      float t = b.ratio == a.ratio ? 1.0f : float(i - a.ratio) / float(b.ratio - a.ratio);
      ramp[i] = mix(a.color, b.color, t, linear);
    }
  }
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
