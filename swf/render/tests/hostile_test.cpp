// Degenerate and hostile input: nothing crashes, hangs or draws garbage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "swf/render/prepared_shape.h"
#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

const Rgba kOpaqueWhite{255, 255, 255, 255};

// True only while every pixel still holds kBlack, the colour the canvas starts with, so any stray
// coverage from a bad draw makes it false.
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
  // The shape has one fill and no lines, so fill indices 7 and 99 and line index 12 all point past
  // the style lists.
  bad.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 200, 200, 7, 99, 12);
  // With 0.05 px per twip, this segment's box is 100 twips, or 5 px, square.
  bad.move(0, 0, 0, 1).lineTo(100, 100);  // an open region: leaks no further than its box
  TestCanvas c(20, 20);
  draw(c, *prepareShape(bad.shape(), noBitmaps()));
  draw(c, *s);
  // Columns from 6 on lie beyond that 5 px box. They must stay black whatever the bad indices and
  // the unclosed region did.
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
  // One matrix has a NaN scale, one an infinite translation, and one is all zeros. The check
  // passes the zero matrix whatever it draws, since its a is 0, so only the non-finite two must
  // leave the canvas untouched.
  for (Matrix bad :
       {Matrix{nan, 0, 0, 1, 0, 0}, Matrix{1, 0, 0, 1, inf, 0}, Matrix{0, 0, 0, 0, 5, 5}}) {
    TestCanvas c(20, 20);
    draw(c, *s, Quality::High, bad);
    EXPECT_TRUE(bad.a == 0 || untouched(c));
  }
  // A gradient whose matrix collapses to nothing draws nothing.
  FillStyle g;
  g.kind = FillKind::Radial;
  // A zero scale maps the whole gradient square to a point. The single stop checks that one stop
  // is accepted on its own.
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
  // At scale 1000 the two-billion-twip vertices fall far outside float-sized device ranges, and
  // the 65535-twip stroke is widened to match.
  draw(c, *s, Quality::High, Matrix::scale(1000, 1000));
  draw(c, *s, Quality::Low, Matrix::scale(0.05f, 0.05f));
  // Pixel (16, 16) is twips (320, 320), which lies inside the triangle. It must come out fully
  // white after clipping.
  EXPECT_EQ(c.at(16, 16), kWhite);
}

TEST(Hostile, ManyEdgesStayBounded) {
  // Far more edges than the limit, filled and stroked: preparing and drawing stop at the cap.
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).lines({solidLine(20, kOpaqueWhite)}).move(0, 0, 0, 1, 1);
  // x alternates between 0 and 400 while y cycles through 0..399, so no segment has zero length
  // and the edge count grows with the loop.
  for (int i = 0; i < 1200000; ++i) m.lineTo((i % 2) * 400, i % 400);
  auto s = prepareShape(m.shape(), noBitmaps());
  size_t edges = 0;
  for (const Layer& l : s->layers) edges += l.edges.size();
  EXPECT_LE(edges, 3 * kMaxEdgesPerShape);  // an edge joins at most two fills and a line
  TestCanvas c(20, 20);
  // Only the draw's return is tested: the capped shape must neither crash nor hang.
  draw(c, *s);
}

// Random records, styles and matrices, drawn at every quality inside random masks: whatever
// comes, nothing crashes (run under the sanitizers to catch what doesn't show).
TEST(Hostile, RandomShapesAndMatrices) {
  // A fixed seed gives every run the same shapes, so a failure can be reproduced.
  std::mt19937 rng(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // One coordinate in ten comes from the full ±2e9 range. The rest fall within a few pixels of the
  // canvas.
  auto coord = [&] { return pick(0, 9) == 0 ? pick(-2000000000, 2000000000) : pick(-400, 1200); };
  Bitmap bitmap;
  bitmap.width = 3, bitmap.height = 2;
  bitmap.pixels.assign(6, 0x80402010u);
  // Odd ids find the bitmap and even ids get null, so the missing-bitmap path is exercised too.
  BitmapLookup lookup = [&](uint16_t id) -> const Bitmap* { return id % 2 ? &bitmap : nullptr; };
  auto fill = [&] {
    FillStyle f;
    const FillKind kinds[] = {FillKind::Solid,           FillKind::Linear,
                              FillKind::Radial,          FillKind::Focal,
                              FillKind::RepeatingBitmap, FillKind::ClippedBitmapHard};
    f.kind = kinds[pick(0, 5)];
    f.color = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(pick(0, 255)),
               uint8_t(pick(0, 255))};
    f.matrix = {float(pick(-40, 40)) / 8, float(pick(-4, 4)), float(pick(-4, 4)),
                float(pick(-40, 40)) / 8, float(coord()),     float(coord())};
    // Zero to five stops, so gradients with no stops occur. The focal value below reaches ±2, past
    // the unit circle.
    for (int i = pick(0, 5); i > 0; --i)
      f.gradient.stops.push_back({uint8_t(pick(0, 255)), f.color});
    f.gradient.spread = SpreadMode(pick(0, 2));
    f.gradient.interpolation = Interpolation(pick(0, 1));
    f.gradient.focal = float(pick(-20, 20)) / 10;
    f.bitmapId = uint16_t(pick(0, 3));
    return f;
  };
  auto line = [&] {
    // A quarter of the widths come from the full 16-bit range. The rest are 0..200 twips, where 0
    // is a hairline.
    LineStyle l =
        solidLine(uint16_t(pick(0, 3) == 0 ? pick(0, 65535) : pick(0, 200)), kOpaqueWhite);
    l.startCap = CapStyle(pick(0, 2)), l.endCap = CapStyle(pick(0, 2)),
    l.join = JoinStyle(pick(0, 2));
    l.miterLimit = float(pick(0, 100)) / 4;
    l.noHScale = pick(0, 1), l.noVScale = pick(0, 1), l.noClose = pick(0, 1);
    l.hasFill = pick(0, 3) == 0;
    l.fill = fill();
    return l;
  };
  TestCanvas c(48, 40);
  Renderer r;
  for (int round = 0; round < 150; ++round) {
    ShapeMaker m;
    m.fills({fill(), fill(), fill()}).lines({line(), line()});
    for (int i = pick(1, 40); i > 0; --i) {
      switch (pick(0, 5)) {
        case 0:
          // Fill indices 0..4 and line indices 0..3 go past the three fills and two lines declared
          // above.
          m.move(coord(), coord(), pick(0, 4), pick(0, 4), pick(0, 3));
          break;
        case 1:
          m.newStyles({fill(), fill()}, {line()});
          break;
        case 2:
        case 3:
          m.lineTo(coord(), coord());
          break;
        default:
          m.curveTo(coord(), coord(), coord(), coord());
          break;
      }
    }
    if (pick(0, 1)) m.nonZero();
    auto shape = prepareShape(m.shape(), lookup);
    const float huge = pick(0, 1) ? 1e30f : 1e-30f;
    // The four matrices are the pixel scale, a random small rotation or skew with translation, an
    // extreme or vanishing x scale, and the zero matrix.
    Matrix matrices[] = {
        Matrix::scale(0.05f, 0.05f),
        {float(pick(-100, 100)) / 400, float(pick(-100, 100)) / 400, float(pick(-100, 100)) / 400,
         float(pick(-100, 100)) / 400, float(pick(-50, 50)), float(pick(-50, 50))},
        Matrix::scale(huge, 0.05f),
        Matrix::scale(0, 0)};
    ColorTransform cx;
    // Both the multiplier and the offset can be negative or well past 255.
    cx.aMult = int16_t(pick(-300, 300)), cx.rAdd = int16_t(pick(-300, 300));
    r.begin(c.canvas(), Quality(pick(0, 2)), {0, 0, 0, 255});
    if (pick(0, 1)) {
      r.beginMask();
      r.drawShape(*shape, matrices[pick(0, 3)], cx);
      r.endMask();
    }
    for (const Matrix& mx : matrices) r.drawShape(*shape, mx, cx);
    // This is called even when no mask was begun, which exercises an unbalanced pop.
    r.popMask();
    // The result is discarded. The call only has to survive each random shape.
    shapeBounds(*shape);
  }
  // The start has one line style and the end has two. The record lists also differ in length and
  // in edge kinds.
  MorphShape morph;
  morph.startFills = {fill()}, morph.endFills = {fill()};
  morph.startLines = {line()}, morph.endLines = {line(), line()};
  ShapeMaker a, b;
  a.move(0, 0, 1, 0, 1).curveTo(coord(), coord(), coord(), coord()).lineTo(coord(), coord());
  b.move(coord(), coord(), 0, 0).lineTo(coord(), coord());
  morph.startRecords = a.shape().records, morph.endRecords = b.shape().records;
  // The ratios cover both ends and one value between them.
  for (uint16_t ratio : {0, 1000, 65535}) {
    r.begin(c.canvas(), Quality::High, {});
    r.drawShape(*prepareMorph(morph, ratio, lookup), Matrix::scale(0.05f, 0.05f), {});
  }
}

TEST(Hostile, InvalidCanvasIsIgnored) {
  ShapeMaker m;
  m.fills({solidFill(kOpaqueWhite)}).rect(0, 0, 200, 200, 0, 1);
  Renderer r;
  // A default Canvas has no pixels. Every call below must return without drawing or crashing.
  r.begin(Canvas{}, Quality::High, {});
  r.drawShape(*prepareShape(m.shape(), noBitmaps()), Matrix{}, {});
  r.beginMask();
  r.endMask();
  r.popMask();
}

}  // namespace
}  // namespace swf::test
