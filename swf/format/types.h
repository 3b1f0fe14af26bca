// Plain value types shared by every layer of the movie engine.
//
// Units: geometry is in twips (1/20 pixel) as stored in the file; colours are straight
// (not premultiplied) RGBA as the file stores them. Pixels produced by the renderer are
// premultiplied 0xAARRGGBB words, the layout of a 32-bit top-down Windows DIB, so the
// control can blit them without conversion.
#pragma once

#include <cstdint>

namespace swf {

struct Rect {
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // twips
  int32_t width() const { return xmax - xmin; }
  int32_t height() const { return ymax - ymin; }
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(Rgba x, Rgba y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend bool operator!=(Rgba x, Rgba y) { return !(x == y); }
};

// x' = a*x + c*y + tx ;  y' = b*x + d*y + ty   (tx, ty in twips, or pixels once composed
// with a stage-to-pixel matrix).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  static Matrix scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  // (*this) applied after `inner`: result(p) = this(inner(p)).
  Matrix operator*(const Matrix& inner) const {
    return {a * inner.a + c * inner.b,   b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,   b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  float mapX(float x, float y) const { return a * x + c * y + tx; }
  float mapY(float x, float y) const { return b * x + d * y + ty; }
};

// Colour transform as the file stores it: multipliers in 8.8 fixed point (256 = 1.0),
// additive terms in colour units. Applied per channel: c' = clamp(c * mult / 256 + add).
struct ColorTransform {
  int16_t rMult = 256, gMult = 256, bMult = 256, aMult = 256;
  int16_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

  bool isIdentity() const {
    return rMult == 256 && gMult == 256 && bMult == 256 && aMult == 256 && rAdd == 0 &&
           gAdd == 0 && bAdd == 0 && aAdd == 0;
  }
  // (*this) applied after `inner`.
  ColorTransform operator*(const ColorTransform& inner) const;
  Rgba apply(Rgba c) const;
};

inline int16_t clampMult(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

inline ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
  ColorTransform r;
  r.rMult = clampMult(int32_t(rMult) * in.rMult / 256);
  r.gMult = clampMult(int32_t(gMult) * in.gMult / 256);
  r.bMult = clampMult(int32_t(bMult) * in.bMult / 256);
  r.aMult = clampMult(int32_t(aMult) * in.aMult / 256);
  r.rAdd = clampMult(int32_t(in.rAdd) * rMult / 256 + rAdd);
  r.gAdd = clampMult(int32_t(in.gAdd) * gMult / 256 + gAdd);
  r.bAdd = clampMult(int32_t(in.bAdd) * bMult / 256 + bAdd);
  r.aAdd = clampMult(int32_t(in.aAdd) * aMult / 256 + aAdd);
  return r;
}

inline Rgba ColorTransform::apply(Rgba c) const {
  auto ch = [](int v, int mult, int add) {
    int r = v * mult / 256 + add;
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
  };
  return {ch(c.r, rMult, rAdd), ch(c.g, gMult, gAdd), ch(c.b, bMult, bAdd), ch(c.a, aMult, aAdd)};
}

}  // namespace swf
