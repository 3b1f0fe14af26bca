// Masks: coverage layers that limit drawing, nested and bounded.
#include <gtest/gtest.h>

#include "swf/render/tests/shape_maker.h"

namespace swf::test {
namespace {

const Matrix kPx = Matrix::scale(0.05f, 0.05f);

std::shared_ptr<const PreparedShape> square(int x0, int y0, int x1, int y1, Rgba c) {
  ShapeMaker m;
  m.fills({solidFill(c)}).rect(x0 * 20, y0 * 20, x1 * 20, y1 * 20, 0, 1);
  return prepareShape(m.shape(), noBitmaps());
}

struct MaskTest : ::testing::Test {
  TestCanvas c{20, 20};
  Renderer r;
  std::shared_ptr<const PreparedShape> cover = square(0, 0, 20, 20, {255, 255, 255, 255});
  void SetUp() override { r.begin(c.canvas(), Quality::High, {0, 0, 0, 255}); }
  // Rows of the canvas as '#' (white), '.' (black) and '+' (anything else) along y.
  std::string column(int x) const {
    std::string s;
    for (int y = 0; y < c.height; ++y)
      s += c.at(x, y) == kWhite ? '#' : c.at(x, y) == kBlack ? '.' : '+';
    return s;
  }
};

TEST_F(MaskTest, LimitsDrawingUntilPopped) {
  r.beginMask();
  r.drawShape(*square(5, 5, 15, 15, {255, 0, 0, 0}), kPx,
              {});  // a mask's colour and alpha don't matter
  r.endMask();
  EXPECT_EQ(c.at(10, 10), kBlack);  // mask shapes themselves are not drawn
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(column(10), ".....##########.....");
  EXPECT_EQ(column(2), "....................");
  r.popMask();
  r.drawShape(*square(0, 0, 2, 20, {255, 255, 255, 255}), kPx, {});
  EXPECT_EQ(column(1), "####################");
}

TEST_F(MaskTest, NestedMasksIntersect) {
  r.beginMask();
  r.drawShape(*square(0, 0, 20, 10, {}), kPx, {});
  r.endMask();
  r.beginMask();
  r.drawShape(*square(0, 5, 20, 15, {}), kPx, {});
  r.endMask();
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(column(3), ".....#####..........");
  r.popMask();
  r.drawShape(*square(10, 0, 20, 20, {255, 255, 255, 255}), kPx, {});
  EXPECT_EQ(column(12), "##########..........");
  r.popMask();
}

TEST_F(MaskTest, PartialCoverageScalesWhatShows) {
  r.beginMask();
  ShapeMaker m;
  m.fills({solidFill({})}).rect(0, 0, 400, 110, 0, 1);  // bottom edge at y = 5.5
  r.drawShape(*prepareShape(m.shape(), noBitmaps()), kPx, {});
  r.endMask();
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(c.at(3, 5), 0xff808080u);
  EXPECT_EQ(c.at(3, 4), kWhite);
}

TEST_F(MaskTest, DepthIsBoundedAndUnbalancedCallsAreHarmless) {
  for (int i = 0; i < 40; ++i) {
    r.beginMask();
    r.drawShape(*square(0, 0, 20, 20 - i / 4, {}), kPx, {});
    r.endMask();
  }
  r.drawShape(*cover, kPx, {});
  // The 16 masks within the bound apply (the last ends at row 17); those past it are ignored.
  EXPECT_EQ(column(4), "#################...");
  for (int i = 0; i < 50; ++i) r.popMask();
  r.endMask();
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(column(4), "####################");
  // Absurd nesting stays balanced: the masks past the stack's bound are only counted.
  for (int i = 0; i < 5000; ++i) r.beginMask(), r.endMask();
  for (int i = 0; i < 5000; ++i) r.popMask();
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(column(4), "####################");
  // A new frame starts with no mask even if the last one left some pushed.
  r.beginMask();
  r.begin(c.canvas(), Quality::High, {0, 0, 0, 255});
  r.drawShape(*cover, kPx, {});
  EXPECT_EQ(column(4), "####################");
}

}  // namespace
}  // namespace swf::test
