// The seam between text and whatever shows it: laid-out glyph runs, and the calls that
// draw them (and a text field's box) into the renderer under a matrix and a colour
// transform. Static text, text fields and, later, the script layers' text all end here;
// none of them knows the display list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/format/types.h"
#include "swf/render/renderer.h"
#include "swf/text/font.h"

namespace swf::text {

struct PositionedGlyph {
  int index = -1;  // in the run's font
  float x = 0;     // twips from the run's origin
};

// Glyphs of one font, size and colour on one baseline.
struct GlyphRun {
  std::shared_ptr<Font> font;
  float size = 0;  // the em in twips
  Rgba color;
  float x = 0, y = 0;  // the baseline origin in the text's space, twips
  std::vector<PositionedGlyph> glyphs;
  float underlineWidth = 0;  // twips from the origin; 0: not underlined
};

// Where text is drawn: its space to stage twips, then the stage to device pixels. Each
// glyph's origin on the stage is rounded to whole twips, as every placed object's is.
struct TextPlacement {
  Matrix toStage;
  Matrix toPixels;
  Matrix textToPixels() const { return toPixels * toStage; }
  TextPlacement then(const Matrix& inner) const { return {toStage * inner, toPixels}; }
};

// cx is the placement's colour transform, applied after each run's colour.
void drawGlyphRuns(Renderer& renderer, const GlyphRun* begin, const GlyphRun* end, const TextPlacement& at,
                   const ColorTransform& cx);
inline void drawGlyphRuns(Renderer& renderer, const std::vector<GlyphRun>& runs, const TextPlacement& at,
                          const ColorTransform& cx) {
  drawGlyphRuns(renderer, runs.data(), runs.data() + runs.size(), at, cx);
}

// Solid rectangles (twips, in the text's space) as one shape, for backgrounds, borders,
// carets and clips; null when none has an area.
std::shared_ptr<const PreparedShape> prepareRects(const std::vector<Rect>& rects, Rgba color);

}  // namespace swf::text
