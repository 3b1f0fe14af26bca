// Fills: the two-sided fill style rule, winding rules, coverage values and quality levels.
#include <gtest/gtest.h>

#include <cmath>

#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kOpaqueWhite{255, 255, 255, 255};

uint32_t channelSum(const TestCanvas& c, int shift) {
  uint32_t sum = 0;
  for (uint32_t p : c.pixels) sum += (p >> shift) & 255;
  return sum;
}

TEST(Fill, StyleOnEitherSideOfEdges) {
  // One square traced clockwise with red on its right (fill1) and one traced clockwise with
  // green on its left (fill0): both must fill their inside whatever the orientation.
  ShapeMaker m;
  m.fills({solidFill(kRed), solidFill(kGreen)})
      .rect(20, 20, 200, 200, 0, 1)
      .rect(400, 20, 580, 200, 2, 0);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(40, 20);
  draw(c, *s);
  EXPECT_EQ(c.at(5, 5), 0xffff0000u);
  EXPECT_EQ(c.at(25, 5), 0xff00ff00u);
  EXPECT_EQ(c.at(15, 5), kBlack);
}

TEST(Fill, SharedEdgeBetweenTwoStyles) {
  // Two squares sharing the edge x = 200: drawn once with red on the left, blue on the right.
  ShapeMaker m;
  m.fills({solidFill(kRed), solidFill(kBlue)})
      .move(200, 0, 1, 2)
      .lineTo(200, 200)  // the shared edge, going down: left is x < 200
      .move(200, 200, 0, 1)
      .lineTo(0, 200)
      .lineTo(0, 0)
      .lineTo(200, 0)
      .move(200, 0, 0, 2)
      .lineTo(400, 0)
      .lineTo(400, 200)
      .lineTo(200, 200);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(20, 10);
  draw(c, *s);
  EXPECT_EQ(c.at(9, 5), 0xffff0000u);
  EXPECT_EQ(c.at(10, 5), 0xff0000ffu);
  // No seam: the shared edge sits on a pixel boundary, both neighbours fully covered.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(c.at(x, 5) >> 24, 255u) << x;
}

// Two overlapping squares of the same style, traced the same way: even-odd leaves the
// overlap empty, non-zero (DefineShape4's flag) fills it.
TEST(Fill, WindingRules) {
  for (bool nonZero : {false, true}) {
    ShapeMaker m;
    m.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 200, 200, 0, 1).rect(100, 100, 300, 300, 0, 1);
    if (nonZero) m.nonZero();
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(15, 15);
    draw(c, *s, Quality::Low);
    EXPECT_EQ(c.at(2, 2), kWhite);
    EXPECT_EQ(c.at(12, 12), kWhite);
    EXPECT_EQ(c.at(7, 7), nonZero ? kWhite : kBlack) << nonZero;
  }
}

TEST(Fill, LaterStylesDrawOverEarlierOnes) {
  ShapeMaker m;
  m.fills({solidFill(kRed), solidFill(kBlue)})
      .rect(100, 100, 300, 300, 0, 2)
      .rect(0, 0, 200, 200, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(20, 20);
  draw(c, *s);
  EXPECT_EQ(c.at(7, 7), 0xff0000ffu);  // style 2 after style 1, whatever the record order
}

TEST(Fill, NewStylesStartAGroupDrawnAfterThePrevious) {
  ShapeMaker m;
  m.fills({solidFill(kRed)}).lines({solidLine(40, kGreen)});
  m.rect(0, 0, 200, 200, 0, 1, 1);
  m.newStyles({solidFill(kBlue)}, {});
  m.rect(100, 100, 300, 300, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(20, 20);
  draw(c, *s);
  EXPECT_EQ(c.at(2, 2), 0xffff0000u);
  EXPECT_EQ(c.at(10, 2), 0xff00ff00u);  // the first group's line, over its fill
  EXPECT_EQ(c.at(10, 7), 0xff0000ffu);  // the second group's fill over the first's line
}

TEST(Fill, AntialiasedEdgeCoverage) {
  // Edges at half and quarter pixels: white on black shows the coverage in every channel.
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).rect(210, 5, 405, 200, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(30, 12);
  draw(c, *s, Quality::High);
  EXPECT_EQ(c.at(10, 5), 0xff808080u);  // left edge at x = 10.5
  EXPECT_EQ(c.at(15, 5), kWhite);
  EXPECT_EQ(c.at(20, 5), 0xff404040u);  // right edge at x = 20.25
  EXPECT_EQ(c.at(15, 0), 0xffbfbfbfu);  // top edge at y = 0.25
  EXPECT_EQ(c.at(10, 0), 0xff606060u);  // corner: 0.5 x 0.75
}

TEST(Fill, SampleGridPerQuality) {
  // An edge 0.3 px into a pixel: the centre misses it, one of 2 x 2 columns and one of
  // 4 x 4 columns fall inside.
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 206, 200, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  struct Case {
    Quality q;
    uint32_t edge;
  } cases[] = {
      {Quality::Low, kBlack}, {Quality::Medium, 0xff808080u}, {Quality::High, 0xff404040u}};
  for (const Case& k : cases) {
    TestCanvas c(12, 10);
    draw(c, *s, k.q);
    EXPECT_EQ(c.at(10, 5), k.edge) << int(k.q);
    EXPECT_EQ(c.at(9, 5), kWhite) << int(k.q);
  }
}

TEST(Fill, CircleAreaMatchesItsCoverage) {
  // A circle of radius 100 px from four quadratic arcs with controls on the tangent square:
  // the coverage sum is the area of the shape the curves bound.
  ShapeMaker m;
  const int r = 2000, cx = 2400, cy = 2400;
  m.fills({solidFill(kOpaqueWhite)}).move(cx + r, cy, 0, 1);
  for (int i = 0; i < 8; ++i) {
    double a0 = i * 3.14159265358979 / 4, a1 = (i + 1) * 3.14159265358979 / 4, am = (a0 + a1) / 2;
    double rc = r / std::cos(3.14159265358979 / 8);
    m.curveTo(int(std::lround(cx + rc * std::cos(am))), int(std::lround(cy + rc * std::sin(am))),
              int(std::lround(cx + r * std::cos(a1))), int(std::lround(cy + r * std::sin(a1))));
  }
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(240, 240);
  draw(c, *s);
  double pixels = channelSum(c, 0) / 255.0;
  EXPECT_NEAR(pixels, 3.14159265 * 100 * 100, 100);  // eight parabolas enclose slightly more
}

TEST(Fill, LowQualityHasNoPartialPixelsAndSamplesCentres) {
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)})
      .move(13, 7, 0, 1)
      .lineTo(377, 51)
      .lineTo(201, 333)
      .lineTo(13, 7);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(20, 20);
  draw(c, *s, Quality::Low);
  int covered = 0;
  for (uint32_t p : c.pixels) {
    EXPECT_TRUE(p == kWhite || p == kBlack);
    covered += p == kWhite;
  }
  EXPECT_GT(covered, 30);
  // A square covers exactly the pixels whose centres it contains; a centre on its top or
  // left edge is inside, one on its bottom or right edge outside.
  ShapeMaker sq;
  sq.fills({solidFill(kOpaqueWhite)}).rect(25, 30, 105, 110, 0, 1);  // 1.25..5.25 x 1.5..5.5 px
  auto t = prepareShape(sq.shape(), noBitmaps());
  TestCanvas d(8, 8);
  draw(d, *t, Quality::Low);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(d.at(x, y), (x >= 1 && x <= 4 && y >= 1 && y <= 4) ? kWhite : kBlack)
          << x << "," << y;
}

TEST(Fill, HalfTransparentColourOverBackground) {
  ShapeMaker m;
  m.fills({solidFill({255, 0, 0, 128})}).rect(0, 0, 200, 200, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(10, 10);
  draw(c, *s, Quality::High, Matrix::scale(0.05f, 0.05f), {}, {0, 0, 255, 255});
  EXPECT_EQ(c.at(5, 5), 0xff80007fu);
}

}  // namespace
}  // namespace swf::test
