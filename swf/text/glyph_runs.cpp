#include "swf/text/glyph_runs.h"

#include <cmath>

namespace swf::text {

namespace {

// Glyph shapes are white: a transform that ignores the colour and adds the run's colour
// turns them into that colour exactly.
ColorTransform tint(Rgba c) {
  ColorTransform t;
  t.rMult = t.gMult = t.bMult = t.aMult = 0;
  t.rAdd = c.r;
  t.gAdd = c.g;
  t.bAdd = c.b;
  t.aAdd = c.a;
  return t;
}

void addRect(Shape& s, const Rect& r) {
  ShapeRecord start;
  start.type = ShapeRecord::Type::StyleChange;
  start.hasMove = start.hasFill1 = true;
  start.fill1 = 1;
  start.moveX = r.xmin;
  start.moveY = r.ymin;
  s.records.push_back(start);
  const int32_t steps[4][2] = {{r.width(), 0}, {0, r.height()}, {-r.width(), 0}, {0, -r.height()}};
  for (const auto& step : steps) {
    ShapeRecord edge;
    edge.dx = step[0];
    edge.dy = step[1];
    s.records.push_back(edge);
  }
}

}  // namespace

void drawGlyphRuns(Renderer& renderer, const GlyphRun* begin, const GlyphRun* end, const TextPlacement& at,
                   const ColorTransform& cx) {
  for (const GlyphRun* it = begin; it != end; ++it) {
    const GlyphRun& run = *it;
    if (!run.font) continue;
    ColorTransform color = cx * tint(run.color);
    for (const PositionedGlyph& g : run.glyphs) {
      Matrix toText;
      auto shape = run.font->glyphAtSize(g.index, run.size, &toText);
      if (!shape) continue;
      Matrix origin = at.toStage * Matrix::translate(run.x + g.x, run.y);
      origin.tx = std::round(origin.tx);
      origin.ty = std::round(origin.ty);
      renderer.drawShape(*shape, at.toPixels * origin * toText, color);
    }
    if (run.underlineWidth > 0) {
      // One pixel's worth below the baseline, as thick as a hairline at the text's size.
      int32_t top = int32_t(std::lround(run.y + run.size / 16)), x = int32_t(std::lround(run.x));
      auto line = prepareRects({{x, x + int32_t(std::lround(run.underlineWidth)), top, top + 20}}, run.color);
      if (line) renderer.drawShape(*line, at.textToPixels(), cx);
    }
  }
}

std::shared_ptr<const PreparedShape> prepareRects(const std::vector<Rect>& rects, Rgba color) {
  Shape s;
  s.version = 3;
  FillStyle fill;
  fill.color = color;
  s.fills.push_back(fill);
  for (const Rect& r : rects)
    if (r.width() > 0 && r.height() > 0) addRect(s, r);
  if (s.records.empty()) return nullptr;
  static const BitmapLookup none = [](uint16_t) -> const Bitmap* { return nullptr; };
  return prepareShape(s, none);
}

}  // namespace swf::text
