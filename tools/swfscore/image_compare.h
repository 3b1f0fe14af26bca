// Compares a rendered PNG with the expected one by the corpus's pixel rule: each of R, G, B
// and A is compared on its own; a channel that differs by more than the tolerance is an
// outlier; a check passes when the outliers are at most its maximum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/swfscore/corpus_test.h"

namespace swfscore {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

bool loadPng(const std::string& path, Image& out);
long countOutliers(const Image& a, const Image& b, int tolerance);

struct Verdict {
  bool pass = false;
  std::string detail;  // outliers and the check they failed, or why nothing was compared
};

Verdict compareImages(const Image& actual, const Image& expected, const std::vector<Check>& checks);

// A picture of where two same-size images differ beyond `tolerance`: such pixels red, the
// rest the expected image dimmed to a quarter. Written as PNG; false when it can't be.
bool writeDiffPng(const std::string& path, const Image& actual, const Image& expected, int tolerance);

}  // namespace swfscore
