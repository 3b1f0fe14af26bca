// Embedded fonts: glyphs by code, advances, kerning, and the outline each size draws.
#include "swf/text/font.h"

#include <gtest/gtest.h>

#include "swf/text/tests/text_fixture.h"

namespace swf::text {
namespace {

TEST(Font, GlyphsByCodeAdvancesAndKerning) {
  FontDef def = swfwriter::boxFont("Box", U"ab");
  def.kerning = {{'a', 'b', -300}};
  auto font = Font::embedded(def);
  EXPECT_EQ(font->glyphIndex('a'), 0);
  EXPECT_EQ(font->glyphIndex('b'), 1);
  EXPECT_EQ(font->glyphIndex('z'), -1);
  EXPECT_EQ(font->advance(1), 10240);
  EXPECT_EQ(font->advance(7), 0);  // out of range
  EXPECT_EQ(font->kerning('a', 'b'), -300);
  EXPECT_EQ(font->kerning('b', 'a'), 0);
  EXPECT_EQ(font->unitsPerEm(), 20480);
}

TEST(Font, WithoutLayoutAdvancesFollowTheInk) {
  FontDef def = swfwriter::boxFont("Box", U"a");
  def.version = 1;
  def.hasLayout = false;
  auto font = Font::embedded(def);
  // The box is 7680 units wide: its ink plus a sixteenth of the 1024-unit em.
  EXPECT_EQ(font->advance(0), 7680 + 64);
  EXPECT_EQ(font->ascent(), 1024 * 0.9f);
}

TEST(Font, CoarseGlyphsSnapToTwipsAtTheirSize) {
  Shape glyph;
  ShapeRecord move;
  move.type = ShapeRecord::Type::StyleChange;
  move.hasMove = true;
  move.moveX = 3;
  move.moveY = -1000;
  ShapeRecord curve;
  curve.type = ShapeRecord::Type::Curved;
  curve.dx = 500;
  curve.dy = 7;
  curve.ax = 9;
  curve.ay = 1000;
  glyph.records = {move, curve};
  // At 100 twips per 1024 units: (3, -1000) -> (0, -98); control (503, -993) -> (49, -97);
  // anchor (512, 7) -> (50, 1). Deltas come from the rounded points, so nothing drifts.
  Shape s = scaledOutline(glyph, 100.f / 1024);
  EXPECT_EQ(s.records[0].moveX, 0);
  EXPECT_EQ(s.records[0].moveY, -98);
  EXPECT_EQ(s.records[1].dx, 49);
  EXPECT_EQ(s.records[1].dy, 1);
  EXPECT_EQ(s.records[1].ax, 1);
  EXPECT_EQ(s.records[1].ay, 98);

  FontDef v2 = swfwriter::boxFont("Box", U"a");
  v2.version = 2;
  Matrix toText;
  EXPECT_NE(Font::embedded(v2)->glyphAtSize(0, 240, &toText), nullptr);
  EXPECT_EQ(toText.a, 1);  // already in twips
  EXPECT_NE(Font::embedded(swfwriter::boxFont("Box", U"a"))->glyphAtSize(0, 240, &toText), nullptr);
  EXPECT_FLOAT_EQ(toText.a, 240.f / 20480);  // DefineFont3: scaled exactly
}

}  // namespace
}  // namespace swf::text
