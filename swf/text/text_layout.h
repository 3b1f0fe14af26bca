// Lays formatted text out in a text field's box: fonts resolved per span, lines broken
// at paragraph ends and (with word wrap) at spaces, each line aligned and placed under the
// one before by its tallest font plus the paragraph's leading.
//
// Positions are twips in the field's space. The first line's top is the field's top plus
// the 2-pixel gutter; lines start at the left edge plus the gutter, the block indent, the
// margin and, for a paragraph's first line, the indent. A word longer than a line is
// broken between characters. The glyph runs of all lines are produced at once; the field
// shows them shifted by its scroll.
#pragma once

#include <cstddef>
#include <vector>

#include "swf/text/font_library.h"
#include "swf/text/glyph_runs.h"
#include "swf/text/text_format.h"

namespace swf::text {

constexpr float kGutter = 40;  // twips: the 2 pixels between a field's edge and its text
// Lines one field lays out at most; the text past them is not shown.
constexpr size_t kMaxLines = 65536;

struct LayoutBox {
  Rect bounds;
  bool wordWrap = false;
  bool embedFonts = false;  // glyphs from embedded fonts only
  bool password = false;
};

struct LineBox {
  size_t begin = 0, end = 0;                            // characters, the paragraph's break excluded
  float top = 0, ascent = 0, descent = 0, leading = 0;  // twips
  float left = 0, width = 0;                            // the ink's start and extent
  float right = 0;                                      // where the pen stops after the line
  size_t firstRun = 0, runCount = 0;                    // in TextLayout::runs
  float bottom() const { return top + ascent + descent; }
};

struct TextLayout {
  std::vector<GlyphRun> runs;
  std::vector<LineBox> lines;
  float textWidth = 0, textHeight = 0;  // the extent of the text, gutter excluded
  std::vector<float> charX;             // where each character (and the end) starts, twips
};

// The font a format shows in: an embedded font of its face when `embedFonts` (null if the
// movie has none), else the device font of its face.
std::shared_ptr<Font> resolveFont(const TextFormat& format, bool embedFonts, FontLibrary& fonts);

TextLayout layoutText(const StyledText& text, const TextFormat& defaultFormat, const LayoutBox& box,
                      FontLibrary& fonts);

}  // namespace swf::text
