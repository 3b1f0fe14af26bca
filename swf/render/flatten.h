// Flattening: prepared edges (twips, quadratic curves) to device-space polylines.
//
// Curves are mapped by the drawing matrix first and split afterwards, so the number of
// segments follows the size the curve has on screen: n equal parameter steps leave an
// error of |p0 - 2c + p1| / (4 n^2) pixels, and n is the smallest count within tolerance.
// The tolerance of a tenth of a pixel is the one that matches Flash Player's pixels best
// on the reference movies (finer and coarser both lose).
#pragma once

#include <algorithm>
#include <cmath>

#include "swf/render/prepared_shape.h"

namespace swf {

struct DPoint {
  double x = 0, y = 0;
};

inline DPoint mapPoint(const Matrix& m, DPoint p) {
  return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

inline DPoint mapPoint(const Matrix& m, Point p) {
  return {double(m.a) * p.x + double(m.c) * p.y + m.tx,
          double(m.b) * p.x + double(m.d) * p.y + m.ty};
}

constexpr double kFlattenTolerance = 0.1;  // device pixels
constexpr int kMaxCurveSteps = 256;

inline int curveSteps(DPoint p0, DPoint c, DPoint p1, double tolerance) {
  double ddx = p0.x - 2 * c.x + p1.x, ddy = p0.y - 2 * c.y + p1.y;
  double dd = std::sqrt(ddx * ddx + ddy * ddy);
  if (!(dd > 4 * tolerance)) return 1;  // also catches NaN
  double n = std::ceil(std::sqrt(dd / (4 * tolerance)));
  return int(std::min<double>(n, kMaxCurveSteps));
}

// Calls out(point) for each point after the edge's start, in device space.
template <class Out>
void flattenEdge(const Edge& e, const Matrix& m, double tolerance, Out&& out) {
  DPoint p1 = mapPoint(m, e.to);
  if (!e.curve) {
    out(p1);
    return;
  }
  DPoint p0 = mapPoint(m, e.from), c = mapPoint(m, e.ctrl);
  const int n = curveSteps(p0, c, p1, tolerance);
  const double step = 1.0 / n;
  for (int i = 1; i < n; ++i) {
    double t = i * step, u = 1 - t;
    out(DPoint{u * u * p0.x + 2 * u * t * c.x + t * t * p1.x,
               u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
  }
  out(p1);
}

}  // namespace swf
