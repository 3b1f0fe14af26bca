// A corpus test's settings, read from its test.toml by the rules of the corpus README:
// how many ticks to run, at which quality and size, and which images to compare when.
#pragma once

#include <string>
#include <vector>

#include "tools/swfscore/toml_lite.h"

namespace swfscore {

struct Check {
  int tolerance = 0;
  long maxOutliers = 0;
};

struct ImageComparison {
  std::string name;     // NAME.expected.png
  int tick = 0;         // 1-based; 0 when the trigger can't be played (fs_command)
  std::string trigger;  // as written, for reports
  std::vector<Check> checks;
};

struct CorpusTest {
  int ticks = 1;
  std::string quality = "high";
  int width = 0, height = 0;  // viewport; 0: the movie's stage
  bool knownFailure = false;
  std::vector<ImageComparison> images;
};

bool readCorpusTest(const std::string& tomlText, CorpusTest& out, std::string* error);

}  // namespace swfscore
