#include "swf/render/stroker.h"

#include <algorithm>
#include <cmath>

namespace swf {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcTolerance = 0.02;  // device pixels between an arc and its chords
constexpr int kMaxArcSteps = 256;

DPoint add(DPoint a, DPoint b) { return {a.x + b.x, a.y + b.y}; }
DPoint sub(DPoint a, DPoint b) { return {a.x - b.x, a.y - b.y}; }
DPoint mul(DPoint a, double s) { return {a.x * s, a.y * s}; }
double dot(DPoint a, DPoint b) { return a.x * b.x + a.y * b.y; }
double cross(DPoint a, DPoint b) { return a.x * b.y - a.y * b.x; }

DPoint unit(DPoint from, DPoint to) {
  DPoint d = sub(to, from);
  double len = std::sqrt(dot(d, d));
  return len > 0 ? mul(d, 1 / len) : DPoint{1, 0};
}

// The pen's offset to the left of direction d (a quarter turn of d).
DPoint normal(DPoint d, double r) { return {-d.y * r, d.x * r}; }

// Largest and smallest stretch that a matrix gives a unit circle.
void stretch(const Matrix& m, double& sMax, double& sMin) {
  const double a = m.a, b = m.b, c = m.c, d = m.d;
  const double e = (a * a + b * b + c * c + d * d) / 2;
  const double f = std::hypot((a * a + b * b - c * c - d * d) / 2, a * c + b * d);
  sMax = std::sqrt(e + f);
  sMin = std::sqrt(std::max(0.0, e - f));
}

}  // namespace

void Stroker::to(DPoint p) {
  if (toDevice_) {
    DPoint a = mapPoint(*toDevice_, cur_), b = mapPoint(*toDevice_, p);
    out_->line(a.x, a.y, b.x, b.y);
  } else {
    out_->line(cur_.x, cur_.y, p.x, p.y);
  }
  cur_ = p;
}

int Stroker::arcSteps(double angle) const {
  double r = pen_.halfWidth * pen_.unitScale;
  double step = r > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / r) : kPi / 2;
  double n = std::ceil(std::fabs(angle) / step);
  return int(std::clamp(n, 1.0, double(kMaxArcSteps)));
}

// Points of an arc around `centre` starting at offset `from`, turning by `angle`, without
// its final point (the caller knows it exactly). The inner points sit slightly outside the
// circle so the chords enclose the same area as the arc rather than less.
void Stroker::arc(DPoint centre, DPoint from, double angle) {
  const int n = arcSteps(angle);
  const double step = angle / n, c = std::cos(step), s = std::sin(step);
  const double grow = std::fabs(step) > 1e-9 ? std::sqrt(step / s) : 1;
  DPoint v = from;
  for (int i = 1; i < n; ++i) {
    v = {v.x * c - v.y * s, v.x * s + v.y * c};
    to(add(centre, mul(v, grow)));
  }
}

void Stroker::join(DPoint at, DPoint dirIn, DPoint dirOut) {
  const double r = pen_.halfWidth;
  DPoint nIn = normal(dirIn, r), nOut = normal(dirOut, r);
  DPoint end = add(at, nOut);
  double turn = cross(dirIn, dirOut), straight = dot(dirIn, dirOut);
  if (turn > 0 || (turn == 0 && straight > 0)) {
    // Inner side (or no turn): run through the vertex.
    if (turn > 0) to(at);
    to(end);
    return;
  }
  switch (pen_.join) {
    case JoinStyle::Bevel:
      break;
    case JoinStyle::Round: {
      double angle = turn == 0 ? -kPi : std::atan2(cross(nIn, nOut), dot(nIn, nOut));
      arc(at, nIn, angle);
      break;
    }
    case JoinStyle::Miter: {
      double cosHalf = std::sqrt(std::max(0.0, (1 + straight) / 2));
      double limit = std::max(1.0, pen_.miterLimit);
      if (cosHalf * limit >= 1) {
        to(add(at, mul(add(nIn, nOut), 1 / (1 + straight))));
        break;
      }
      // Past the limit the miter is cut square to its bisector at limit * r.
      DPoint bisector = add(nIn, nOut);
      double len = std::sqrt(dot(bisector, bisector));
      if (len <= 0) break;
      bisector = mul(bisector, 1 / len);
      double along = dot(dirIn, bisector);
      if (along <= 1e-9) break;
      double t = (limit * r - r * cosHalf) / along;
      to(add(add(at, nIn), mul(dirIn, t)));
      to(sub(end, mul(dirOut, t)));
      break;
    }
  }
  to(end);
}

// From at + n to at - n around the end of a line heading in `dir`.
void Stroker::cap(DPoint at, DPoint dir, CapStyle style) {
  const double r = pen_.halfWidth;
  DPoint n = normal(dir, r), end = sub(at, n);
  if (style == CapStyle::Square) {
    DPoint ahead = mul(dir, r);
    to(add(add(at, n), ahead));
    to(add(end, ahead));
  } else if (style == CapStyle::Round) {
    arc(at, n, -kPi);
  }
  to(end);
}

void Stroker::disc(DPoint at, CapStyle style) {
  const double r = pen_.halfWidth;
  if (style == CapStyle::None) return;
  if (style == CapStyle::Square) {
    cur_ = add(at, {r, r});
    DPoint start = cur_;
    to(add(at, {r, -r}));
    to(add(at, {-r, -r}));
    to(add(at, {-r, r}));
    to(start);
    return;
  }
  cur_ = add(at, {r, 0});
  DPoint start = cur_;
  arc(at, {r, 0}, -2 * kPi);
  to(start);
}

// One offset side: the left side of the polyline in the direction chosen, with joins.
void Stroker::side(const std::vector<DPoint>& pts, bool closed, bool reverse) {
  const size_t n = pts.size();
  auto p = [&](size_t i) { return pts[reverse ? n - 1 - (i % n) : i % n]; };
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    DPoint d = unit(p(i), p(i + 1));
    to(add(p(i + 1), normal(d, pen_.halfWidth)));
    if (closed || i + 1 < segments) join(p(i + 1), d, unit(p(i + 1), p(i + 2)));
  }
}

void Stroker::stroke(const std::vector<DPoint>& pts, bool closed, const Pen& pen,
                     const Matrix* toDevice, Rasterizer& out) {
  out_ = &out;
  toDevice_ = toDevice;
  pen_ = pen;
  if (pts.empty()) return;
  if (pts.size() == 1) {
    disc(pts[0], pen.startCap);
    return;
  }
  if (pts.size() == 2) closed = false;  // there and back is a line, capped at both ends
  const double r = pen.halfWidth;
  if (closed) {
    for (bool reverse : {false, true}) {
      const size_t n = pts.size();
      DPoint a = pts[reverse ? n - 1 : 0], b = pts[reverse ? n - 2 : 1];
      cur_ = first_ = add(a, normal(unit(a, b), r));
      side(pts, true, reverse);
      to(first_);
    }
    return;
  }
  const size_t n = pts.size();
  cur_ = first_ = add(pts[0], normal(unit(pts[0], pts[1]), r));
  side(pts, false, false);
  cap(pts[n - 1], unit(pts[n - 2], pts[n - 1]), pen.endCap);
  side(pts, false, true);
  cap(pts[0], unit(pts[1], pts[0]), pen.startCap);
  to(first_);
}

bool setupPen(const StrokeStyle& st, const Matrix& m, StrokeSetup& out) {
  constexpr float kTwip = 1.0f / 20;
  Matrix pen{m.a, m.b, m.c, m.d, 0, 0};
  if (m.b == 0 && m.c == 0) {
    if (st.noHScale) pen.a = kTwip;
    if (st.noVScale) pen.d = kTwip;
  }
  double sMax, sMin;
  stretch(pen, sMax, sMin);
  double radius = st.width / 2.0;  // pen units
  out.pen = Pen{radius, st.startCap, st.endCap, st.join, st.miterLimit, sMax};
  out.devicePen = st.width == 0 || !(sMin > sMax * 1e-4);
  if (out.devicePen) {
    // Hairlines, and pens that collapse to a line: a circle on the device.
    out.pen.halfWidth = std::max(1.0, st.width * std::sqrt(sMax * sMin)) / 2;
    out.pen.unitScale = 1;
    out.toPen = m;
  } else {
    out.pen.halfWidth = std::max(radius, 0.5 / sMin);
    const double det = double(pen.a) * pen.d - double(pen.b) * pen.c;
    Matrix inverse{
        float(pen.d / det), float(-pen.b / det), float(-pen.c / det), float(pen.a / det), 0, 0};
    out.toPen = inverse * m;
    out.penToDevice = pen;
  }
  // The offset of a chord strays further from the offset curve than the chord from the
  // curve, by up to the pen's radius over the curve's: strokes flatten finer.
  const double device = out.pen.halfWidth * out.pen.unitScale;
  out.tolerance = kFlattenTolerance / out.pen.unitScale / std::min(4.0, 1 + device / 4);
  return std::isfinite(device) && device <= 1e6;
}

}  // namespace swf
