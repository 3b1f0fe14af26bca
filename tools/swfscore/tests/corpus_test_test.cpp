// The test.toml subset and the pixel rule the scorer applies.
#include <gtest/gtest.h>

#include "tools/swfscore/corpus_test.h"
#include "tools/swfscore/image_compare.h"

namespace swfscore {
namespace {

TEST(CorpusTest, ReadsEveryFormOfSettings) {
  const char* toml = R"(# a comment
num_frames = 30
known_failure = true

image_comparisons."output.01".trigger = 2
image_comparisons."output.01".tolerance = 3

[image_comparisons.last]
max_outliers = 7

[[image_comparisons.checked.checks]]
tolerance = 0
max_outliers = 40000

[[image_comparisons.checked.checks]]
tolerance = 64   # trailing comment
max_outliers = 0

[[image_comparisons.checked.checks]]
filter = "windows"
tolerance = 200

[image_comparisons.signal]
trigger = "fs_command"

[player_options]
with_renderer = { optional = false, quality = "low" }
viewport_dimensions = { width = 400, height = 300, scale_factor = 1.0 }
optimizations = {
    fold_constants = false
}
)";
  CorpusTest t;
  std::string error;
  ASSERT_TRUE(readCorpusTest(toml, t, &error)) << error;
  EXPECT_EQ(t.ticks, 30);
  EXPECT_EQ(t.quality, "low");
  EXPECT_EQ(t.width, 400);
  EXPECT_EQ(t.height, 300);
  EXPECT_TRUE(t.knownFailure);
  ASSERT_EQ(t.images.size(), 4u);  // by name: checked, last, output.01, signal
  EXPECT_EQ(t.images[0].name, "checked");
  ASSERT_EQ(t.images[0].checks.size(), 2u);  // the Windows-only check is ignored
  EXPECT_EQ(t.images[0].checks[1].tolerance, 64);
  EXPECT_EQ(t.images[1].tick, 30);
  EXPECT_EQ(t.images[1].checks[0].maxOutliers, 7);
  EXPECT_EQ(t.images[2].name, "output.01");
  EXPECT_EQ(t.images[2].tick, 2);
  EXPECT_EQ(t.images[2].checks[0].tolerance, 3);
  EXPECT_EQ(t.images[3].tick, 0);  // fs_command can't be played
}

TEST(CorpusTest, RejectsUnreadableLinesWithTheLineNumber) {
  CorpusTest t;
  std::string error;
  EXPECT_FALSE(readCorpusTest("num_ticks = 1\n[broken\n", t, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(ImageCompare, CountsChannelOutliersAgainstEveryCheck) {
  Image a{2, 1, {10, 20, 30, 255, 0, 0, 0, 255}};
  Image b{2, 1, {12, 20, 40, 255, 0, 0, 0, 250}};
  EXPECT_EQ(countOutliers(a, b, 0), 3);
  EXPECT_EQ(countOutliers(a, b, 5), 1);
  EXPECT_TRUE(compareImages(a, b, {{0, 3}, {5, 1}}).pass);
  EXPECT_FALSE(compareImages(a, b, {{0, 3}, {9, 0}}).pass);
  Image small{1, 1, {0, 0, 0, 0}};
  EXPECT_FALSE(compareImages(a, small, {{255, 100}}).pass);
}

}  // namespace
}  // namespace swfscore
