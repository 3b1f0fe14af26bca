#include "tools/swfscore/trace_compare.h"

#include <sstream>
#include <vector>

namespace swfscore {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::string clip(const std::string& s) { return s.size() > 60 ? s.substr(0, 60) + "..." : s; }

}  // namespace

TraceVerdict compareTrace(const std::string& actual, const std::string& expected) {
  std::vector<std::string> a = lines(actual), e = lines(expected);
  for (size_t i = 0; i < a.size() || i < e.size(); ++i) {
    if (i < a.size() && i < e.size() && a[i] == e[i]) continue;
    std::string got = i < a.size() ? "\"" + clip(a[i]) + "\"" : "end";
    std::string want = i < e.size() ? "\"" + clip(e[i]) + "\"" : "end";
    return {false, "line " + std::to_string(i + 1) + ": " + got + " != " + want};
  }
  return {true, std::to_string(e.size()) + " lines"};
}

}  // namespace swfscore
