// Device fonts through the FreeType port: face names map to the metric-compatible faces,
// outlines come back as glyph shapes, and a field in a device font draws.
#include <gtest/gtest.h>

#include "swf/movie/player.h"
#include "swf/text/font.h"
#include "swf/text/font_library.h"
#include "swf/text/freetype_device_fonts.h"
#include "swf/text/tests/text_fixture.h"

namespace swf::text {
namespace {

std::shared_ptr<DeviceFonts> port() {
  static std::shared_ptr<DeviceFonts> fonts = makeFreeTypeDeviceFonts();
  return fonts;
}

TEST(DeviceFonts, FacesByNameWithArialMetrics) {
  if (!port()) GTEST_SKIP() << "no Liberation or DejaVu fonts installed";
  struct Case {
    const char* face;
    float advanceOfM;  // em units: Arial, Times New Roman and Courier New's widths
  } cases[] = {{"_sans", 0.833f},        {"Arial", 0.833f},       {"_serif", 0.889f},     {"Times New Roman", 0.889f},
               {"no such face", 0.889f}, {"_typewriter", 0.600f}, {"Courier New", 0.600f}};
  for (const Case& c : cases) {
    auto font = Font::device(port(), c.face, false, false);
    int m = font->glyphIndex('M');
    ASSERT_GE(m, 0) << c.face;
    EXPECT_NEAR(font->advance(m) / font->unitsPerEm(), c.advanceOfM, 0.02) << c.face;
    EXPECT_NE(font->glyphShape(m), nullptr) << c.face;
    EXPECT_GT(font->ascent(), 0.8f * font->unitsPerEm()) << c.face;
    EXPECT_EQ(font->glyphShape(font->glyphIndex(' ')), nullptr) << c.face;  // a space has no outline
    EXPECT_EQ(font->glyphIndex(0x10FFFD), -1) << c.face;                    // nor a private code
  }
}

TEST(DeviceFonts, BoldIsWider) {
  if (!port()) GTEST_SKIP() << "no Liberation or DejaVu fonts installed";
  auto regular = Font::device(port(), "_sans", false, false), bold = Font::device(port(), "_sans", true, false);
  EXPECT_GT(bold->advance(bold->glyphIndex('b')), regular->advance(regular->glyphIndex('b')));
}

// A font definition without glyphs names a device face; asked for before the host gave its
// fonts (a movie's first frame is built at load), it is found once they come.
TEST(DeviceFonts, GlyphlessDefinitionFindsItsFaceOnceFontsCome) {
  if (!port()) GTEST_SKIP() << "no Liberation or DejaVu fonts installed";
  swfwriter::MovieWriter w;
  FontDef face;
  face.version = 3;
  face.name = "_typewriter";
  swfwriter::defineFont(w, 1, face);
  w.showFrame();
  MovieData movie = test::parse(w.finish());
  FontLibrary fonts(movie);
  EXPECT_EQ(fonts.byId(1), nullptr);
  fonts.setDeviceFonts(port());
  auto font = fonts.byId(1);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->isDevice());
  EXPECT_EQ(font->name(), "_typewriter");
}

TEST(DeviceFonts, CubicOutlinesBecomeQuadratics) {
  std::vector<PathCommand> path(3);
  path[0].kind = PathCommand::Kind::Move;
  path[1].kind = PathCommand::Kind::Cubic;
  path[1].x1 = 0;
  path[1].y1 = -1;
  path[1].x2 = 1;
  path[1].y2 = -1;
  path[1].x = 1;
  path[2].kind = PathCommand::Kind::Line;
  Shape s = outlineToShape(path, 1000);
  ASSERT_EQ(s.records.size(), 4u);  // move, two halves, the closing line
  EXPECT_EQ(s.records[1].type, ShapeRecord::Type::Curved);
  // The halves meet at the cubic's midpoint (0.5, -0.75).
  EXPECT_EQ(s.records[1].dx + s.records[1].ax, 500);
  EXPECT_EQ(s.records[1].dy + s.records[1].ay, -750);
  EXPECT_EQ(s.records[1].dx + s.records[1].ax + s.records[2].dx + s.records[2].ax, 1000);
}

TEST(DeviceFonts, FieldWithoutOutlinesDrawsInTheDeviceFont) {
  if (!port()) GTEST_SKIP() << "no Liberation or DejaVu fonts installed";
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 600};
  swfwriter::MovieWriter w(h);
  w.setBackgroundColor({255, 255, 255, 255});
  EditTextDef d;
  d.bounds = {0, 2000, 0, 600};
  d.fontClass = "_sans";
  d.fontHeight = 400;
  d.textColor = Rgba{0, 0, 0, 255};
  d.initialText = "HHHH";
  swfwriter::defineEditText(w, 1, d);
  swfwriter::Place p;
  p.character = 1;
  w.placeObject(p);
  w.showFrame();
  std::vector<uint8_t> file = w.finish();
  std::string error;
  auto player = Player::load(file.data(), file.size(), &error);
  ASSERT_TRUE(player) << error;
  std::vector<uint32_t> pixels(100 * 30);
  auto inked = [&] {
    player->render({pixels.data(), 100, 30, 100}, Quality::High);
    size_t dark = 0;
    for (uint32_t px : pixels) dark += (px & 0xFF) < 128;
    return dark;
  };
  EXPECT_EQ(inked(), 0u);  // no port: device text is not drawn
  player->setDeviceFonts(port());
  EXPECT_GT(inked(), 40u);
}

}  // namespace
}  // namespace swf::text
