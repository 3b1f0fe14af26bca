// Morph shapes: geometry and styles blended at the ratio.
#include <gtest/gtest.h>

#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

// A square from (0, 0) to (size, size) px as morph records, traced from the top left.
std::vector<ShapeRecord> squareRecords(int size, bool withStyles) {
  ShapeMaker m;
  if (withStyles)
    m.move(0, 0, 0, 1, 1);
  else
    m.move(0, 0, 0, 0);
  m.lineTo(size * 20, 0)
      .lineTo(size * 20, size * 20)
      .curveTo(size * 10, size * 20, 0, size * 20)
      .lineTo(0, 0);
  std::vector<ShapeRecord> records = m.shape().records;
  if (!withStyles) records[0].hasFill0 = records[0].hasFill1 = records[0].hasLine = false;
  return records;
}

MorphShape growingSquare() {
  MorphShape m;
  m.startFills = {solidFill({255, 0, 0, 255})};
  m.endFills = {solidFill({0, 0, 255, 255})};
  m.startLines = {solidLine(20, {0, 255, 0, 255})};
  m.endLines = {solidLine(60, {0, 255, 0, 255})};
  m.startRecords = squareRecords(4, true);
  m.endRecords = squareRecords(12, false);
  // The end's bottom edge is a straight line where the start has a curve: it pairs anyway.
  m.endRecords[3].type = ShapeRecord::Type::Straight;
  m.endRecords[3].dx = -12 * 20, m.endRecords[3].dy = 0;
  return m;
}

TEST(Morph, BlendsGeometryAndStylesAtTheRatio) {
  struct Case {
    uint16_t ratio;
    int size;
    uint32_t fill;
  } cases[] = {{0, 4, 0xffff0000u}, {32768, 8, 0xff7f0080u}, {65535, 12, 0xff0000ffu}};
  for (const Case& k : cases) {
    auto s = prepareMorph(growingSquare(), k.ratio, noBitmaps());
    Rect b = shapeBounds(*s);
    EXPECT_NEAR(b.xmax, k.size * 20 + 20, 12) << k.ratio;  // strokes included
    TestCanvas c(20, 20);
    draw(c, *s);
    EXPECT_EQ(c.at(k.size / 2, k.size / 2 - 1), k.fill) << k.ratio;
    EXPECT_GE((c.at(k.size, k.size / 2) >> 8) & 255, 128u) << k.ratio;  // the line
    EXPECT_EQ(c.at(k.size + 3, k.size / 2), kBlack) << k.ratio;
  }
}

TEST(Morph, BlendsGradientStopsAndMatrices) {
  // Black to white over x = 8..16 becomes white to black over x = 12..20.
  FillStyle start, end;
  start.kind = end.kind = FillKind::Linear;
  start.matrix = {8.0f * 20 / 32768, 0, 0, 1, 12 * 20, 0};
  end.matrix = {8.0f * 20 / 32768, 0, 0, 1, 16 * 20, 0};
  start.gradient.stops = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  end.gradient.stops = {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}};
  MorphShape m;
  m.startFills = {start};
  m.endFills = {end};
  m.startRecords = squareRecords(24, true);
  m.endRecords = squareRecords(24, false);
  m.startRecords[0].line = 0;
  TestCanvas c(24, 4);
  draw(c, *prepareMorph(m, 0, noBitmaps()));
  EXPECT_EQ(c.at(7, 1) & 255, 0u);     // black before the gradient square
  EXPECT_EQ(c.at(16, 1) & 255, 255u);  // white after it
  draw(c, *prepareMorph(m, 65535, noBitmaps()));
  EXPECT_EQ(c.at(11, 1) & 255, 255u);
  EXPECT_EQ(c.at(20, 1) & 255, 0u);
  draw(c, *prepareMorph(m, 32768, noBitmaps()));
  for (int x : {1, 12, 22}) EXPECT_NEAR(int(c.at(x, 1) & 255), 128, 2) << x;  // grey throughout
}

TEST(Morph, MismatchedRecordListsStopCleanly) {
  MorphShape m = growingSquare();
  m.endRecords.resize(2);
  auto s = prepareMorph(m, 30000, noBitmaps());
  TestCanvas c(20, 20);
  draw(c, *s);  // the unmatched edges are left out; nothing crashes
  m.endFills.clear();
  s = prepareMorph(m, 30000, noBitmaps());
  draw(c, *s);
}

}  // namespace
}  // namespace swf::test
