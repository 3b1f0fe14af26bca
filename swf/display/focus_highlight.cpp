/*
 * Draws the yellow focus frame as a one-off shape with a single solid fill. stageBox gives the
 * focused object's box in stage twips. For a reference with no object, it gives the box of
 * everything in the referenced timeline. drawFocusHighlight snaps the box to whole pixels, adds
 * four bars that do not overlap, all in fill style 1, then prepares the shape and draws it with an
 * identity colour transform.
 */
#include "swf/display/focus_highlight.h"

#include <cmath>

namespace swf::display {
namespace {

constexpr int32_t kWidth = 60;  // twips: three pixels
const Rgba kYellow{255, 255, 0, 255};

// A closed rectangle as shape records, drawn with fill style 1 on its right.
void addRect(Shape& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ShapeRecord start;
  start.type = ShapeRecord::Type::StyleChange;
  start.hasMove = start.hasFill1 = true;
  start.moveX = x0;
  start.moveY = y0;
  start.fill1 = 1;
  s.records.push_back(start);
  // The four steps add up to zero, so the path closes at its start.
  const int32_t steps[4][2] = {{x1 - x0, 0}, {0, y1 - y0}, {x0 - x1, 0}, {0, y0 - y1}};
  for (const auto& step : steps) {
    ShapeRecord edge;
    edge.dx = step[0];
    edge.dy = step[1];
    s.records.push_back(edge);
  }
}

}  // namespace

Box stageBox(CharacterLibrary& lib, const ObjectRef& obj) {
  DisplayObject* o = obj.get();
  if (!o) {
    Timeline* root = obj.timeline();
    // A reference without an object names a timeline alone, such as the root, and its box is that
    // of its contents.
    return root ? boundsOfChildren(lib, *root, toStage(*root)) : Box{};
  }
  Timeline* parent = obj.parent ? obj.parent->timeline : nullptr;
  // The object's stage matrix is its parent's stage matrix times its own placement.
  Matrix m = parent ? toStage(*parent) : Matrix{};
  return boundsOf(lib, *o, m * o->place.matrix);
}

void drawFocusHighlight(Renderer& renderer, const Box& box, const Matrix& toCanvas) {
  if (box.empty()) return;
  // The box is rounded to whole pixels and kept in twips. Example: 1234 twips is 61.7 px, which
  // becomes 62 px, or 1240 twips.
  auto px = [](double twips) { return int32_t(std::lround(twips / 20)) * 20; };
  int32_t x0 = px(box.xmin), y0 = px(box.ymin), x1 = px(box.xmax), y1 = px(box.ymax);
  // A box less than one pixel wide or tall draws nothing.
  if (x1 - x0 < 20 || y1 - y0 < 20) return;
  Shape s;
  s.bounds = s.edgeBounds = {x0, x1, y0, y1};
  FillStyle fill;
  fill.color = kYellow;
  s.fills.push_back(fill);
  // The width is at most 60 twips and at most half the smaller side, so the bars never cross.
  // Example: a box 80 twips tall gets bars 40 wide.
  int32_t w = std::min(kWidth, std::min(x1 - x0, y1 - y0) / 2);
  // Four bars: top and bottom full width, the sides between them.
  addRect(s, x0, y0, x1, y0 + w);
  addRect(s, x0, y1 - w, x1, y1);
  addRect(s, x0, y0 + w, x0 + w, y1 - w);
  addRect(s, x1 - w, y0 + w, x1, y1 - w);
  // Nothing is drawn when preparation gives no shape.
  if (auto prepared = prepareShape(s, nullptr)) renderer.drawShape(*prepared, toCanvas, ColorTransform{});
}

}  // namespace swf::display
