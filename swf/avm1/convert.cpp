#include "swf/avm1/convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "swf/movie/timeline.h"

namespace swf::avm1 {

std::string propertyKey(const std::string& name, int version) {
  if (version >= 7) return name;
  std::string k = name;
  for (char& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

// 15 significant digits; positional notation for exponents from -5 to 14, otherwise
// d.ddde+N with the exponent's sign always written and no leading zeros.
std::string numberToString(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n == 0) return "0";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.14e", n);  // d.dddddddddddddde+XX
  if (std::isinf(std::strtod(digits, nullptr))) {
    // Rounded up past the largest number: the player keeps the digits below it instead
    // (Number.MAX_VALUE is 1.79769313486231e+308).
    std::snprintf(digits, sizeof digits, "%.16e", n);
    char* e16 = std::strchr(digits, 'e');
    std::memmove(digits + (n < 0 ? 17 : 16), e16, std::strlen(e16) + 1);
  }
  char* e = std::strchr(digits, 'e');
  int exp = std::atoi(e + 1);
  *e = 0;
  std::string mant;
  bool neg = digits[0] == '-';
  for (const char* p = digits + (neg ? 1 : 0); *p; ++p)
    if (*p != '.') mant += *p;
  while (mant.size() > 1 && mant.back() == '0') mant.pop_back();
  std::string out = neg ? "-" : "";
  if (exp >= 15 || exp < -5) {
    out += mant[0];
    if (mant.size() > 1) out += "." + mant.substr(1);
    out += exp < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exp));
    return out;
  }
  if (exp < 0) {
    out += "0." + std::string(size_t(-exp - 1), '0') + mant;
    return out;
  }
  if (mant.size() <= size_t(exp) + 1) {
    out += mant + std::string(size_t(exp) + 1 - mant.size(), '0');
    return out;
  }
  out += mant.substr(0, size_t(exp) + 1) + "." + mant.substr(size_t(exp) + 1);
  return out;
}

std::string numberToRadix(double n, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return numberToString(n);
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  int32_t i = toInt32(n);
  bool neg = i < 0;
  uint32_t u = neg ? uint32_t(-int64_t(i)) : uint32_t(i);
  std::string s;
  do {
    int d = int(u % uint32_t(radix));
    s.insert(s.begin(), char(d < 10 ? '0' + d : 'a' + d - 10));
    u /= uint32_t(radix);
  } while (u);
  return neg ? "-" + s : s;
}

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// Leading whitespace is skipped, trailing is not; from SWF 6, "0x" is hexadecimal and a
// leading 0 followed by octal digits is octal, both wrapping to 32 bits.
double stringToNumber(const std::string& str, int version) {
  if (version < 5) {
    // SWF 4 reads the number the string starts with, and 0 when there is none.
    const char* p = str.c_str();
    char* end = nullptr;
    double v = std::strtod(p, &end);
    bool hexOrWord = std::strpbrk(std::string(p, size_t(end - p)).c_str(), "xXnNiI") != nullptr;
    return end == p || hexOrWord ? 0 : v;
  }
  size_t a = 0;
  while (a < str.size() && isSpace(str[a])) ++a;
  std::string s = str.substr(a);
  if (s.empty()) return version >= 5 ? NAN : 0;
  // Hex and octal forms count only at the very start: " 0x2" and "-0x2" are NaN, " 077"
  // is 77.
  bool leadingSpace = a > 0;
  if (version >= 6) {
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    bool neg = s[0] == '-';
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      if (leadingSpace || i > 0) return NAN;
      uint32_t v = 0;
      size_t k = i + 2;
      // The player also takes a sign after the prefix ("0x-10" is -16).
      if (s[k] == '-' || s[k] == '+') neg = (s[k++] == '-') != neg;
      if (k == s.size()) return NAN;
      for (; k < s.size(); ++k) {
        int c = std::tolower(static_cast<unsigned char>(s[k]));
        int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return NAN;
        v = v * 16 + uint32_t(d);
      }
      double r = double(int32_t(v));
      return neg ? -r : r;
    }
    // Octal as hexadecimal, wrapping to 32 bits; only with no blank before it (" 010" is 10).
    if (!leadingSpace && s.size() > i + 1 && s[i] == '0' && s.find_first_not_of("01234567", i) == std::string::npos) {
      uint32_t v = 0;
      for (size_t k = i; k < s.size(); ++k) v = v * 8 + uint32_t(s[k] - '0');
      double r = double(int32_t(v));
      return neg ? -r : r;
    }
  }
  // Only digits, one point, an exponent and a leading sign.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      break;
  }
  if (!digits) return NAN;
  size_t mantissaEnd = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // An exponent without digits ("2e", "-56e+") leaves the number as it was.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    for (; j < s.size(); ++j)
      if (!std::isdigit(static_cast<unsigned char>(s[j]))) return NAN;
    i = s.size();
  }
  if (i != s.size()) return NAN;
  const char* exponent = s.c_str() + mantissaEnd;
  bool exponentDigits = std::strpbrk(exponent, "0123456789") != nullptr;
  return std::strtod((exponentDigits ? s : s.substr(0, mantissaEnd)).c_str(), nullptr);
}

bool toBooleanPrimitive(const Value& v, int version) {
  switch (v.type) {
    case Type::Undefined:
    case Type::Null:
      return false;
    case Type::Boolean:
      return v.b;
    case Type::Number:
      return !std::isnan(v.n) && v.n != 0;
    case Type::String:
      if (version >= 7) return !v.s.empty();
      {
        double d = stringToNumber(v.s, version);
        return !std::isnan(d) && d != 0;
      }
    case Type::Object:
      return true;
  }
  return false;
}

namespace {

// The code point at s[i] (advancing i); bytes that start no sequence stand for themselves.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  uint32_t c = byte(i);
  size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (n == 1 || i + n > s.size()) {
    ++i;
    return c;
  }
  uint32_t cp = c & (0xFFu >> (n + 1));
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  i += n;
  if (cp >= 0xD800 && cp < 0xDC00 && i + 3 <= s.size() && byte(i) == 0xED && byte(i + 1) >= 0xB0) {
    uint32_t low = 0xD000u | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    i += 3;
    return 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  return cp;
}

}  // namespace

int compareStrings(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    uint32_t x = nextCodePoint(a, i), y = nextCodePoint(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

double toInteger(double n) {
  if (std::isnan(n)) return 0;
  if (std::isinf(n)) return n;
  return std::trunc(n);
}

uint32_t toUint32(double n) {
  if (std::isnan(n) || std::isinf(n)) return 0;
  double t = std::fmod(std::trunc(n), 4294967296.0);
  if (t < 0) t += 4294967296.0;
  return uint32_t(t);
}

int32_t toInt32(double n) { return int32_t(toUint32(n)); }

const char* typeOf(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
      return "undefined";
    case Type::Null:
      return "null";
    case Type::Boolean:
      return "boolean";
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Object:
      if (v.o->kind == Kind::Function) return "function";
      if (v.o->kind == Kind::Clip) {
        // Buttons share the clips' script objects but are plain objects to typeof.
        Timeline* t = v.o->clip ? v.o->clip->timeline : nullptr;
        return t && t->self && t->self->kind == CharacterKind::Button ? "object" : "movieclip";
      }
      return "object";
  }
  return "undefined";
}

}  // namespace swf::avm1
