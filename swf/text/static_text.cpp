#include "swf/text/static_text.h"

namespace swf::text {

std::vector<GlyphRun> layoutStaticText(const TextDef& def, FontLibrary& fonts) {
  std::vector<GlyphRun> runs;
  std::shared_ptr<Font> font;
  float size = 0, x = 0, y = 0;
  Rgba color{0, 0, 0, 255};
  for (const TextRecord& rec : def.records) {
    if (rec.fontId) {
      font = fonts.byId(*rec.fontId);
      size = rec.height;
    }
    if (rec.color) color = *rec.color;
    if (rec.xOffset) x = *rec.xOffset;
    if (rec.yOffset) y = *rec.yOffset;
    GlyphRun run;
    run.font = font;
    run.size = size;
    run.color = color;
    run.x = x;
    run.y = y;
    float pen = 0;
    for (const GlyphEntry& g : rec.glyphs) {
      if (font && g.index < font->glyphCount()) run.glyphs.push_back({int(g.index), pen});
      pen += float(g.advance);
    }
    x += pen;
    if (font && !run.glyphs.empty()) runs.push_back(std::move(run));
  }
  return runs;
}

void drawStaticText(Renderer& renderer, const TextDef& def, const std::vector<GlyphRun>& runs, const TextPlacement& at,
                    const ColorTransform& cx) {
  drawGlyphRuns(renderer, runs, at.then(def.matrix), cx);
}

}  // namespace swf::text
