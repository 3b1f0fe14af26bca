// Strokes: pen widths and the one-pixel minimum, caps, joins, closing and scaling flags.
#include <gtest/gtest.h>

#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

const Rgba kOpaqueWhite{255, 255, 255, 255};

// Coverage (blue channel) of white strokes on black.
int cov(const TestCanvas& c, int x, int y) { return int(c.at(x, y) & 255); }

int sum(const TestCanvas& c, int x0, int y0, int x1, int y1) {
  int s = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) s += cov(c, x, y);
  return s;
}

LineStyle pen(uint16_t width, CapStyle cap = CapStyle::Round, JoinStyle join = JoinStyle::Round,
              float miterLimit = 3) {
  LineStyle l = solidLine(width, kOpaqueWhite);
  l.startCap = l.endCap = cap;
  l.join = join;
  l.miterLimit = miterLimit;
  return l;
}

TEST(Stroke, HairlinesAreOnePixelWide) {
  // Width 0 and a width that scales below a pixel both draw one pixel wide.
  for (uint16_t width : {0, 5}) {
    ShapeMaker m;
    m.lines({pen(width, CapStyle::None)}).move(40, 100, 0, 0, 1).lineTo(360, 100);
    m.move(100, 140, 0, 0, 1).lineTo(100, 380);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas low(20, 20), high(20, 20);
    draw(low, *s, Quality::Low);
    draw(high, *s, Quality::High);
    for (int x = 2; x < 18; ++x) {
      EXPECT_EQ(cov(low, x, 4), 255) << x;  // the horizontal line at y = 5 lands on row 4
      EXPECT_EQ(cov(low, x, 3) + cov(low, x, 5), 0) << x;
      EXPECT_EQ(cov(high, x, 4), 128) << x;  // half of each row around y = 5
      EXPECT_EQ(cov(high, x, 5), 128) << x;
    }
    for (int y = 8; y < 18; ++y) {
      EXPECT_EQ(cov(low, 4, y) + cov(low, 5, y) + cov(low, 6, y), 255) << y;
    }
  }
}

TEST(Stroke, WidthScalesWithTheMatrixUnlessFlagged) {
  struct Case {
    bool noH, noV;
    Matrix m;
    int rows;  // rows covered by a horizontal line 40 twips wide
  } cases[] = {
      {false, false, Matrix::scale(0.05f, 0.05f), 2}, {false, false, Matrix::scale(0.1f, 0.1f), 4},
      {true, false, Matrix::scale(0.2f, 0.05f), 2},  // width follows the vertical scale
      {false, true, Matrix::scale(0.05f, 0.1f), 2},  // width follows the horizontal scale
      {true, true, Matrix::scale(0.2f, 0.2f), 2},    // not scaled at all
  };
  for (const Case& k : cases) {
    LineStyle l = pen(40, CapStyle::None);
    l.noHScale = k.noH, l.noVScale = k.noV;
    ShapeMaker m;
    m.lines({l}).move(0, 100, 0, 0, 1).lineTo(200, 100);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(40, 40);
    draw(c, *s, Quality::Low, k.m);
    int rows = 0;
    for (int y = 0; y < 40; ++y) rows += cov(c, 1, y) == 255;
    EXPECT_EQ(rows, k.rows) << k.noH << k.noV << " " << k.m.a;
  }
}

TEST(Stroke, StretchedShapesGetAnEllipticalPen) {
  // A 1 px square outline stretched 4x horizontally: its vertical sides become 4 px thick,
  // its horizontal sides stay 1 px.
  ShapeMaker m;
  m.lines({pen(20, CapStyle::None, JoinStyle::Miter)}).rect(40, 40, 160, 160, 0, 0, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(40, 10);
  draw(c, *s, Quality::Low, Matrix::scale(0.2f, 0.05f));
  int left = 0, top = 0;
  for (int x = 0; x < 40; ++x) left += cov(c, x, 5) == 255;
  for (int y = 0; y < 10; ++y) top += cov(c, 20, y) == 255;
  EXPECT_EQ(left, 8);  // both vertical sides
  EXPECT_EQ(top, 2);   // both horizontal sides
}

TEST(Stroke, Caps) {
  // A 4 px line from x = 5 to 15 at y = 10.
  auto capped = [](CapStyle cap) {
    ShapeMaker m;
    m.lines({pen(80, cap)}).move(100, 200, 0, 0, 1).lineTo(300, 200);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(20, 20);
    draw(c, *s);
    return c;
  };
  TestCanvas none = capped(CapStyle::None), square = capped(CapStyle::Square),
             round = capped(CapStyle::Round);
  EXPECT_EQ(cov(none, 5, 9), 255);
  EXPECT_EQ(cov(none, 4, 9), 0);
  EXPECT_EQ(cov(square, 3, 9), 255);
  EXPECT_EQ(cov(square, 16, 11), 255);
  EXPECT_EQ(cov(square, 2, 9), 0);
  EXPECT_EQ(cov(round, 4, 9), 255);  // inside the disc around (5, 10)
  EXPECT_GT(cov(round, 3, 9), 0);
  EXPECT_LT(cov(round, 3, 9), 255);
  EXPECT_EQ(cov(round, 2, 9), 0);
  // The round cap's area is a half disc of radius 2 at each end (within the 4 x 4 samples).
  EXPECT_NEAR((sum(round, 0, 0, 20, 20) - sum(none, 0, 0, 20, 20)) / 255.0, 3.14159 * 4, 0.6);
}

TEST(Stroke, Joins) {
  // A right angle, 4 px wide: (5, 5) -> (15, 5) -> (15, 15); the outer corner is at (17, 3).
  auto joined = [](JoinStyle join) {
    ShapeMaker m;
    m.lines({pen(80, CapStyle::None, join)})
        .move(100, 100, 0, 0, 1)
        .lineTo(300, 100)
        .lineTo(300, 300);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(20, 20);
    draw(c, *s);
    return sum(c, 15, 3, 17, 5);  // the corner square outside both segments
  };
  int miter = joined(JoinStyle::Miter), round = joined(JoinStyle::Round),
      bevel = joined(JoinStyle::Bevel);
  EXPECT_EQ(miter, 4 * 255);
  // Areas within what 4 x 4 samples a pixel can tell.
  EXPECT_NEAR(bevel, 2 * 255, 70);        // half the square, cut diagonally
  EXPECT_NEAR(round, 3.14159 * 255, 40);  // a quarter disc of radius 2
}

TEST(Stroke, MiterLimitClipsSharpCorners) {
  // A narrow spike: the miter of its tip exceeds a limit of 2 but not one of 20.
  auto spike = [](float limit) {
    ShapeMaker m;
    m.lines({pen(40, CapStyle::None, JoinStyle::Miter, limit)})
        .move(100, 100, 0, 0, 1)
        .lineTo(500, 160)
        .lineTo(100, 220);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(40, 20);
    draw(c, *s);
    return sum(c, 26, 0, 40, 20);
  };
  EXPECT_GT(spike(20), spike(2) + 255);
  EXPECT_GT(spike(2), 0);
}

TEST(Stroke, ClosedPathsJoinTheirEndsUnlessNoClose) {
  // A square outline 2 px wide around (5, 5)-(15, 15) with no caps: closed, its start corner
  // is joined like the others; with noClose it ends in two butt ends and leaves a notch.
  for (bool noClose : {false, true}) {
    LineStyle l = pen(40, CapStyle::None, JoinStyle::Miter);
    l.noClose = noClose;
    ShapeMaker m;
    m.lines({l}).rect(100, 100, 300, 300, 0, 0, 1);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(20, 20);
    draw(c, *s);
    EXPECT_EQ(cov(c, 15, 4), 255);               // a joined corner
    EXPECT_EQ(cov(c, 4, 4), noClose ? 0 : 255);  // the start corner
    EXPECT_EQ(cov(c, 10, 10), 0);                // the hole
  }
}

TEST(Stroke, FillStyledLines) {
  LineStyle l = pen(80, CapStyle::None);
  l.hasFill = true;
  l.fill = solidFill({0, 0, 255, 255});
  ShapeMaker m;
  m.lines({l}).move(0, 100, 0, 0, 1).lineTo(400, 100);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(20, 10);
  draw(c, *s);
  EXPECT_EQ(c.at(10, 4), 0xff0000ffu);
}

TEST(Stroke, DotsFromZeroLengthLines) {
  for (CapStyle cap : {CapStyle::Round, CapStyle::Square, CapStyle::None}) {
    ShapeMaker m;
    m.lines({pen(80, cap)}).move(200, 200, 0, 0, 1).lineTo(200, 200);
    auto s = prepareShape(m.shape(), noBitmaps());
    TestCanvas c(20, 20);
    draw(c, *s);
    double area = sum(c, 0, 0, 20, 20) / 255.0;
    double expected = cap == CapStyle::Round ? 3.14159 * 4 : cap == CapStyle::Square ? 16 : 0;
    EXPECT_NEAR(area, expected, 0.6) << int(cap);
  }
}

}  // namespace
}  // namespace swf::test
