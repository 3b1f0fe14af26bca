// Conversions between AVM1 values as Flash Player does them, by the movie's SWF version:
// undefined is "" before SWF 7 and "undefined" from 7; undefined and null are 0 as numbers
// before 7 and NaN from 7; numbers print with 15 significant digits.
#pragma once

#include <string>

#include "swf/avm1/value.h"

namespace swf::avm1 {

std::string numberToString(double n);
// Radix 2..36, integers only, as Number.prototype.toString(radix).
std::string numberToRadix(double n, int radix);
// The whole string as a number: decimal, hex (0x), whitespace around; NaN otherwise.
double stringToNumber(const std::string& s, int version);
bool toBooleanPrimitive(const Value& v, int version);
int32_t toInt32(double n);
// A number as a frame or similar count: NaN is 0, the rest clamped to +-2^30 so that
// converting (and adding a few) stays defined.
inline int clampToInt(double n) {
  if (!(n == n)) return 0;
  if (n > double(1 << 30)) return 1 << 30;
  if (n < -double(1 << 30)) return -(1 << 30);
  return int(n);
}
uint32_t toUint32(double n);
double toInteger(double n);
const char* typeOf(const Value& v);
// Orders two strings by code point, as the player's < does: a surrogate pair written as two
// three-byte sequences (as SWF strings may hold them) counts as the one character it stands for.
int compareStrings(const std::string& a, const std::string& b);

}  // namespace swf::avm1
