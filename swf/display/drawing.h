// What a script draws into a clip at run time (ActionScript 3's Graphics, ActionScript 1/2's
// drawing methods), kept as an ordinary shape so the renderer draws it like any other.
//
// Design: every call appends to one Shape in twips. A new fill or line style is appended to
// the shape's styles and selected by a style-change record, so earlier paths keep theirs.
// A fill is closed back to where it started (the player closes it with an edge that is not
// stroked) when it ends: at endFill, at the next beginFill or moveTo, and before drawing.
// The prepared form is made on first draw and dropped by the next change.
#pragma once

#include <cstdint>
#include <memory>

#include "swf/format/shape.h"
#include "swf/format/types.h"
#include "swf/render/renderer.h"

namespace swf::display {

class Drawing {
 public:
  // thickness in pixels (0: a hairline); a NaN thickness ends the line style.
  void lineStyle(double thickness, Rgba color);
  void noLine();
  void beginFill(Rgba color);
  void endFill();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);
  void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void clear();

  // Whole figures in the styles in force, as the player draws them.
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH);
  void drawEllipse(double x, double y, double w, double h);
  void drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

  bool empty() const { return shape_.records.empty(); }
  // The shape with any open fill closed; ready to draw until the next change.
  const std::shared_ptr<const PreparedShape>& prepared() const;

 private:
  void edgeTo(int32_t x, int32_t y);
  void closeFill();
  void select(bool fill, bool line);
  void growBounds(int32_t x, int32_t y);
  void changed() { prepared_.reset(); }

  Shape shape_;
  int32_t penX_ = 0, penY_ = 0;
  int32_t fillStartX_ = 0, fillStartY_ = 0;
  uint32_t fill_ = 0, line_ = 0;  // 1-based into the shape's styles; 0: none
  bool filling_ = false;
  bool hasBounds_ = false;
  uint16_t lineWidth_ = 0;
  mutable std::shared_ptr<const PreparedShape> prepared_;
};

}  // namespace swf::display
