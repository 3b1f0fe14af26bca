// Trace output against a test's output.txt, by the corpus rules: exact, or with the
// [approximations] of its test.toml (bare numbers, or numbers captured by patterns, equal
// within epsilon or a relative error).
#pragma once

#include <string>
#include <vector>

#include "tools/swfscore/toml_lite.h"

namespace swfscore {

struct Approximations {
  bool present = false;
  bool bareNumbers = false;
  double epsilon = 0;
  double maxRelative = 0;
  std::vector<std::string> numberPatterns;
};

Approximations readApproximations(const toml_lite::Document& doc);

// Empty when they match; otherwise the first difference, for the report.
std::string compareTrace(const std::string& actual, const std::string& expected, const Approximations& approx);

}  // namespace swfscore
