// Text drawn through the player at low quality, probed where the box font's glyphs must
// and must not be: static text through its own and the placement's matrices and colour
// transform, and text fields with their border, background, alignment and clipping.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "swf/movie/player.h"
#include "swf/render/renderer.h"
#include "swf/text/tests/text_fixture.h"
#include "swf/text/text_field.h"

namespace swf::text {
namespace {

using swfwriter::Place;

struct Frame {
  int width = 100, height = 60;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

Frame render(swfwriter::MovieWriter& w) {
  std::vector<uint8_t> file = w.finish();
  std::string error;
  auto player = Player::load(file.data(), file.size(), &error);
  EXPECT_TRUE(player) << error;
  Frame f;
  f.pixels.resize(size_t(f.width) * size_t(f.height));
  if (player) player->render({f.pixels.data(), f.width, f.height, f.width}, Quality::Low);
  return f;
}

swfwriter::MovieWriter stage(Rgba background = {255, 255, 255, 255}) {
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 1200};  // 100 x 60 px
  swfwriter::MovieWriter w(h);
  w.setBackgroundColor(background);
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", test::kBoxCodes));
  return w;
}

void place(swfwriter::MovieWriter& w, uint16_t id, float x, float y, std::optional<ColorTransform> cx = {}) {
  Place p;
  p.depth = id;
  p.character = id;
  p.matrix = Matrix::translate(x, y);
  p.cxform = cx;
  w.placeObject(p);
}

TEST(DrawText, StaticTextRecordsCarryFontColourAndPosition) {
  swfwriter::MovieWriter w = stage();
  TextDef t;
  t.version = 2;
  t.bounds = {0, 2000, 0, 1200};
  t.matrix = Matrix::translate(200, 0);  // 10 px right
  TextRecord first;
  first.fontId = 1;
  first.height = uint16_t(test::kSize);
  first.color = Rgba{255, 0, 0, 255};
  first.xOffset = 0;
  first.yOffset = 400;                  // baseline at 20 px
  first.glyphs = {{0, 160}, {1, 320}};  // "ab", the second advancing two boxes
  TextRecord second;                    // carries font and position on; only the colour changes
  second.color = Rgba{0, 0, 255, 128};
  second.glyphs = {{2, 160}};
  t.records = {first, second};
  swfwriter::defineText(w, 2, t);
  place(w, 2, 0, 0);
  w.showFrame();
  Frame f = render(w);
  // Glyph boxes: 6 px wide, 12 px tall above the baseline at y = 20.
  EXPECT_EQ(f.at(12, 14), 0xFFFF0000u);  // "a" at x 10..16
  EXPECT_EQ(f.at(17, 14), kWhite);       // the gap after it
  EXPECT_EQ(f.at(20, 14), 0xFFFF0000u);  // "b" at 18..24
  EXPECT_EQ(f.at(28, 14), kWhite);       // "b" advanced two boxes
  EXPECT_EQ(f.at(36, 14), 0xFF7F7FFFu);  // "c" at 34..40, half-transparent blue over white
  EXPECT_EQ(f.at(12, 7), kWhite);        // above the boxes
  EXPECT_EQ(f.at(12, 21), kWhite);       // below the baseline
}

TEST(DrawText, PlacementMatrixAndColourTransformApply) {
  swfwriter::MovieWriter w = stage();
  TextDef t;
  t.bounds = {0, 2000, 0, 1200};
  TextRecord r;
  r.fontId = 1;
  r.height = uint16_t(test::kSize);
  r.color = Rgba{0, 0, 0, 255};
  r.yOffset = 400;
  r.glyphs = {{0, 160}};
  t.records = {r};
  swfwriter::defineText(w, 2, t);
  ColorTransform green;
  green.gAdd = 255;
  place(w, 2, 400, 200, green);  // 20 px right, 10 px down
  w.showFrame();
  Frame f = render(w);
  EXPECT_EQ(f.at(23, 24), 0xFF00FF00u);
  EXPECT_EQ(f.at(3, 14), kWhite);
}

TEST(DrawText, BadReferencesDrawWhatTheyCan) {
  swfwriter::MovieWriter w = stage();
  TextDef t;
  t.bounds = {0, 2000, 0, 1200};
  TextRecord notAFont;  // font 9 does not exist: its glyphs are dropped
  notAFont.fontId = 9;
  notAFont.height = 400;
  notAFont.yOffset = 400;
  notAFont.glyphs = {{0, 160}};
  TextRecord good;
  good.fontId = 1;
  good.height = uint16_t(test::kSize);
  good.color = Rgba{0, 0, 0, 255};
  good.glyphs = {{500, 160}, {0, 160}};  // an index past the font's glyphs, then "a"
  TextRecord huge;
  huge.fontId = 1;
  huge.height = 65535;
  huge.xOffset = -32768;
  huge.glyphs = {{1, 32767}};
  t.records = {notAFont, good, huge};
  swfwriter::defineText(w, 2, t);
  place(w, 2, 0, 0);
  w.showFrame();
  Frame f = render(w);
  EXPECT_EQ(f.at(2, 14), kWhite);   // where the missing font's glyph would be
  EXPECT_EQ(f.at(18, 14), kBlack);  // "a" after both skipped advances: 16..22 px
}

EditTextDef field(const char* text, int32_t widthPx, int32_t heightPx) {
  EditTextDef d;
  d.bounds = {0, widthPx * 20, 0, heightPx * 20};
  d.fontId = 1;
  d.fontHeight = uint16_t(test::kSize);
  d.textColor = Rgba{0, 0, 0, 255};
  d.useOutlines = true;
  d.initialText = text;
  d.readOnly = true;
  return d;
}

TEST(DrawText, FieldBorderBackgroundAndText) {
  swfwriter::MovieWriter w = stage({0, 0, 255, 255});
  EditTextDef d = field("ab", 40, 20);
  d.border = true;
  swfwriter::defineEditText(w, 2, d);
  place(w, 2, 200, 200);  // the box spans 10..50 x 10..30 px
  w.showFrame();
  Frame f = render(w);
  EXPECT_EQ(f.at(10, 10), kBlack);       // the frame's corner
  EXPECT_EQ(f.at(50, 20), kBlack);       // its right edge, just outside the box
  EXPECT_EQ(f.at(30, 30), kBlack);       // its bottom edge
  EXPECT_EQ(f.at(50, 30), 0xFF0000FFu);  // the far corner stays out
  EXPECT_EQ(f.at(11, 11), kWhite);       // the background
  EXPECT_EQ(f.at(9, 20), 0xFF0000FFu);   // outside: the stage
  // Text: 2 px gutter, so "a" spans 12..18 px; the baseline is at 12 + 12.8 px.
  EXPECT_EQ(f.at(14, 20), kBlack);
  EXPECT_EQ(f.at(19, 20), kWhite);
  EXPECT_EQ(f.at(22, 20), kBlack);
}

TEST(DrawText, FieldClipsToItsBox) {
  swfwriter::MovieWriter w = stage();
  EditTextDef d = field("abcdefghij", 30, 20);  // ten boxes need 84 px; the field is 30
  swfwriter::defineEditText(w, 2, d);
  place(w, 2, 0, 0);
  w.showFrame();
  Frame f = render(w);
  EXPECT_EQ(f.at(27, 10), kBlack);  // the fourth box, inside
  EXPECT_EQ(f.at(35, 10), kWhite);  // the fifth box, clipped
}

TEST(DrawText, FieldAlignmentFromItsLayout) {
  swfwriter::MovieWriter w = stage();
  EditTextDef d = field("a", 40, 20);
  d.hasLayout = true;
  d.align = 1;  // right: the box ends 2 px inside the field's right edge
  swfwriter::defineEditText(w, 2, d);
  place(w, 2, 0, 0);
  w.showFrame();
  Frame f = render(w);
  EXPECT_EQ(f.at(35, 10), kBlack);  // 30..36: the box, with its 2 px gap up to 38
  EXPECT_EQ(f.at(4, 10), kWhite);
}

// A focused input field shows its caret: a pixel-wide line as tall as the line, after the
// caret's character (at the gutter when the field is empty), opaque whatever alpha the
// text colour carries.
TEST(DrawText, FocusedInputFieldShowsItsCaret) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  TextField f(Rect{0, 1000, 0, 600});
  TextFormat format;
  format.fontId = 1;
  format.size = test::kSize;
  format.color = Rgba{0, 0, 0, 0};
  f.setDefaultFormat(format);
  f.embedFonts = true;
  f.editable = true;
  Renderer renderer;
  std::vector<uint32_t> pixels(60 * 30);
  auto column = [&](int x) {
    renderer.begin({pixels.data(), 60, 30, 60}, Quality::Low, {255, 255, 255, 255});
    f.draw(renderer, fonts, {Matrix(), Matrix::scale(0.05f, 0.05f)}, {});
    int dark = 0;
    for (int y = 0; y < 30; ++y) dark += pixels[size_t(y) * 60 + size_t(x)] == 0xFF000000u;
    return dark;
  };
  EXPECT_EQ(column(2), 0);  // not focused: no caret
  f.focused = true;
  EXPECT_EQ(column(2), 16);  // empty: at the gutter, ascent and descent tall (16 px)
  f.setText("ab");
  f.setSelection(2, 2);
  EXPECT_EQ(column(18), 16);  // after "ab": 2 px gutter and two 8 px advances
  EXPECT_EQ(column(17), 0);   // the gap after "b"'s box
}

// A field square to the screen has its box on the pixels it covers there, the frame along
// their top and left edges and just past their right and bottom ones, whichever way the
// field faces. Device text does not turn or mirror: such a field is left out whole, unless
// the turn is slight.
TEST(DrawText, FieldBoxFacingAnyWay) {
  MovieData movie = test::boxFontMovie();
  FontLibrary fonts(movie);
  struct Case {
    const char* name;
    bool embedFonts;
    Matrix toPixels;  // the field's 200 x 200 twips box, at 10 px a side
    bool drawn;
  };
  const float k = 0.05f, turn = 0.2f * 3.14159265f / 180;
  const Case cases[] = {
      {"upright", false, {k, 0, 0, k, 5, 5}, true},
      {"mirrored, embedded", true, {-k, 0, 0, -k, 15, 15}, true},
      {"quarter turn, embedded", true, {0, k, -k, 0, 15, 5}, true},
      {"slight turn, device",
       false,
       {k * std::cos(turn), k * std::sin(turn), -k * std::sin(turn), k * std::cos(turn), 5, 5},
       true},
      {"mirrored, device", false, {-k, 0, 0, -k, 15, 15}, false},
      {"quarter turn, device", false, {0, k, -k, 0, 15, 5}, false},
  };
  Renderer renderer;
  std::vector<uint32_t> pixels(20 * 20);
  for (const Case& c : cases) {
    TextField f(Rect{0, 200, 0, 200});
    f.border = true;
    f.embedFonts = c.embedFonts;
    renderer.begin({pixels.data(), 20, 20, 20}, Quality::Low, {255, 255, 255, 255});
    f.draw(renderer, fonts, {Matrix(), c.toPixels}, {});
    auto at = [&](int x, int y) { return pixels[size_t(y) * 20 + size_t(x)]; };
    uint32_t line = c.drawn ? kBlack : kWhite;
    EXPECT_EQ(at(5, 10), line) << c.name << ": the left edge";
    EXPECT_EQ(at(10, 5), line) << c.name << ": the top edge";
    EXPECT_EQ(at(15, 10), line) << c.name << ": the right edge, just outside";
    EXPECT_EQ(at(10, 15), line) << c.name << ": the bottom edge, just outside";
    EXPECT_EQ(at(4, 10), kWhite) << c.name;
    EXPECT_EQ(at(16, 10), kWhite) << c.name;
  }
}

}  // namespace
}  // namespace swf::text
