// Draw-time paints: a prepared paint under the drawing matrix and colour transform,
// evaluated a span of device pixels at a time (pixel centres).
//
// Gradients live in a square of -16384..16384 units mapped to the shape by the fill's
// matrix; linear ones run left to right across it, radial ones from its centre to the
// inscribed circle, focal ones from a focal point on the x axis to that circle. The 256-entry
// ramp is transformed and premultiplied once per draw. Bitmap fills map bitmap pixels to
// twips with their matrix, so the inverse of (device matrix x fill matrix) takes a device
// pixel to bitmap pixels directly.
#pragma once

#include <array>
#include <cstdint>

#include "swf/render/prepared_shape.h"

namespace swf {

class Shader {
 public:
  // False when the paint can't show anything (a singular matrix, a transparent colour).
  bool setup(const Paint& paint, const Matrix& toPixels, const ColorTransform& cx);
  bool solid() const { return kind_ == Paint::Kind::Solid; }
  uint32_t color() const { return color_; }
  void shade(int y, int x, int len, uint32_t* out) const;

 private:
  void shadeGradient(int y, int x, int len, uint32_t* out) const;
  void gradientPositions(double gx, double gy, int n, double* ts) const;
  void spreadPositions(int n, double* ts) const;
  void shadeBitmap(int y, int x, int len, uint32_t* out) const;
  uint32_t texel(int u, int v) const;
  uint32_t transformed(uint32_t p) const;

  Paint::Kind kind_ = Paint::Kind::Solid;
  uint32_t color_ = 0;
  std::array<uint32_t, 256> ramp_{};
  SpreadMode spread_ = SpreadMode::Pad;
  double focal_ = 0;
  bool nearest_ = false;  // the lower ramp entry, no interpolation
  double ia_ = 1, ib_ = 0, ic_ = 0, id_ = 1, itx_ = 0, ity_ = 0;  // device to paint space
  const Bitmap* bitmap_ = nullptr;
  bool repeat_ = false, smooth_ = false;
  ColorTransform cx_;
  bool cxIdentity_ = true;
};

}  // namespace swf
