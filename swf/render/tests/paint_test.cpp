// Paints: gradient kinds, spread modes and interpolation, bitmap fills, colour transforms.
#include <gtest/gtest.h>

#include "swf/render/prepared_shape.h"
#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

uint32_t red(uint32_t p) { return (p >> 16) & 255; }

FillStyle blackToWhite(FillKind kind, Matrix m, SpreadMode spread = SpreadMode::Pad) {
  FillStyle f;
  f.kind = kind;
  f.matrix = m;
  f.gradient.spread = spread;
  f.gradient.stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  return f;
}

// A gradient square of `size` px centred on (cx, cy) px, as a fill matrix in twips.
Matrix gradientBox(float size, float cx, float cy) {
  float s = size * 20 / 32768;
  return {s, 0, 0, s, cx * 20, cy * 20};
}

TestCanvas paintRect(const FillStyle& fill, int w, int h, ColorTransform cx = {},
                     const BitmapLookup& bitmaps = noBitmaps(), Quality q = Quality::High) {
  ShapeMaker m;
  m.fills({fill}).rect(0, 0, w * 20, h * 20, 0, 1);
  auto s = prepareShape(m.shape(), bitmaps);
  TestCanvas c(w, h);
  draw(c, *s, q, Matrix::scale(0.05f, 0.05f), cx);
  return c;
}

TEST(Gradient, LinearRunsAcrossTheGradientSquare) {
  TestCanvas c = paintRect(blackToWhite(FillKind::Linear, gradientBox(64, 32, 2)), 64, 4);
  // Ramp entry i sits at t = (i + 0.5) / 256; colours between entries are interpolated.
  EXPECT_EQ(red(c.at(0, 1)), 1u);  // t = 0.5 / 64: half way between entries 1 and 2
  EXPECT_EQ(red(c.at(32, 1)), 129u);
  EXPECT_EQ(red(c.at(63, 1)), 253u);
}

TEST(Gradient, SpreadModes) {
  // The gradient spans x = 16..48 of a 64 px rectangle.
  struct Case {
    SpreadMode mode;
    uint32_t at8, at56;
  } cases[] = {
      {SpreadMode::Pad, 0, 255}, {SpreadMode::Reflect, 59, 187}, {SpreadMode::Repeat, 195, 67}};
  for (const Case& k : cases) {
    TestCanvas c = paintRect(blackToWhite(FillKind::Linear, gradientBox(32, 32, 2), k.mode), 64, 4);
    EXPECT_EQ(red(c.at(8, 1)), k.at8) << int(k.mode);
    EXPECT_EQ(red(c.at(56, 1)), k.at56) << int(k.mode);
  }
}

TEST(Gradient, RadialAndFocal) {
  TestCanvas radial = paintRect(blackToWhite(FillKind::Radial, gradientBox(64, 32, 32)), 64, 64);
  EXPECT_EQ(red(radial.at(32, 32)), 5u);    // 0.7 px from the centre
  EXPECT_EQ(red(radial.at(63, 32)), 251u);  // 31.5 px out of 32
  EXPECT_EQ(red(radial.at(0, 0)), 255u);    // outside the circle, padded

  FillStyle f = blackToWhite(FillKind::Focal, gradientBox(64, 32, 32));
  f.gradient.focal = 0.5f;  // focal point at (48, 32)
  TestCanvas focal = paintRect(f, 64, 64);
  EXPECT_LE(red(focal.at(47, 31)), 8u);
  EXPECT_EQ(red(focal.at(32, 31)), 82u);   // 15.5 of the 48 px from the focal point to x = 0
  EXPECT_EQ(red(focal.at(63, 31)), 247u);  // 15.5 of the 16 px to x = 64 on the near side
  EXPECT_GE(red(focal.at(0, 31)), 251u);
}

TEST(Gradient, RampStopsAndInterpolation) {
  Gradient g;
  g.stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  EXPECT_EQ(buildRamp(g)[128].r, 128);
  g.interpolation = Interpolation::LinearRgb;
  EXPECT_EQ(buildRamp(g)[128].r, 188);  // half intensity in linear light
  // A stop out of order only shapes the blend towards the next one; stops sharing a ratio
  // get one entry each; colours before the first stop and after the last are held.
  Gradient h;
  h.stops = {{64, {255, 0, 0, 255}}, {192, {0, 0, 255, 255}}, {100, {0, 255, 0, 255}}};
  std::vector<Rgba> ramp = buildRamp(h);
  EXPECT_EQ(ramp[0], (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ramp[128], (Rgba{127, 0, 127, 255}));  // blends round down
  EXPECT_EQ(ramp[193], (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ramp[255], (Rgba{0, 255, 0, 255}));
  Gradient same;
  same.stops = {{10, {255, 0, 0, 255}},
                {10, {0, 255, 0, 255}},
                {10, {0, 0, 255, 255}},
                {200, {0, 0, 255, 255}}};
  ramp = buildRamp(same);
  EXPECT_EQ(ramp[10], (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(ramp[11], (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(ramp[12], (Rgba{0, 0, 255, 255}));
}

TEST(ColorTransform, AppliesToSolidsAndRamps) {
  ColorTransform half;
  half.aMult = 128;
  half.gAdd = 255;
  TestCanvas solid = paintRect(solidFill({255, 0, 0, 255}), 4, 4, half);
  EXPECT_EQ(solid.at(1, 1), 0xff7f7f00u);  // (255, 255, 0) at alpha 127 over black
  TestCanvas ramp = paintRect(blackToWhite(FillKind::Linear, gradientBox(64, 32, 2)), 64, 4, half);
  EXPECT_EQ(ramp.at(63, 1), 0xff7e7f7eu);  // ramp entry 253
}

struct BitmapFixture : ::testing::Test {
  Bitmap bitmap;
  BitmapLookup lookup = [this](uint16_t id) -> const Bitmap* {
    return id == 7 ? &bitmap : nullptr;
  };
  BitmapFixture() {
    bitmap.width = bitmap.height = 2;
    bitmap.pixels = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  }
  static FillStyle fill(FillKind kind, float pixelSize) {
    FillStyle f;
    f.kind = kind;
    f.bitmapId = 7;
    f.matrix = Matrix::scale(pixelSize * 20, pixelSize * 20);
    return f;
  }
};

TEST_F(BitmapFixture, RepeatingAndClipped) {
  TestCanvas rep = paintRect(fill(FillKind::RepeatingBitmapHard, 1), 6, 6, {}, lookup);
  EXPECT_EQ(rep.at(2, 0), 0xffff0000u);
  EXPECT_EQ(rep.at(3, 2), 0xff00ff00u);
  EXPECT_EQ(rep.at(4, 5), 0xff0000ffu);
  TestCanvas clip = paintRect(fill(FillKind::ClippedBitmapHard, 1), 6, 6, {}, lookup);
  EXPECT_EQ(clip.at(5, 0), 0xff00ff00u);  // the edge column extends right
  EXPECT_EQ(clip.at(0, 5), 0xff0000ffu);  // and the edge row down
  EXPECT_EQ(clip.at(5, 5), 0xffffffffu);
}

TEST_F(BitmapFixture, SmoothedBlendsNeighboursHardDoesNot) {
  // Each bitmap pixel is 4 device pixels; device pixel 3 straddles red and green texels.
  TestCanvas hard = paintRect(fill(FillKind::ClippedBitmapHard, 4), 8, 8, {}, lookup);
  EXPECT_EQ(hard.at(3, 0), 0xffff0000u);
  TestCanvas smooth = paintRect(fill(FillKind::ClippedBitmap, 4), 8, 8, {}, lookup);
  uint32_t p = smooth.at(3, 0);
  EXPECT_GT(red(p), 100u);
  EXPECT_GT((p >> 8) & 255, 30u);
  // Low quality smooths too, as Flash Player does.
  TestCanvas low = paintRect(fill(FillKind::ClippedBitmap, 4), 8, 8, {}, lookup, Quality::Low);
  EXPECT_EQ(low.at(3, 0), p);
}

TEST_F(BitmapFixture, ColorTransformPerPixelAndMissingBitmap) {
  ColorTransform cx;
  cx.rMult = 128;
  cx.bAdd = 255;
  TestCanvas c = paintRect(fill(FillKind::RepeatingBitmapHard, 1), 2, 2, cx, lookup);
  EXPECT_EQ(c.at(0, 0), 0xff7f00ffu);
  EXPECT_EQ(c.at(1, 0), 0xff00ffffu);
  // A fill whose bitmap doesn't exist draws nothing, as Flash Player does.
  FillStyle missing = fill(FillKind::RepeatingBitmap, 1);
  missing.bitmapId = 8;
  TestCanvas none = paintRect(missing, 4, 4, {}, lookup);
  for (uint32_t px : none.pixels) EXPECT_EQ(px, kBlack);
}

}  // namespace
}  // namespace swf::test
