// Builds shapes for the tests the way a decoder would hand them over: records in twips.
#pragma once

#include <utility>
#include <vector>

#include "swf/format/shape.h"
#include "swf/render/renderer.h"

namespace swf::test {

inline FillStyle solidFill(Rgba c) {
  FillStyle f;
  f.color = c;
  return f;
}

inline LineStyle solidLine(uint16_t width, Rgba c) {
  LineStyle l;
  l.width = width;
  l.color = c;
  return l;
}

class ShapeMaker {
 public:
  ShapeMaker& fills(std::vector<FillStyle> f) {
    shape_.fills = std::move(f);
    return *this;
  }
  ShapeMaker& lines(std::vector<LineStyle> l) {
    shape_.lines = std::move(l);
    return *this;
  }
  // A style change with a move to (x, y) and the given styles (0 = none).
  ShapeMaker& move(int x, int y, uint32_t fill0, uint32_t fill1, uint32_t line = 0) {
    ShapeRecord r;
    r.type = ShapeRecord::Type::StyleChange;
    r.hasMove = r.hasFill0 = r.hasFill1 = r.hasLine = true;
    r.moveX = x, r.moveY = y;
    r.fill0 = fill0, r.fill1 = fill1, r.line = line;
    shape_.records.push_back(r);
    x_ = x, y_ = y;
    return *this;
  }
  ShapeMaker& newStyles(std::vector<FillStyle> f, std::vector<LineStyle> l) {
    ShapeRecord r;
    r.type = ShapeRecord::Type::StyleChange;
    r.hasNewStyles = true;
    r.newFills = std::move(f);
    r.newLines = std::move(l);
    shape_.records.push_back(r);
    return *this;
  }
  ShapeMaker& lineTo(int x, int y) {
    ShapeRecord r;
    r.type = ShapeRecord::Type::Straight;
    r.dx = delta(x, x_), r.dy = delta(y, y_);
    shape_.records.push_back(r);
    x_ = x, y_ = y;
    return *this;
  }
  ShapeMaker& curveTo(int cx, int cy, int x, int y) {
    ShapeRecord r;
    r.type = ShapeRecord::Type::Curved;
    r.dx = delta(cx, x_), r.dy = delta(cy, y_), r.ax = delta(x, cx), r.ay = delta(y, cy);
    shape_.records.push_back(r);
    x_ = x, y_ = y;
    return *this;
  }
  // An axis-aligned rectangle traced clockwise on screen (y down) from its top-left corner.
  ShapeMaker& rect(int x0, int y0, int x1, int y1, uint32_t fill0, uint32_t fill1,
                   uint32_t line = 0) {
    return move(x0, y0, fill0, fill1, line)
        .lineTo(x1, y0)
        .lineTo(x1, y1)
        .lineTo(x0, y1)
        .lineTo(x0, y0);
  }
  ShapeMaker& nonZero() {
    shape_.usesFillWindingRule = true;
    return *this;
  }
  const Shape& shape() const { return shape_; }

 private:
  // Deltas wrap like the 32-bit fields a hostile file can hold, without signed overflow.
  static int32_t delta(int to, int from) { return int32_t(uint32_t(to) - uint32_t(from)); }
  Shape shape_;
  int x_ = 0, y_ = 0;
};

// A canvas with its own pixels.
struct TestCanvas {
  int width, height;
  std::vector<uint32_t> pixels;
  TestCanvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
  Canvas canvas() { return {pixels.data(), width, height, width}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

constexpr uint32_t kBlack = 0xff000000u, kWhite = 0xffffffffu;

// Draws a prepared shape at twips-to-pixels scale (1/20) plus an optional matrix.
inline void draw(TestCanvas& c, const PreparedShape& s, Quality q = Quality::High,
                 Matrix m = Matrix::scale(0.05f, 0.05f), ColorTransform cx = {},
                 Rgba background = {0, 0, 0, 255}) {
  Renderer r;
  r.begin(c.canvas(), q, background);
  r.drawShape(s, m, cx);
}

inline BitmapLookup noBitmaps() {
  return [](uint16_t) -> const Bitmap* { return nullptr; };
}

}  // namespace swf::test
