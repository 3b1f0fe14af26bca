#include "swf/render/shader.h"

#include <cmath>

#include "swf/render/blend.h"

namespace swf {
namespace {

constexpr double kGradientHalf = 16384;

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

// In chunks: one loop per gradient kind computes t, one per spread mode folds it, one
// looks the colours up, so no loop branches per pixel on the paint's settings.
void Shader::shadeGradient(int y, int x, int len, uint32_t* out) const {
  constexpr int kChunk = 256;
  double ts[kChunk];
  const double px = x + 0.5, py = y + 0.5;
  double gx = ia_ * px + ic_ * py + itx_, gy = ib_ * px + id_ * py + ity_;
  for (int done = 0; done < len; done += kChunk) {
    const int n = std::min(kChunk, len - done);
    gradientPositions(gx + ia_ * done, gy + ib_ * done, n, ts);
    spreadPositions(n, ts);
    uint32_t* o = out + done;
    for (int i = 0; i < n; ++i) {
      // The 256 ramp entries sit at the centres of 256 equal steps of t; the colour is
      // interpolated between the two nearest, except that radial gradients blended in
      // linear light take the lower one (both as Flash Player's images measure).
      double pos = ts[i] * 256 - 0.5;
      if (!(pos > 0)) pos = 0;  // NaN too
      const int index = int(std::min(pos, 255.0));
      if (index >= 255 || nearest_) {
        o[i] = ramp_[index];
        continue;
      }
      o[i] = lerpPixel(ramp_[index], ramp_[index + 1], uint32_t((pos - index) * 256));
    }
  }
}

// t along the gradient for n pixels starting at gradient-space point (gx, gy).
void Shader::gradientPositions(double gx, double gy, int n, double* ts) const {
  if (kind_ == Paint::Kind::Linear) {
    for (int i = 0; i < n; ++i, gx += ia_) ts[i] = (gx + kGradientHalf) / (2 * kGradientHalf);
    return;
  }
  if (kind_ == Paint::Kind::Radial) {
    for (int i = 0; i < n; ++i, gx += ia_, gy += ib_)
      ts[i] = std::sqrt(gx * gx + gy * gy) / kGradientHalf;
    return;
  }
  // Distance from the focal point, relative to the distance along the same ray from the
  // focal point to the circle: solve |F + s D| = R for s > 0, then t = 1 / s.
  const double fx = focal_ * kGradientHalf;
  const double c = fx * fx - kGradientHalf * kGradientHalf;  // |F|^2 - R^2, negative
  for (int i = 0; i < n; ++i, gx += ia_, gy += ib_) {
    double dx = gx - fx, dy = gy, a = dx * dx + dy * dy, b = fx * dx;
    if (a <= 0) {
      ts[i] = 0;
      continue;
    }
    double s = (-b + std::sqrt(b * b - a * c)) / a;
    ts[i] = s > 0 ? 1 / s : 1;
  }
}

void Shader::spreadPositions(int n, double* ts) const {
  switch (spread_) {
    case SpreadMode::Reflect:
      for (int i = 0; i < n; ++i) {
        double t = ts[i] - 2 * std::floor(ts[i] / 2);
        ts[i] = t > 1 ? 2 - t : t;
      }
      return;
    case SpreadMode::Repeat:
      for (int i = 0; i < n; ++i) ts[i] -= std::floor(ts[i]);
      return;
    case SpreadMode::Pad:
      break;
  }
  for (int i = 0; i < n; ++i) ts[i] = ts[i] < 0 ? 0 : ts[i] > 1 ? 1 : ts[i];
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
