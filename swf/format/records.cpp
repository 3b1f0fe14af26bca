#include "swf/format/records.h"

namespace swf {

Rect readRect(Reader& r) {
  r.align();
  int bits = int(r.ub(5));
  Rect rect;
  rect.xmin = r.sb(bits);
  rect.xmax = r.sb(bits);
  rect.ymin = r.sb(bits);
  rect.ymax = r.sb(bits);
  r.align();
  return rect;
}

Matrix readMatrix(Reader& r) {
  r.align();
  Matrix m;
  if (r.flag()) {
    int bits = int(r.ub(5));
    m.a = r.fb(bits);
    m.d = r.fb(bits);
  }
  if (r.flag()) {
    int bits = int(r.ub(5));
    m.b = r.fb(bits);
    m.c = r.fb(bits);
  }
  int bits = int(r.ub(5));
  m.tx = float(r.sb(bits));
  m.ty = float(r.sb(bits));
  r.align();
  return m;
}

ColorTransform readColorTransform(Reader& r, bool withAlpha) {
  r.align();
  ColorTransform cx;
  bool hasAdd = r.flag(), hasMult = r.flag();
  int bits = int(r.ub(4));
  if (hasMult) {
    cx.rMult = int16_t(r.sb(bits));
    cx.gMult = int16_t(r.sb(bits));
    cx.bMult = int16_t(r.sb(bits));
    if (withAlpha) cx.aMult = int16_t(r.sb(bits));
  }
  if (hasAdd) {
    cx.rAdd = int16_t(r.sb(bits));
    cx.gAdd = int16_t(r.sb(bits));
    cx.bAdd = int16_t(r.sb(bits));
    if (withAlpha) cx.aAdd = int16_t(r.sb(bits));
  }
  r.align();
  return cx;
}

Rgba readRgb(Reader& r) {
  Rgba c;
  c.r = r.u8();
  c.g = r.u8();
  c.b = r.u8();
  return c;
}

Rgba readRgba(Reader& r) {
  Rgba c = readRgb(r);
  c.a = r.u8();
  return c;
}

Rgba readArgb(Reader& r) {
  Rgba c;
  c.a = r.u8();
  c.r = r.u8();
  c.g = r.u8();
  c.b = r.u8();
  return c;
}

}  // namespace swf
