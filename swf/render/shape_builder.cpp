#include "swf/render/shape_builder.h"

#include <cmath>

namespace swf {

void Bounds::add(Point p) {
  if (empty()) {
    xmin = xmax = p.x;
    ymin = ymax = p.y;
    return;
  }
  xmin = std::fmin(xmin, p.x);
  xmax = std::fmax(xmax, p.x);
  ymin = std::fmin(ymin, p.y);
  ymax = std::fmax(ymax, p.y);
}

void Bounds::add(const Bounds& b) {
  if (b.empty()) return;
  add(Point{b.xmin, b.ymin});
  add(Point{b.xmax, b.ymax});
}

ShapeBuilder::ShapeBuilder(const BitmapLookup& bitmaps, bool nonZero)
    : bitmaps_(bitmaps), shape_(std::make_shared<PreparedShape>()) {
  shape_->nonZero = nonZero;
}

void ShapeBuilder::newStyles(const std::vector<FillStyle>& fills,
                             const std::vector<LineStyle>& lines) {
  flushGroup();
  // Paints (and their ramps) are built only for the styles that get edges, at the flush.
  fillStyles_ = &fills;
  lineStyles_ = &lines;
  fills_.assign(fills.size(), Layer{});
  lines_.assign(lines.size(), Layer{});
  fill0_ = fill1_ = line_ = 0;
  lineOpen_ = false;
}

void ShapeBuilder::setLine(uint32_t index) {
  // Naming the style already in use doesn't lift the pen: the subpath goes on.
  if (index != line_) lineOpen_ = false;
  line_ = index;
}

void ShapeBuilder::moveTo(Point p) {
  pen_ = p;
  lineOpen_ = false;
}

void ShapeBuilder::lineTo(Point to) {
  addEdge(Edge{pen_, pen_, to, false});
  pen_ = to;
}

void ShapeBuilder::curveTo(Point ctrl, Point to) {
  addEdge(Edge{pen_, ctrl, to, true});
  pen_ = to;
}

void ShapeBuilder::addEdge(const Edge& e) {
  if (edgeCount_ >= kMaxEdgesPerShape) return;
  ++edgeCount_;
  auto usable = [this](uint32_t i) { return i != 0 && i <= fills_.size(); };
  // A style on both sides makes the edge interior to it: it contributes nothing.
  if (fill0_ != fill1_) {
    if (usable(fill1_)) fills_[fill1_ - 1].edges.push_back(e);
    if (usable(fill0_)) fills_[fill0_ - 1].edges.push_back(Edge{e.to, e.ctrl, e.from, e.curve});
  }
  if (line_ != 0 && line_ <= lines_.size()) {
    Layer& layer = lines_[line_ - 1];
    if (!lineOpen_) layer.subpathStarts.push_back(uint32_t(layer.edges.size()));
    layer.edges.push_back(e);
    lineOpen_ = true;
  }
}

void ShapeBuilder::flushGroup() {
  auto emit = [this](Layer& layer) {
    if (shape_->layers.size() >= kMaxLayersPerShape) return;
    for (const Edge& e : layer.edges) {
      layer.bounds.add(e.from);
      layer.bounds.add(e.to);
      if (e.curve) layer.bounds.add(e.ctrl);
    }
    Bounds withStroke = layer.bounds;
    if (layer.stroke) {
      float half = layer.style.width / 2;
      withStroke.xmin -= half, withStroke.ymin -= half;
      withStroke.xmax += half, withStroke.ymax += half;
    }
    shape_->bounds.add(withStroke);
    shape_->layers.push_back(std::move(layer));
  };
  for (size_t i = 0; i < fills_.size(); ++i) {
    // A style that can't be painted (a missing bitmap) draws nothing.
    if (!fills_[i].edges.empty() && makePaint((*fillStyles_)[i], &bitmaps_, fills_[i].paint))
      emit(fills_[i]);
  }
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].edges.empty() || !strokeLayer((*lineStyles_)[i], lines_[i])) continue;
    emit(lines_[i]);
  }
  fills_.clear();
  lines_.clear();
}

bool ShapeBuilder::strokeLayer(const LineStyle& ls, Layer& layer) const {
  layer.stroke = true;
  layer.style = {float(ls.width), ls.startCap, ls.endCap,   ls.join,
                 ls.miterLimit,   ls.noHScale, ls.noVScale, ls.noClose};
  if (ls.hasFill) return makePaint(ls.fill, &bitmaps_, layer.paint);
  layer.paint.color = ls.color;
  return true;
}

std::shared_ptr<const PreparedShape> ShapeBuilder::finish() {
  flushGroup();
  return std::move(shape_);
}

}  // namespace swf
