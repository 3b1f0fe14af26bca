// Builds swf::Shape values from absolute pen moves, the way a test thinks of a drawing:
// pick styles, move, draw lines and curves. Edges are stored as the relative deltas the
// format uses; bounds grow with every point (plus half the widest line).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "swf/format/shape.h"

namespace swfwriter {

class ShapeBuilder {
 public:
  // Styles are added to the set in force and get 1-based indices.
  uint32_t addFill(const swf::FillStyle& fill);
  uint32_t addLine(const swf::LineStyle& line);
  // Starts a new style set (DefineShape2 and later); indices restart at 1.
  void newStyles();

  ShapeBuilder& fill0(uint32_t index);
  ShapeBuilder& fill1(uint32_t index);
  ShapeBuilder& line(uint32_t index);
  ShapeBuilder& moveTo(int32_t x, int32_t y);
  ShapeBuilder& lineTo(int32_t x, int32_t y);
  ShapeBuilder& curveTo(int32_t cx, int32_t cy, int32_t ax, int32_t ay);
  // A closed axis-aligned rectangle from the pen's current styles, drawn clockwise.
  ShapeBuilder& rect(int32_t x, int32_t y, int32_t w, int32_t h);

  // Overrides the computed bounds.
  void setBounds(const swf::Rect& r);
  swf::Shape build(uint8_t version = 3) const;

 private:
  swf::ShapeRecord& styleChange();
  void grow(int32_t x, int32_t y);

  swf::Shape shape_;
  int pendingNew_ = -1;  // index of the record that holds a new style set, until an edge
  std::vector<swf::FillStyle>& fills();
  std::vector<swf::LineStyle>& lines();
  int32_t penX_ = 0, penY_ = 0;
  bool haveBounds_ = false, boundsFixed_ = false;
  uint16_t widestLine_ = 0;
};

// Common styles.
swf::FillStyle solidFill(swf::Rgba color);
swf::FillStyle gradientFill(swf::FillKind kind, const swf::Matrix& m,
                            std::initializer_list<swf::GradientStop> stops,
                            swf::SpreadMode spread = swf::SpreadMode::Pad, float focal = 0);
swf::FillStyle bitmapFill(uint16_t bitmapId, const swf::Matrix& m,
                          swf::FillKind kind = swf::FillKind::ClippedBitmap);
swf::LineStyle solidLine(uint16_t widthTwips, swf::Rgba color);
// Maps the standard gradient square (-16384..16384) onto the box (x, y, w, h) in twips.
swf::Matrix gradientBox(float x, float y, float w, float h);

// One filled rectangle (fill1), as a ready shape.
swf::Shape rectShape(int32_t x, int32_t y, int32_t w, int32_t h, swf::Rgba color, uint8_t version = 3);

}  // namespace swfwriter
