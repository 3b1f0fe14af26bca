// Turns a stream of shape events (style changes, moves, edges) into a PreparedShape.
//
// Both a plain shape and an interpolated morph feed the same builder, so the fill rule of
// the file format lives in one place: each edge carries fill style 0 on its left and fill
// style 1 on its right. An edge joins fill style 1's layer as drawn and fill style 0's layer
// reversed, so every style's region ends up bounded by edges that keep it on their right,
// ready for a winding fill. Line styles collect subpaths in drawing order. A new style
// array closes the current group: its fills are emitted, then its lines.
#pragma once

#include <memory>
#include <vector>

#include "swf/render/prepared_shape.h"

namespace swf {

class ShapeBuilder {
 public:
  ShapeBuilder(const BitmapLookup& bitmaps, bool nonZero);

  // Replaces the styles in force; indices given afterwards refer to these. The vectors
  // must live until the next newStyles or finish.
  void newStyles(const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines);
  void setFill0(uint32_t index) { fill0_ = index; }
  void setFill1(uint32_t index) { fill1_ = index; }
  void setLine(uint32_t index);
  void moveTo(Point p);
  void lineTo(Point to);
  void curveTo(Point ctrl, Point to);

  void setCurveTolerance(double pixels) { shape_->curveTolerance = pixels; }
  std::shared_ptr<const PreparedShape> finish();

 private:
  void addEdge(const Edge& e);
  void flushGroup();
  // Fills in a line layer's pen and paint; false when it can't be painted.
  bool strokeLayer(const LineStyle& style, Layer& layer) const;

  const BitmapLookup& bitmaps_;
  std::shared_ptr<PreparedShape> shape_;
  const std::vector<FillStyle>* fillStyles_ = nullptr;  // the group's styles
  const std::vector<LineStyle>* lineStyles_ = nullptr;
  std::vector<Layer> fills_, lines_;  // the group's edges, by style index - 1
  uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
  bool lineOpen_ = false;  // the current line style has a subpath the next edge continues
  Point pen_;
  size_t edgeCount_ = 0;
};

}  // namespace swf
