// Text field layout with a font of boxes: line breaks, alignment, margins, indents,
// leading and scrolling, checked by line ranges and positions in twips.
#include <gtest/gtest.h>

#include "swf/text/tests/text_fixture.h"
#include "swf/text/text_field.h"

namespace swf::text {
namespace {

using test::kAdvance;
using test::kAscent;
using test::kDescent;
using test::kSize;

// A field for `chars` box glyphs a line: the 2-pixel gutters plus the glyphs.
EditTextDef boxField(int chars, const char* text) {
  EditTextDef d;
  d.bounds = {0, int32_t(2 * kGutter + chars * kAdvance), 0, 4000};
  d.fontId = 1;
  d.fontHeight = uint16_t(kSize);
  d.useOutlines = true;
  d.initialText = text;
  d.textColor = Rgba{0, 0, 0, 255};
  return d;
}

struct LayoutCase {
  const char* name;
  const char* text;
  bool wrap;
  uint8_t align;
  uint16_t leftMargin;
  int16_t indent;
  std::vector<std::pair<size_t, size_t>> lines;  // character ranges
  std::vector<float> lefts;                      // each line's start, twips
};

TEST(Layout, BreaksAndAlignsLines) {
  const float g = kGutter;
  const LayoutCase cases[] = {
      {"one line", "abc", false, 0, 0, 0, {{0, 3}}, {g}},
      {"right", "abc", false, 1, 0, 0, {{0, 3}}, {g + 2 * kAdvance}},
      {"centre", "abc", false, 2, 0, 0, {{0, 3}}, {g + kAdvance}},
      {"no wrap runs past the box", "abcdefgh", false, 0, 0, 0, {{0, 8}}, {g}},
      {"wrap at a space", "ab cd ef", true, 0, 0, 0, {{0, 5}, {6, 8}}, {g, g}},
      {"a long word breaks between letters", "abcdefgh", true, 0, 0, 0, {{0, 5}, {5, 8}}, {g, g}},
      {"paragraph ends", "a\rb\nc", false, 0, 0, 0, {{0, 1}, {2, 3}, {4, 5}}, {g, g, g}},
      {"empty paragraph keeps a line", "a\r\rb", false, 0, 0, 0, {{0, 1}, {2, 2}, {3, 4}}, {g, g, g}},
      {"margin and first-line indent", "ab cd", true, 0, 100, 60, {{0, 2}, {3, 5}}, {g + 160, g + 100}},
      {"a negative indent eats into the margin", "ab cd", true, 0, 100, -60, {{0, 2}, {3, 5}}, {g + 40, g + 100}},
      {"but stops at the gutter", "ab cd", true, 0, 100, -200, {{0, 5}}, {g}},
      {"a word indented past the edge stays whole", "abcdefgh", true, 0, 0, 2000, {{0, 8}}, {g + 2000}},
      {"right-aligned wrapped line ignores its trailing space",
       "ab cdef",
       true,
       1,
       0,
       0,
       {{0, 2}, {3, 7}},
       {g + 3 * kAdvance, g + kAdvance}},
  };
  MovieData movie = test::boxFontMovie();
  for (const LayoutCase& c : cases) {
    EditTextDef d = boxField(5, c.text);
    d.wordWrap = c.wrap;
    d.hasLayout = true;
    d.align = c.align;
    d.leftMargin = c.leftMargin;
    d.indent = c.indent;
    FontLibrary fonts(movie);
    TextField field(d);
    const TextLayout& l = field.layout(fonts);
    ASSERT_EQ(l.lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      EXPECT_EQ(l.lines[i].begin, c.lines[i].first) << c.name << " line " << i;
      EXPECT_EQ(l.lines[i].end, c.lines[i].second) << c.name << " line " << i;
      EXPECT_FLOAT_EQ(l.lines[i].left, c.lefts[i]) << c.name << " line " << i;
    }
  }
}

TEST(Layout, JustifiedLinesSpreadTheirSpaces) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(5, "a b cdef");
  d.wordWrap = d.hasLayout = true;
  d.align = 3;
  TextField field(d);
  const TextLayout& l = field.layout(fonts);
  ASSERT_EQ(l.lines.size(), 2u);
  ASSERT_EQ(l.runs.size(), 2u);
  // "a b" is 3 advances in room for 5: its one space takes the other 2.
  ASSERT_EQ(l.runs[0].glyphs.size(), 3u);  // the space is a glyph without an outline
  EXPECT_FLOAT_EQ(l.runs[0].x + l.runs[0].glyphs.back().x, kGutter + 4 * kAdvance);
  EXPECT_FLOAT_EQ(l.runs[1].x, kGutter);  // the last line stays left
}

TEST(Layout, LinesStackByAscentDescentAndLeading) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(5, "a\rb");
  d.hasLayout = true;
  d.leading = 40;
  TextField field(d);
  const TextLayout& l = field.layout(fonts);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.lines[0].top, kGutter);
  EXPECT_FLOAT_EQ(l.lines[0].ascent, kAscent);
  EXPECT_FLOAT_EQ(l.lines[0].descent, kDescent);
  EXPECT_FLOAT_EQ(l.lines[1].top, kGutter + kAscent + kDescent + 40);
  // Glyphs sit on the baseline, one advance apart.
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_FLOAT_EQ(l.runs[0].y, kGutter + kAscent);
  EXPECT_FLOAT_EQ(l.runs[1].y, kGutter + 2 * kAscent + kDescent + 40);
}

TEST(Layout, HtmlSizesAndFacesChangeTheLine) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(10, "a<font size=\"32\">b</font>");
  d.html = true;
  TextField field(d);
  const TextLayout& l = field.layout(fonts);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_FLOAT_EQ(l.lines[0].ascent, 2 * kAscent);  // the tallest font sets the line
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_FLOAT_EQ(l.runs[1].x, kGutter + kAdvance);
  EXPECT_FLOAT_EQ(l.runs[1].size, 2 * kSize);
}

TEST(Layout, MissingFontsAndGlyphsDrawNothingButKeepLines) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(5, "a?b");  // no '?' glyph
  TextField field(d);
  const TextLayout& l = field.layout(fonts);
  ASSERT_EQ(l.runs.size(), 1u);
  EXPECT_EQ(l.runs[0].glyphs.size(), 2u);
  EditTextDef noFont = boxField(5, "abc");
  noFont.fontId = 7;  // not a font; embedded fonts only: nothing to draw
  TextField empty(noFont);
  EXPECT_TRUE(empty.layout(fonts).runs.empty());
  EXPECT_EQ(empty.layout(fonts).lines.size(), 1u);
}

TEST(Layout, ScrollCountsWholeLines) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(5, "a\rb\rc\rd\re\rf\rg\rh\ri\rj");
  const float line = kAscent + kDescent;
  d.bounds.ymax = int32_t(2 * kGutter + 4 * line);  // room for four lines
  TextField field(d);
  EXPECT_EQ(field.numLines(fonts), 10);
  EXPECT_EQ(field.maxScroll(fonts), 7);
  EXPECT_EQ(field.bottomScroll(fonts), 4);
  field.setScroll(3);
  EXPECT_EQ(field.bottomScroll(fonts), 6);
  field.setText("short");
  EXPECT_EQ(field.scroll(), 1);
  EXPECT_EQ(field.maxScroll(fonts), 1);
}

TEST(Layout, HostileFieldsStayBounded) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  // Margins wider than the field put every character on its own line: lines are capped.
  EditTextDef d = boxField(5, "");
  d.wordWrap = d.hasLayout = true;
  d.leftMargin = 60000;
  d.initialText = std::string(200000, 'a');
  TextField narrow(d);
  EXPECT_EQ(narrow.layout(fonts).lines.size(), kMaxLines);
  // Text is capped too.
  TextField huge(boxField(5, ""));
  huge.setText(std::string(kMaxFieldChars + 1000, 'b'));
  EXPECT_EQ(huge.length(), kMaxFieldChars);
  // Giant sizes and bounds lay out without overflow.
  EditTextDef big = boxField(5, "<font size=\"99999999\">ab</font>");
  big.html = true;
  big.bounds = {-(1 << 30), 1 << 30, -(1 << 30), 1 << 30};
  TextField giant(big);
  EXPECT_EQ(giant.layout(fonts).lines.size(), 1u);
}

TEST(Layout, ChangedPropertiesLayOutAgain) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  TextField field(boxField(10, "ab cd"));
  EXPECT_EQ(field.numLines(fonts), 1);
  field.wordWrap = true;
  field.bounds.xmax = int32_t(2 * kGutter + 3 * kAdvance);
  EXPECT_EQ(field.numLines(fonts), 2);
  field.password = true;
  EXPECT_TRUE(field.layout(fonts).runs.empty());  // shown as '*', which the box font lacks
}

TEST(Layout, AutoSizeFitsTheText) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  EditTextDef d = boxField(20, "abc\rd");
  d.autoSize = true;
  TextField field(d);
  Rect b = field.shownBounds(fonts);
  EXPECT_EQ(b.xmin, 0);
  EXPECT_EQ(b.width(), int32_t(3 * kAdvance + 2 * kGutter));
  EXPECT_EQ(b.height(), int32_t(2 * (kAscent + kDescent) + 2 * kGutter));
}

TEST(Layout, ReplaceTextTakesTheFormatItReplaces) {
  EditTextDef d = boxField(5, "ab<b>cd</b>ef");
  d.html = true;
  TextField field(d);
  field.replaceText(2, 3, "XYZ");  // over the bold "c"
  EXPECT_EQ(field.text(), "abXYZdef");
  const StyledText& t = field.content();
  EXPECT_TRUE(t.formatAt(2, field.defaultFormat()).bold);
  EXPECT_TRUE(t.formatAt(5, field.defaultFormat()).bold);
  EXPECT_FALSE(t.formatAt(6, field.defaultFormat()).bold);
  field.replaceText(100, 200, "!");  // past the end: appended in the default format
  EXPECT_EQ(field.text(), "abXYZdef!");
  EXPECT_FALSE(field.content().formatAt(8, field.defaultFormat()).bold);
}

TEST(Layout, SetFormatSplitsSpans) {
  EditTextDef d = boxField(5, "abcdef");
  TextField field(d);
  TextFormat bold = field.defaultFormat();
  bold.bold = true;
  field.setFormat(2, 4, bold);
  const StyledText& t = field.content();
  ASSERT_EQ(t.spans.size(), 3u);
  EXPECT_EQ(t.spans[0].end, 2u);
  EXPECT_EQ(t.spans[1].end, 4u);
  EXPECT_TRUE(t.spans[1].format.bold);
  EXPECT_FALSE(t.spans[2].format.bold);
  field.setFormat(0, 6, field.defaultFormat());
  EXPECT_EQ(field.content().spans.size(), 1u);
}

}  // namespace
}  // namespace swf::text
