#include "swf/render/shader.h"

#include <cmath>

#include "swf/render/blend.h"

namespace swf {
namespace {

constexpr double kGradientHalf = 16384;

double spread(double t, SpreadMode mode) {
  switch (mode) {
    case SpreadMode::Reflect:
      t = std::fabs(std::fmod(t, 2.0));
      return t > 1 ? 2 - t : t;
    case SpreadMode::Repeat:
      return t - std::floor(t);
    case SpreadMode::Pad:
      break;
  }
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

int wrap(int v, int size, bool repeat) {
  if (repeat) {
    v %= size;
    return v < 0 ? v + size : v;
  }
  return v < 0 ? 0 : v >= size ? size - 1 : v;
}

}  // namespace

bool Shader::setup(const Paint& paint, const Matrix& toPixels, const ColorTransform& cx) {
  kind_ = paint.kind;
  cx_ = cx;
  cxIdentity_ = cx.isIdentity();
  if (kind_ == Paint::Kind::Solid) {
    color_ = premultiply(cx.apply(paint.color));
    return color_ != 0;
  }
  Matrix m = toPixels * paint.matrix;
  double det = double(m.a) * m.d - double(m.b) * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  ia_ = m.d / det, ib_ = -m.b / det, ic_ = -m.c / det, id_ = m.a / det;
  itx_ = (double(m.c) * m.ty - double(m.d) * m.tx) / det;
  ity_ = (double(m.b) * m.tx - double(m.a) * m.ty) / det;
  if (kind_ == Paint::Kind::Bitmap) {
    bitmap_ = paint.bitmap;
    repeat_ = paint.repeat;
    smooth_ = paint.smooth;  // at every quality, as Flash Player does
    return bitmap_ != nullptr;
  }
  spread_ = paint.spread;
  focal_ = paint.focal;
  nearest_ = paint.linearRgb && kind_ != Paint::Kind::Linear;
  bool visible = false;
  for (size_t i = 0; i < ramp_.size() && i < paint.ramp.size(); ++i) {
    ramp_[i] = premultiply(cx.apply(paint.ramp[i]));
    visible |= ramp_[i] != 0;
  }
  return visible;
}

void Shader::shade(int y, int x, int len, uint32_t* out) const {
  if (kind_ == Paint::Kind::Solid) {
    for (int i = 0; i < len; ++i) out[i] = color_;
  } else if (kind_ == Paint::Kind::Bitmap) {
    shadeBitmap(y, x, len, out);
  } else {
    shadeGradient(y, x, len, out);
  }
}

void Shader::shadeGradient(int y, int x, int len, uint32_t* out) const {
  const double px = x + 0.5, py = y + 0.5;
  double gx = ia_ * px + ic_ * py + itx_, gy = ib_ * px + id_ * py + ity_;
  const double fx = focal_ * kGradientHalf;
  const double c = fx * fx - kGradientHalf * kGradientHalf;  // |F|^2 - R^2, negative
  for (int i = 0; i < len; ++i, gx += ia_, gy += ib_) {
    double t;
    if (kind_ == Paint::Kind::Linear) {
      t = (gx + kGradientHalf) / (2 * kGradientHalf);
    } else if (kind_ == Paint::Kind::Radial) {
      t = std::sqrt(gx * gx + gy * gy) / kGradientHalf;
    } else {
      // Distance from the focal point, relative to the distance along the same ray from
      // the focal point to the circle: solve |F + s D| = R for s > 0, then t = 1 / s.
      double dx = gx - fx, dy = gy, a = dx * dx + dy * dy, b = fx * dx;
      if (a <= 0) {
        t = 0;
      } else {
        double s = (-b + std::sqrt(b * b - a * c)) / a;
        t = s > 0 ? 1 / s : 1;
      }
    }
    if (!(t == t)) t = 0;
    // The 256 ramp entries sit at the centres of 256 equal steps of t; the colour is
    // interpolated between the two nearest, except that radial gradients blended in
    // linear light take the lower one (both as Flash Player's images measure).
    double pos = std::max(0.0, spread(t, spread_) * 256 - 0.5);
    int index = int(pos);
    if (index >= 255 || nearest_) {
      out[i] = ramp_[std::min(index, 255)];
      continue;
    }
    out[i] = lerpPixel(ramp_[index], ramp_[index + 1], uint32_t((pos - index) * 256));
  }
}

uint32_t Shader::texel(int u, int v) const {
  const Bitmap& b = *bitmap_;
  return b.pixels[size_t(wrap(v, b.height, repeat_)) * size_t(b.width) +
                  size_t(wrap(u, b.width, repeat_))];
}

uint32_t Shader::transformed(uint32_t p) const {
  return cxIdentity_ ? p : premultiply(cx_.apply(unpremultiply(p)));
}

void Shader::shadeBitmap(int y, int x, int len, uint32_t* out) const {
  const double px = x + 0.5, py = y + 0.5;
  double u = ia_ * px + ic_ * py + itx_, v = ib_ * px + id_ * py + ity_;
  constexpr double kLimit = 1 << 30;  // keeps the integer conversions defined
  for (int i = 0; i < len; ++i, u += ia_, v += ib_) {
    double cu = u < -kLimit ? -kLimit : u > kLimit ? kLimit : u;
    double cv = v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
    if (!(cu == cu && cv == cv)) cu = cv = 0;
    if (!smooth_) {
      out[i] = transformed(texel(int(std::floor(cu)), int(std::floor(cv))));
      continue;
    }
    double su = cu - 0.5, sv = cv - 0.5;
    double fu = std::floor(su), fv = std::floor(sv);
    int iu = int(fu), iv = int(fv);
    uint32_t wu = uint32_t((su - fu) * 256), wv = uint32_t((sv - fv) * 256);
    uint32_t top = lerpPixel(texel(iu, iv), texel(iu + 1, iv), wu);
    uint32_t bottom = lerpPixel(texel(iu, iv + 1), texel(iu + 1, iv + 1), wu);
    out[i] = transformed(lerpPixel(top, bottom, wv));
  }
}

}  // namespace swf
