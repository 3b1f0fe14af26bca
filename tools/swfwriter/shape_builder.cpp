/*
 * Accumulates a swf::Shape from absolute pen moves. Style setters and moveTo merge into the
 * trailing style-change record, while lineTo and curveTo append edges as deltas from the tracked
 * pen position. newStyles opens a record whose style lists receive later addFill and addLine calls
 * until the next edge. grow widens the bounds with each point unless setBounds fixed them, and
 * build pads them by half the widest line.
 */
#include "tools/swfwriter/shape_builder.h"

#include <algorithm>

namespace swfwriter {

uint32_t ShapeBuilder::addFill(const swf::FillStyle& fill) {
  fills().push_back(fill);
  return uint32_t(fills().size());
}

uint32_t ShapeBuilder::addLine(const swf::LineStyle& line) {
  lines().push_back(line);
  // widestLine_ spans every style set, not just the current one.
  widestLine_ = std::max(widestLine_, line.width);
  return uint32_t(lines().size());
}

std::vector<swf::FillStyle>& ShapeBuilder::fills() {
  // While a new-styles record is pending, styles go into its lists; otherwise they go into the
  // shape's initial lists.
  return pendingNew_ < 0 ? shape_.fills : shape_.records[size_t(pendingNew_)].newFills;
}

std::vector<swf::LineStyle>& ShapeBuilder::lines() {
  return pendingNew_ < 0 ? shape_.lines : shape_.records[size_t(pendingNew_)].newLines;
}

void ShapeBuilder::newStyles() {
  swf::ShapeRecord r;
  r.type = swf::ShapeRecord::Type::StyleChange;
  r.hasNewStyles = true;
  shape_.records.push_back(r);
  pendingNew_ = int(shape_.records.size()) - 1;
}

swf::ShapeRecord& ShapeBuilder::styleChange() {
  // Reuses a trailing style-change record, so fill1(f).moveTo(x, y) yields one record; this
  // includes the record made by newStyles.
  if (!shape_.records.empty() && shape_.records.back().type == swf::ShapeRecord::Type::StyleChange)
    return shape_.records.back();
  swf::ShapeRecord r;
  r.type = swf::ShapeRecord::Type::StyleChange;
  shape_.records.push_back(r);
  return shape_.records.back();
}

ShapeBuilder& ShapeBuilder::fill0(uint32_t index) {
  auto& r = styleChange();
  r.hasFill0 = true;
  r.fill0 = index;
  return *this;
}

ShapeBuilder& ShapeBuilder::fill1(uint32_t index) {
  auto& r = styleChange();
  r.hasFill1 = true;
  r.fill1 = index;
  return *this;
}

ShapeBuilder& ShapeBuilder::line(uint32_t index) {
  auto& r = styleChange();
  r.hasLine = true;
  r.line = index;
  return *this;
}

ShapeBuilder& ShapeBuilder::moveTo(int32_t x, int32_t y) {
  auto& r = styleChange();
  // Move coordinates stay absolute, unlike edge deltas.
  r.hasMove = true;
  r.moveX = x;
  r.moveY = y;
  penX_ = x;
  penY_ = y;
  grow(x, y);
  return *this;
}

ShapeBuilder& ShapeBuilder::lineTo(int32_t x, int32_t y) {
  swf::ShapeRecord r;
  r.type = swf::ShapeRecord::Type::Straight;
  r.dx = x - penX_;
  r.dy = y - penY_;
  shape_.records.push_back(r);
  // An edge closes the pending style set, so later styles no longer land in that record.
  pendingNew_ = -1;
  penX_ = x;
  penY_ = y;
  grow(x, y);
  return *this;
}

ShapeBuilder& ShapeBuilder::curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
  swf::ShapeRecord r;
  r.type = swf::ShapeRecord::Type::Curved;
  r.dx = cx - penX_;
  r.dy = cy - penY_;
  // The anchor delta is taken from the control point: pen (0,0) with curveTo(10,0,10,10) gives dx
  // 10, dy 0, ax 0, ay 10.
  r.ax = ax - cx;
  r.ay = ay - cy;
  shape_.records.push_back(r);
  pendingNew_ = -1;
  penX_ = ax;
  penY_ = ay;
  // The control point widens the bounds too, so they enclose the control polygon.
  grow(cx, cy);
  grow(ax, ay);
  return *this;
}

ShapeBuilder& ShapeBuilder::rect(int32_t x, int32_t y, int32_t w, int32_t h) {
  return moveTo(x, y).lineTo(x + w, y).lineTo(x + w, y + h).lineTo(x, y + h).lineTo(x, y);
}

void ShapeBuilder::setBounds(const swf::Rect& r) {
  shape_.bounds = r;
  boundsFixed_ = true;
}

void ShapeBuilder::grow(int32_t x, int32_t y) {
  if (boundsFixed_) return;
  auto& b = shape_.bounds;
  if (!haveBounds_) {
    // The first point sets a zero-size box.
    b = {x, x, y, y};
    haveBounds_ = true;
    return;
  }
  b.xmin = std::min(b.xmin, x), b.xmax = std::max(b.xmax, x);
  b.ymin = std::min(b.ymin, y), b.ymax = std::max(b.ymax, y);
}

swf::Shape ShapeBuilder::build(uint8_t version) const {
  swf::Shape s = shape_;
  s.version = version;
  if (!boundsFixed_ && widestLine_) {
    // Integer halving: a 21-twip line pads each side by 10.
    int32_t half = widestLine_ / 2;
    s.bounds.xmin -= half, s.bounds.ymin -= half, s.bounds.xmax += half, s.bounds.ymax += half;
  }
  // Edge bounds equal the padded bounds.
  s.edgeBounds = s.bounds;
  return s;
}

swf::FillStyle solidFill(swf::Rgba color) {
  swf::FillStyle f;
  f.kind = swf::FillKind::Solid;
  f.color = color;
  return f;
}

swf::FillStyle gradientFill(swf::FillKind kind, const swf::Matrix& m,
                            std::initializer_list<swf::GradientStop> stops, swf::SpreadMode spread,
                            float focal) {
  swf::FillStyle f;
  f.kind = kind;
  f.matrix = m;
  f.gradient.stops = stops;
  f.gradient.spread = spread;
  f.gradient.focal = focal;
  return f;
}

swf::FillStyle bitmapFill(uint16_t bitmapId, const swf::Matrix& m, swf::FillKind kind) {
  swf::FillStyle f;
  f.kind = kind;
  f.matrix = m;
  f.bitmapId = bitmapId;
  return f;
}

swf::LineStyle solidLine(uint16_t widthTwips, swf::Rgba color) {
  swf::LineStyle l;
  l.width = widthTwips;
  l.color = color;
  return l;
}

swf::Matrix gradientBox(float x, float y, float w, float h) {
  // The gradient square is 32768 units across, so a w of 3276.8 twips gives scale 0.1; the
  // translation moves its centre to the box centre.
  swf::Matrix m = swf::Matrix::scale(w / 32768.f, h / 32768.f);
  m.tx = x + w / 2;
  m.ty = y + h / 2;
  return m;
}

swf::Shape rectShape(int32_t x, int32_t y, int32_t w, int32_t h, swf::Rgba color, uint8_t version) {
  ShapeBuilder b;
  uint32_t f = b.addFill(solidFill(color));
  b.fill1(f).rect(x, y, w, h);
  return b.build(version);
}

}  // namespace swfwriter
