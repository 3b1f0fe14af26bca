#include "tools/swfscore/trace_compare.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace swfscore {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// The double-quoted strings of a TOML array kept as text.
std::vector<std::string> stringsOf(const std::string& array) {
  std::vector<std::string> out;
  for (size_t i = 0; i < array.size(); ++i) {
    if (array[i] != '"') continue;
    std::string s;
    for (++i; i < array.size() && array[i] != '"'; ++i) {
      if (array[i] == '\\' && i + 1 < array.size()) ++i;
      s += array[i];
    }
    out.push_back(s);
  }
  return out;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  if (s == "NaN") out = NAN;
  return s == "NaN" || (end && *end == 0);
}

bool close(double a, double e, const Approximations& ap) {
  if (std::isnan(a) && std::isnan(e)) return true;
  if (a == e) return true;
  double diff = std::fabs(a - e);
  if (ap.epsilon > 0 && diff <= ap.epsilon) return true;
  if (ap.maxRelative > 0 && diff <= ap.maxRelative * std::max(std::fabs(a), std::fabs(e))) return true;
  return false;
}

bool lineMatches(const std::string& a, const std::string& e, const Approximations& ap) {
  if (a == e) return true;
  if (!ap.present) return false;
  double x, y;
  if (ap.bareNumbers && parseNumber(a, x) && parseNumber(e, y)) return close(x, y, ap);
  for (const auto& pat : ap.numberPatterns) {
    std::regex re;
    try {
      re = std::regex(pat);
    } catch (const std::regex_error&) {
      continue;
    }
    std::smatch ma, me;
    if (!std::regex_search(a, ma, re) || !std::regex_search(e, me, re) || ma.size() != me.size()) continue;
    bool ok = ma.prefix() == me.prefix() && ma.suffix() == me.suffix();
    for (size_t g = 1; ok && g < ma.size(); ++g)
      ok = parseNumber(ma[g].str(), x) && parseNumber(me[g].str(), y) && close(x, y, ap);
    if (ok) return true;
  }
  return false;
}

}  // namespace

Approximations readApproximations(const toml_lite::Document& doc) {
  Approximations ap;
  for (const auto& [path, value] : doc) {
    if (path.size() != 2 || path[0] != "approximations") continue;
    ap.present = true;
    if (path[1] == "bare_numbers")
      ap.bareNumbers = value == "true";
    else if (path[1] == "epsilon")
      ap.epsilon = std::strtod(value.c_str(), nullptr);
    else if (path[1] == "max_relative")
      ap.maxRelative = std::strtod(value.c_str(), nullptr);
    else if (path[1] == "number_patterns")
      ap.numberPatterns = stringsOf(value);
  }
  return ap;
}

std::string compareTrace(const std::string& actual, const std::string& expected, const Approximations& ap) {
  std::vector<std::string> a = lines(actual), e = lines(expected);
  size_t n = std::max(a.size(), e.size());
  for (size_t i = 0; i < n; ++i) {
    if (i >= a.size()) return "line " + std::to_string(i + 1) + ": missing, expected \"" + e[i].substr(0, 60) + "\"";
    if (i >= e.size()) return "line " + std::to_string(i + 1) + ": extra \"" + a[i].substr(0, 60) + "\"";
    if (!lineMatches(a[i], e[i], ap))
      return "line " + std::to_string(i + 1) + ": \"" + a[i].substr(0, 60) + "\" expected \"" + e[i].substr(0, 60) +
             "\"";
  }
  return {};
}

}  // namespace swfscore
