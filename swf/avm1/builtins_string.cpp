// String: methods index by UTF-16 code unit, as the player's strings are (they are UTF-8
// inside and decoded where indices matter); a character beyond the BMP counts as two.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

using Chars = std::u16string;

// Turns the UTF-8 bytes into UTF-16 units: a lead byte from 0xF0 takes three continuation bytes,
// from 0xE0 two and from 0xC0 one, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
Chars decode(const std::string& s) {
  Chars out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the string is read as its lone lead byte; when extra is 0
    // the test can never hold.
    if (i + size_t(extra) >= s.size() + (extra ? 0 : 1)) extra = 0;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((n & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // A lead byte not followed by continuation bytes stands for itself as one unit, and decoding
    // resumes at the next byte.
    if (!ok) {
      cp = c;
      extra = 0;
    }
    // Code points past the BMP split into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD800 +
    // 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += size_t(extra) + 1;
  }
  return out;
}

// Pairs of surrogates join; a lone one becomes U+FFFD.
std::string encode(const Chars& units) {
  std::u32string cs;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    // Joins a high unit followed by a low one, so D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cs.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      cs.push_back(0xFFFD);
    } else {
      cs.push_back(u);
    }
  }
  std::string s;
  for (char32_t c : cs) {
    // Writes each code point as one to four UTF-8 bytes, chosen by its range.
    if (c < 0x80)
      s += char(c);
    else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18));
      s += char(0x80 | ((c >> 12) & 0x3F));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// The string value of `this`: a String wrapper gives its primitive, so its own toString is not
// called.
std::string self(Machine& m, const Value& t) {
  if (t.isObject() && t.o->kind == Kind::String) return m.toString(t.o->primitive);
  return m.toString(t);
}

// String(x) called as a function answers a primitive, "" when given nothing.
Value stringCall(Machine& m, Object*, const Value&, Args& a) {
  return Value(a.empty() ? std::string() : m.toString(a[0]));
}

Value stringConstruct(Machine& m, Object*, const Value&, Args& a) {
  Object* o = m.makeObject(Kind::String, m.stringProto);
  o->primitive = Value(a.empty() ? std::string() : m.toString(a[0]));
  // length counts UTF-16 units and is fixed when the wrapper is made, so "😀" has length 2.
  m.defineOwn(o, "length", Value(double(decode(o->primitive.s).size())), DontEnum | DontDelete);
  return Value(o);
}

// An object that wraps no string has no string value here (undefined): asking its own
// toString again would never end.
Value toStringM(Machine& m, Object*, const Value& t, Args&) {
  if (t.isObject() && t.o->kind != Kind::String) return Value();
  return Value(self(m, t));
}

Value charAt(Machine& m, Object*, const Value& t, Args& a) {
  Chars s = decode(self(m, t));
  double i = toInt32(m.toNumber(arg(a, 0)));
  // The index is wrapped to 32 bits; outside 0..length-1 the answer is "". Half of a surrogate
  // pair comes back as U+FFFD.
  if (i < 0 || i >= double(s.size())) return Value("");
  return Value(encode(Chars(1, s[size_t(i)])));
}

Value charCodeAt(Machine& m, Object*, const Value& t, Args& a) {
  Chars s = decode(self(m, t));
  double i = toInt32(m.toNumber(arg(a, 0)));
  // Answers the raw unit, so a surrogate half such as 0xD83D is returned as its number.
  if (i < 0 || i >= double(s.size())) return Value(NAN);
  return Value(double(s[size_t(i)]));
}

Value concatS(Machine& m, Object*, const Value& t, Args& a) {
  std::string s = self(m, t);
  // Appends bytes directly; joining needs no decoding.
  for (auto& v : a) s += m.toString(v);
  return Value(s);
}

// The searching and cutting methods answer undefined when called with no argument at all,
// and wrap their indices to 32 bits as the player's integer conversion does.
Value indexOf(Machine& m, Object*, const Value& t, Args& a) {
  if (a.empty()) return Value();
  Chars s = decode(self(m, t)), n = decode(m.toString(arg(a, 0)));
  double from = a.size() > 1 ? toInt32(m.toNumber(a[1])) : 0;
  // A negative start counts as 0; a start past the end answers -1 even for an empty needle
  // ("abc".indexOf("", 3) is 3, from 4 it is -1).
  if (from < 0) from = 0;
  if (from > double(s.size())) return Value(-1.0);
  size_t p = s.find(n, size_t(from));
  return Value(p == Chars::npos ? -1.0 : double(p));
}

Value lastIndexOf(Machine& m, Object*, const Value& t, Args& a) {
  if (a.empty()) return Value();
  Chars s = decode(self(m, t)), n = decode(m.toString(arg(a, 0)));
  // A start that is missing or undefined searches back from the very end; a negative one finds
  // nothing.
  double from = a.size() > 1 && !a[1].isUndefined() ? toInt32(m.toNumber(a[1])) : double(s.size());
  if (from < 0) return Value(-1.0);
  size_t p = s.rfind(n, size_t(std::min(from, double(s.size()))));
  return Value(p == Chars::npos ? -1.0 : double(p));
}

Value sliceS(Machine& m, Object*, const Value& t, Args& a) {
  if (a.empty()) return Value();
  Chars s = decode(self(m, t));
  double len = double(s.size());
  // Negative indices count from the end, then clamp to 0..length: "hello".slice(-3) gives b = 2, e
  // = 5, "llo".
  auto idx = [&](const Value& v, double fb) {
    if (v.isUndefined()) return fb;
    double d = toInt32(m.toNumber(v));
    if (d < 0) d += len;
    return std::max(0.0, std::min(len, d));
  };
  double b = idx(arg(a, 0), 0), e = idx(arg(a, 1), len);
  if (e <= b) return Value("");
  return Value(encode(s.substr(size_t(b), size_t(e - b))));
}

Value substring(Machine& m, Object*, const Value& t, Args& a) {
  if (a.empty()) return Value();
  Chars s = decode(self(m, t));
  double len = double(s.size());
  auto idx = [&](const Value& v, double fb) {
    if (v.isUndefined()) return fb;
    double d = toInt32(m.toNumber(v));
    // Unlike slice, negatives clamp to 0, and reversed ends swap below: "hello".substring(4, 1) is
    // "ell".
    return std::max(0.0, std::min(len, d));
  };
  double b = idx(arg(a, 0), 0), e = idx(arg(a, 1), len);
  if (e < b) std::swap(b, e);
  return Value(encode(s.substr(size_t(b), size_t(e - b))));
}

Value substr(Machine& m, Object*, const Value& t, Args& a) {
  if (a.empty()) return Value();
  Chars s = decode(self(m, t));
  double len = double(s.size());
  double b = toInt32(m.toNumber(arg(a, 0)));
  // A negative start counts from the end, clamped at 0; a start past the end becomes the length,
  // leaving nothing.
  if (b < 0) b = std::max(0.0, b + len);
  b = std::min(b, len);
  double n = a.size() > 1 && !a[1].isUndefined() ? toInt32(m.toNumber(a[1])) : len - b;
  // A negative count counts back from the whole string's length, and the player answers
  // nothing when that reaches its end.
  if (n < 0) {
    // "hello".substr(1, -2): n = 3 and 1 + 3 < 5, so "ell"; substr(2, -2) reaches 5 and answers
    // "".
    n += len;
    if (n <= 0 || b + n >= len) return Value("");
  }
  n = std::min(n, len - b);
  return Value(encode(s.substr(size_t(b), size_t(n))));
}

Value split(Machine& m, Object*, const Value& t, Args& a) {
  std::string s = self(m, t);
  Object* out = m.newArray();
  // With no separator, or an undefined one, the whole string is the only element.
  if (a.empty() || a[0].isUndefined()) {
    out->elems.push_back(Value(s));
    return Value(out);
  }
  std::string sep = m.toString(a[0]);
  // The default limit is 2^32 - 1; a limit of 0 leaves the array empty.
  double limit = a.size() > 1 && !a[1].isUndefined() ? m.toNumber(a[1]) : 4294967295.0;
  if (sep.empty()) {
    if (m.version() < 6) {
      out->elems.push_back(Value(s));
      return Value(out);
    }
    // From SWF 6 an empty separator gives one element per UTF-16 unit, stopping at the limit; each
    // half of a surrogate pair becomes U+FFFD.
    for (char16_t c : decode(s)) {
      if (double(out->elems.size()) >= limit) break;
      out->elems.push_back(Value(encode(Chars(1, c))));
    }
    return Value(out);
  }
  if (s.empty()) {  // whatever the limit, an empty string splits into itself
    out->elems.push_back(Value(s));
    return Value(out);
  }
  size_t i = 0;
  // Searches the UTF-8 bytes: "a,b,c".split(",", 2) gives ["a", "b"]. kMaxArrayLength also ends
  // the loop.
  while (double(out->elems.size()) < limit) {
    size_t j = s.find(sep, i);
    out->elems.push_back(Value(s.substr(i, j == std::string::npos ? std::string::npos : j - i)));
    if (j == std::string::npos || out->elems.size() >= kMaxArrayLength) break;
    i = j + sep.size();
  }
  return Value(out);
}

// Case pairs beyond ASCII: Latin-1, Latin Extended-A, Greek and Cyrillic letters, the
// scripts whose case the player maps (SWF 6 and later; SWF 5 maps ASCII only).
// Latin Extended-A pairs its letters as upper then lower, starting on an even code in
// two runs and on an odd one in the other two; -1: not a cased letter there.
int extendedAUpperParity(char16_t c) {
  // Parity 0: the upper letter sits on the even code, as 0x100 upper and 0x101 lower.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return 0;
  // Parity 1: the upper letter sits on the odd code, as 0x139 upper and 0x13A lower.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return 1;
  return -1;
}

char16_t upperOf(char16_t c) {
  if (c < 0x80) return char16_t(std::toupper(int(c)));
  // Latin-1 (without 0xF7), Greek (without final sigma) and basic Cyrillic lower letters sit 0x20
  // above their capitals.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
    return char16_t(c - 0x20);
  if (c == 0xFF) return 0x178;
  // Final sigma has no capital of its own and maps to the ordinary capital sigma.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
  int parity = extendedAUpperParity(c);
  // 0x101 has parity 0 and is odd, so it is the lower letter and maps to 0x100; any other code
  // comes back as given.
  return parity >= 0 && (c & 1) != parity ? char16_t(c - 1) : c;
}

char16_t lowerOf(char16_t c) {
  if (c < 0x80) return char16_t(std::tolower(int(c)));
  // Mirrors upperOf, leaving out 0xD7 and the unused Greek code 0x3A2.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
    return char16_t(c + 0x20);
  if (c == 0x178) return 0xFF;
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
  int parity = extendedAUpperParity(c);
  // 0x139 has parity 1 and is odd, so it is the capital and maps to 0x13A.
  return parity >= 0 && (c & 1) == parity ? char16_t(c + 1) : c;
}

template <char16_t (*Map)(char16_t)>
Value changeCase(Machine& m, Object*, const Value& t, Args&) {
  Chars s = decode(self(m, t));
  for (auto& c : s)
    if (c < 0x80 || m.version() >= 6) c = Map(c);
  return Value(encode(s));
}

Value fromCharCode(Machine& m, Object*, const Value&, Args& a) {
  Chars s;
  for (auto& v : a) {
    // Each argument goes through toUint32 and keeps its low 16 bits, so 65601 gives 65, "A".
    char16_t c = char16_t(toUint32(m.toNumber(v)) & 0xFFFF);
    // A code of 0 ends the string; later arguments are dropped.
    if (c == 0) break;
    s.push_back(c);
  }
  return Value(encode(s));
}

}  // namespace

// Length in UTF-16 units, as the String methods count it.
size_t stringLength(const std::string& s) { return decode(s).size(); }

std::string substringOfUnits(const std::string& s, size_t start, size_t count) {
  Chars units = decode(s);
  // A start at or past the end answers "", and substr trims a count that runs past the end.
  if (start >= units.size()) return {};
  return encode(units.substr(start, count));
}

uint32_t firstCharCode(const std::string& s) {
  Chars c = decode(s);
  // 0 for an empty string.
  return c.empty() ? 0 : c[0];
}

void installString(Machine& m) {
  // The prototype is itself a String wrapping "", so a method called on it sees an empty string.
  m.stringProto = m.makeObject(Kind::String, m.objectProto);  // itself a string: ""
  m.stringProto->primitive = Value(std::string());
  Object* ctor = defineClass(m, "String", stringCall, stringConstruct, m.stringProto);
  method(m, ctor, "fromCharCode", fromCharCode);
  method(m, m.stringProto, "toString", toStringM);
  // valueOf shares toStringM, so both answer undefined for an object that wraps no string.
  method(m, m.stringProto, "valueOf", toStringM);
  method(m, m.stringProto, "charAt", charAt);
  method(m, m.stringProto, "charCodeAt", charCodeAt);
  method(m, m.stringProto, "concat", concatS);
  method(m, m.stringProto, "indexOf", indexOf);
  method(m, m.stringProto, "lastIndexOf", lastIndexOf);
  method(m, m.stringProto, "slice", sliceS);
  method(m, m.stringProto, "substring", substring);
  method(m, m.stringProto, "substr", substr);
  method(m, m.stringProto, "split", split);
  method(m, m.stringProto, "toLowerCase", changeCase<lowerOf>);
  method(m, m.stringProto, "toUpperCase", changeCase<upperOf>);
}

}  // namespace swf::avm1
