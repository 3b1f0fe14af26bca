/*
 * Records a script's drawing calls as the records and styles of a single Shape in twips. It tracks
 * the pen, the selected fill and line indexes, the start of the open fill and a running box. A
 * style change appends a style-change record that moves to the current pen position, and each edge
 * is stored as a delta from the pen. Figures and cubic curves are built from moveTo, lineTo and
 * curveTo. prepared() builds the renderable form from a copy with the open fill closed and the
 * bounds padded, and keeps it until changed() drops it.
 */
#include "swf/display/drawing.h"

#include <algorithm>
#include <cmath>

namespace swf::display {

namespace {

// Pixels to twips, clamped so a hostile coordinate can't overflow the shape's integers.
int32_t twips(double px) {
  // One pixel is 20 twips.
  double t = std::round(px * 20);
  // The test is false only for NaN, which becomes 0.
  if (!(t == t)) return 0;
  // A limit of ±1e8 keeps the difference of two points (at most 2e8) inside int32 range for the
  // edge deltas.
  return int32_t(std::clamp(t, -1e8, 1e8));
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void Drawing::select(bool fill, bool line) {
  // Each selection also moves to the pen, so the new style starts where the pen already is; fill1
  // only counts when hasFill1 is set.
  ShapeRecord r;
  r.type = ShapeRecord::Type::StyleChange;
  r.hasFill1 = fill;
  r.fill1 = fill_;
  r.hasLine = line;
  r.line = line_;
  r.hasMove = true;
  r.moveX = penX_;
  r.moveY = penY_;
  shape_.records.push_back(r);
}

void Drawing::lineStyle(double thickness, Rgba color) {
  if (std::isnan(thickness)) return noLine();
  LineStyle s;
  // Example: 2.5 px becomes 50 twips; widths are limited to 0..5100 twips (255 px).
  s.width = uint16_t(std::clamp(std::round(thickness * 20), 0.0, 255.0 * 20));
  s.color = color;
  shape_.lines.push_back(s);
  // The index is 1-based, so after the push the new style's index equals the list size.
  line_ = uint32_t(shape_.lines.size());
  // The widest line ever used sets the padding of the bounds in prepared().
  lineWidth_ = std::max(lineWidth_, s.width);
  select(false, true);
  changed();
}

void Drawing::noLine() {
  if (!line_) return;
  line_ = 0;
  select(false, true);
  changed();
}

void Drawing::beginFill(Rgba color) {
  // The previous fill is closed first, so its path ends at its own start and not at the new
  // fill's.
  closeFill();
  FillStyle f;
  f.color = color;
  shape_.fills.push_back(f);
  fill_ = uint32_t(shape_.fills.size());
  filling_ = true;
  fillStartX_ = penX_;
  fillStartY_ = penY_;
  select(true, false);
  changed();
}

void Drawing::endFill() {
  closeFill();
  // The old path is closed even when no fill is selected; the early return only skips the style
  // record.
  if (!fill_) return;
  fill_ = 0;
  filling_ = false;
  select(true, false);
  changed();
}

// The open fill's path goes back to where it began, unstroked.
void Drawing::closeFill() {
  // There is nothing to close when no fill is open or the pen is already back at the fill's start.
  if (!filling_ || (penX_ == fillStartX_ && penY_ == fillStartY_)) return;
  uint32_t line = line_;
  // The line is cleared for one edge so the closing edge is not stroked, then restored and
  // selected again so later edges are.
  line_ = 0;
  select(false, true);
  edgeTo(fillStartX_, fillStartY_);
  line_ = line;
  select(false, true);
}

void Drawing::moveTo(double x, double y) {
  closeFill();
  // The fill start moves with the pen, so a fill's next subpath closes back to this point.
  penX_ = fillStartX_ = twips(x);
  penY_ = fillStartY_ = twips(y);
  select(false, false);
  changed();
}

void Drawing::edgeTo(int32_t x, int32_t y) {
  ShapeRecord r;
  r.dx = x - penX_;
  r.dy = y - penY_;
  shape_.records.push_back(r);
  // The start point is added to the bounds because a style-change move never grows them.
  growBounds(penX_, penY_);
  penX_ = x;
  penY_ = y;
  growBounds(x, y);
}

void Drawing::lineTo(double x, double y) {
  edgeTo(twips(x), twips(y));
  changed();
}

// A cubic Bezier as quadratic pieces: the curve is cut in equal parts of its parameter and
// each part becomes the quadratic through its ends whose control point is the mean of the
// part's two control points pushed out (3(c1 + c2) - (p0 + p3)) / 4.
void Drawing::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  constexpr int kPieces = 8;
  // The pen is turned back into pixels because the control points are given in pixels.
  double p0x = penX_ / 20.0, p0y = penY_ / 20.0;
  auto at = [&](double t, double& ox, double& oy) {
    double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    ox = a * p0x + b * c1x + c * c2x + d * x;
    oy = a * p0y + b * c1y + c * c2y + d * y;
  };
  // The derivative gives each piece's inner control points.
  auto tangent = [&](double t, double& ox, double& oy) {
    double u = 1 - t;
    ox = 3 * u * u * (c1x - p0x) + 6 * u * t * (c2x - c1x) + 3 * t * t * (x - c2x);
    oy = 3 * u * u * (c1y - p0y) + 6 * u * t * (c2y - c1y) + 3 * t * t * (y - c2y);
  };
  double sx = p0x, sy = p0y;
  for (int i = 1; i <= kPieces; ++i) {
    double t0 = double(i - 1) / kPieces, t1 = double(i) / kPieces, h = t1 - t0;
    double ex, ey, d0x, d0y, d1x, d1y;
    at(t1, ex, ey);
    tangent(t0, d0x, d0y);
    tangent(t1, d1x, d1y);
    // k1 and k2 are the piece's own cubic controls, its ends plus or minus the tangent times h/3.
    // Example: for a straight piece from 0 to 3, k1 = 1 and k2 = 2 give a control of (3*3 - 3)/4 =
    // 1.5, the midpoint.
    double k1x = sx + d0x * h / 3, k1y = sy + d0y * h / 3, k2x = ex - d1x * h / 3, k2y = ey - d1y * h / 3;
    curveTo((3 * (k1x + k2x) - (sx + ex)) / 4, (3 * (k1y + k2y) - (sy + ey)) / 4, ex, ey);
    // The next piece starts at the exact curve point and not at the rounded pen.
    sx = ex;
    sy = ey;
  }
}

void Drawing::curveTo(double cx, double cy, double x, double y) {
  int32_t c0 = twips(cx), c1 = twips(cy), a0 = twips(x), a1 = twips(y);
  ShapeRecord r;
  r.type = ShapeRecord::Type::Curved;
  // A curved record stores the control relative to the pen and the anchor relative to the control.
  r.dx = c0 - penX_;
  r.dy = c1 - penY_;
  r.ax = a0 - c0;
  r.ay = a1 - c1;
  shape_.records.push_back(r);
  growBounds(penX_, penY_);
  // The control point grows the box too, so the box holds the curve's hull and not just its ends.
  growBounds(c0, c1);
  growBounds(a0, a1);
  penX_ = a0;
  penY_ = a1;
  changed();
}

void Drawing::clear() {
  *this = Drawing();
}

void Drawing::growBounds(int32_t x, int32_t y) {
  Rect& b = shape_.bounds;
  if (!hasBounds_) {
    // hasBounds_ marks the first point, so a box at the origin is not taken for an empty one.
    b = {x, x, y, y};
    hasBounds_ = true;
    return;
  }
  b.xmin = std::min(b.xmin, x);
  b.xmax = std::max(b.xmax, x);
  b.ymin = std::min(b.ymin, y);
  b.ymax = std::max(b.ymax, y);
}

void Drawing::drawRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  lineTo(x, y);
}

// Each quarter of the ellipse as two quadratic curves of 45 degrees, as the player draws it.
void Drawing::drawEllipse(double x, double y, double w, double h) {
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // The control point of a 45-degree arc lies on its bisector at radius r / cos(22.5 degrees),
  // about 1.0824 r.
  double k = 1 / std::cos(kPi / 8);
  // The path starts at angle 0 and turns by positive angles, which is clockwise on screen because
  // y grows downward.
  moveTo(cx + rx, cy);
  for (int i = 1; i <= 8; ++i) {
    double mid = (i - 0.5) * kPi / 4, end = i * kPi / 4;
    curveTo(cx + rx * k * std::cos(mid), cy + ry * k * std::sin(mid), cx + rx * std::cos(end),
            cy + ry * std::sin(end));
  }
}

void Drawing::drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH) {
  // A NaN height means the corner ellipse is round, so it takes the width.
  if (std::isnan(ellipseH)) ellipseH = ellipseW;
  // Corner radii are capped at half the rectangle's size so corners never overlap. Example: w =
  // 100 with ellipseW = 300 gives rx = 50.
  double rx = std::clamp(ellipseW / 2, 0.0, std::fabs(w) / 2), ry = std::clamp(ellipseH / 2, 0.0, std::fabs(h) / 2);
  if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
  double k = 1 / std::cos(kPi / 8);
  // A corner centred at (cx, cy) from angle a0, a quarter turn clockwise on screen.
  auto corner = [&](double cx, double cy, double a0) {
    for (int i = 1; i <= 2; ++i) {
      double mid = a0 + (i - 0.5) * kPi / 4, end = a0 + i * kPi / 4;
      curveTo(cx + rx * k * std::cos(mid), cy + ry * k * std::sin(mid), cx + rx * std::cos(end),
              cy + ry * std::sin(end));
    }
  };
  // The path goes bottom-right corner, bottom edge, bottom-left, left edge, top-left, top edge,
  // top-right, right edge, and ends where it began.
  moveTo(x + w, y + h - ry);
  corner(x + w - rx, y + h - ry, 0);
  lineTo(x + rx, y + h);
  corner(x + rx, y + h - ry, kPi / 2);
  lineTo(x, y + ry);
  corner(x + rx, y + ry, kPi);
  lineTo(x + w - rx, y);
  corner(x + w - rx, y + ry, 3 * kPi / 2);
  lineTo(x + w, y + h - ry);
}

const std::shared_ptr<const PreparedShape>& Drawing::prepared() const {
  // It returns the cache when one exists, and a null pointer when nothing has been drawn.
  if (prepared_ || shape_.records.empty()) return prepared_;
  // The fill is closed on a copy, so the script's open fill stays open and later lineTo calls
  // still extend it.
  Drawing closed = *this;
  closed.closeFill();
  Shape& s = closed.shape_;
  // The pad is half the widest line plus one pixel. Example: a 100-twip line gives a pad of 70.
  int32_t pad = closed.lineWidth_ / 2 + 20;
  s.bounds = {s.bounds.xmin - pad, s.bounds.xmax + pad, s.bounds.ymin - pad, s.bounds.ymax + pad};
  s.edgeBounds = s.bounds;
  s.version = 4;  // the styles carry alpha
  // The lookup returns null for every id, so nothing in the shape refers to a library character.
  prepared_ = prepareShape(s, [](uint16_t) { return nullptr; });
  return prepared_;
}

}  // namespace swf::display
