// Number conversions with the player's exact text.
#include "swf/avm2/value.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace swf::avm2 {

Str makeStr(std::string s) { return std::make_shared<const std::string>(std::move(s)); }

namespace {

// The shortest digits that read back as d, and the decimal exponent n such that
// d = 0.digits * 10^n.
void shortestDigits(double d, std::string& digits, int& n) {
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  // buf is "d.ddde[+-]xx"
  digits.clear();
  const char* c = buf;
  for (; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') digits += *c;
  n = std::atoi(c + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string numberToString(double d) {
  if (std::isnan(d)) return "NaN";
  if (d == 0) return "0";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d < 0) return "-" + numberToString(-d);
  if (d < 2147483648.0 && double(int64_t(d)) == d) return std::to_string(int64_t(d));
  std::string digits;
  int n = 0;
  shortestDigits(d, digits, n);
  int k = int(digits.size());
  if (k <= n && n <= 21) return digits + std::string(size_t(n - k), '0');
  if (0 < n && n <= 21) return digits.substr(0, size_t(n)) + "." + digits.substr(size_t(n));
  if (-6 < n && n <= 0) return "0." + std::string(size_t(-n), '0') + digits;
  // In exponent form the player prints at most 15 significant digits, cut, not rounded.
  if (k > 15) {
    digits.resize(15);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    k = int(digits.size());
  }
  std::string e = (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
  if (k == 1) return digits + "e" + e;
  return digits.substr(0, 1) + "." + digits.substr(1) + "e" + e;
}

std::string numberToRadix(double d, int radix) {
  if (radix == 10 || std::isnan(d) || std::isinf(d)) return numberToString(d);
  bool neg = d < 0;
  d = std::fabs(d);
  double ip = std::floor(d);
  std::string s;
  const char* digitChars = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (ip == 0) s = "0";
  while (ip >= 1 && s.size() < 1100) {
    double q = std::floor(ip / radix);
    int r = int(ip - q * radix);
    s.insert(s.begin(), digitChars[r < 0 ? 0 : r % radix]);
    ip = q;
  }
  double frac = d - std::floor(d);
  if (frac > 0) {
    s += '.';
    for (int i = 0; i < 20 && frac > 0; ++i) {
      frac *= radix;
      int digit = int(frac);
      s += digitChars[digit];
      frac -= digit;
    }
  }
  return neg ? "-" + s : s;
}

double stringToNumber(const std::string& in) {
  size_t a = 0, b = in.size();
  auto space = [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0; };
  while (a < b && space(static_cast<unsigned char>(in[a]))) ++a;
  while (b > a && space(static_cast<unsigned char>(in[b - 1]))) --b;
  std::string s = in.substr(a, b - a);
  if (s.empty()) return 0;
  size_t sign = s[0] == '-' || s[0] == '+' ? 1 : 0;
  if (s.size() > sign + 2 && s[sign] == '0' && (s[sign + 1] == 'x' || s[sign + 1] == 'X')) {
    double v = 0;
    for (size_t i = sign + 2; i < s.size(); ++i) {
      char c = s[i];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return std::nan("");
      v = v * 16 + digit;
    }
    return s[0] == '-' ? -v : v;
  }
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  if (s.compare(i, std::string::npos, "Infinity") == 0) return s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  bool digits = false;
  size_t j = i;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  }
  if (!digits) return std::nan("");
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    size_t e = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    if (k == e) return std::nan("");
    j = k;
  }
  if (j != s.size()) return std::nan("");
  return std::strtod(s.c_str(), nullptr);
}

int32_t toInt32(double d) { return int32_t(toUint32(d)); }

uint32_t toUint32(double d) {
  if (std::isnan(d) || std::isinf(d)) return 0;
  if (d >= 0 && d < 4294967296.0) return uint32_t(d);
  double t = std::trunc(d);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return uint32_t(m);
}

}  // namespace swf::avm2
