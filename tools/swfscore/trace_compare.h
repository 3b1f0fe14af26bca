// Trace tests: the movie's trace output against the output.txt Flash Player printed.
#pragma once

#include <string>

namespace swfscore {

struct TraceVerdict {
  bool pass = false;
  std::string detail;  // "N lines", or where the first difference is
};

// Compares line by line; a trailing newline and carriage returns do not count.
TraceVerdict compareTrace(const std::string& actual, const std::string& expected);

}  // namespace swfscore
