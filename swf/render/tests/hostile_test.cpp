// Degenerate and hostile input: nothing crashes, hangs or draws garbage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "swf/render/prepared_shape.h"
#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

const Rgba kOpaqueWhite{255, 255, 255, 255};

bool untouched(const TestCanvas& c) {
  for (uint32_t p : c.pixels)
    if (p != kBlack) return false;
  return true;
}

TEST(Hostile, EmptyShapesAndBadStyleIndices) {
  ShapeMaker empty;
  auto s = prepareShape(empty.shape(), noBitmaps());
  EXPECT_EQ(shapeBounds(*s).width(), 0);
  ShapeMaker bad;
  bad.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 200, 200, 7, 99, 12);
  bad.move(0, 0, 0, 1).lineTo(100, 100);  // an open region: leaks no further than its box
  TestCanvas c(20, 20);
  draw(c, *prepareShape(bad.shape(), noBitmaps()));
  draw(c, *s);
  for (int x = 6; x < 20; ++x) EXPECT_EQ(c.at(x, 2), kBlack) << x;
}

TEST(Hostile, NonFiniteAndSingularMatrices) {
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)})
      .lines({solidLine(20, kOpaqueWhite)})
      .rect(0, 0, 200, 200, 0, 1, 1);
  auto s = prepareShape(m.shape(), noBitmaps());
  const float nan = std::numeric_limits<float>::quiet_NaN(),
              inf = std::numeric_limits<float>::infinity();
  for (Matrix bad :
       {Matrix{nan, 0, 0, 1, 0, 0}, Matrix{1, 0, 0, 1, inf, 0}, Matrix{0, 0, 0, 0, 5, 5}}) {
    TestCanvas c(20, 20);
    draw(c, *s, Quality::High, bad);
    EXPECT_TRUE(bad.a == 0 || untouched(c));
  }
  // A gradient whose matrix collapses to nothing draws nothing.
  FillStyle g;
  g.kind = FillKind::Radial;
  g.matrix = Matrix::scale(0, 0);
  g.gradient.stops = {{0, kOpaqueWhite}};
  ShapeMaker gm;
  gm.fills({g}).rect(0, 0, 200, 200, 0, 1);
  TestCanvas c(20, 20);
  draw(c, *prepareShape(gm.shape(), noBitmaps()));
  EXPECT_TRUE(untouched(c));
}

TEST(Hostile, HugeCoordinatesAreClipped) {
  // A triangle reaching two billion twips beyond the canvas, a huge stroke, a huge curve.
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).lines({solidLine(65535, kOpaqueWhite)});
  m.move(-2000000000, -2000000000, 0, 1)
      .lineTo(2000000000, 0)
      .lineTo(0, 2000000000)
      .lineTo(-2000000000, -2000000000);
  m.move(100, 100, 0, 0, 1).curveTo(2000000000, -2000000000, 300, 300);
  auto s = prepareShape(m.shape(), noBitmaps());
  TestCanvas c(32, 32);
  draw(c, *s, Quality::High, Matrix::scale(1000, 1000));
  draw(c, *s, Quality::Low, Matrix::scale(0.05f, 0.05f));
  EXPECT_EQ(c.at(16, 16), kWhite);
}

TEST(Hostile, ManyEdgesStayBounded) {
  // Far more edges than the limit, filled and stroked: preparing and drawing stop at the cap.
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).lines({solidLine(20, kOpaqueWhite)}).move(0, 0, 0, 1, 1);
  for (int i = 0; i < 1200000; ++i) m.lineTo((i % 2) * 400, i % 400);
  auto s = prepareShape(m.shape(), noBitmaps());
  size_t edges = 0;
  for (const Layer& l : s->layers) edges += l.edges.size();
  EXPECT_LE(edges, 3 * kMaxEdgesPerShape);  // an edge joins at most two fills and a line
  TestCanvas c(20, 20);
  draw(c, *s);
}

TEST(Hostile, InvalidCanvasIsIgnored) {
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 200, 200, 0, 1);
  Renderer r;
  r.begin(Canvas{}, Quality::High, {});
  r.drawShape(*prepareShape(m.shape(), noBitmaps()), Matrix{}, {});
  r.beginMask();
  r.endMask();
  r.popMask();
}

}  // namespace
}  // namespace swf::test
