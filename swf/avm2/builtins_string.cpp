// String: its methods index in UTF-16 units, as the player's strings do.
#include <algorithm>
#include <cmath>

#include "swf/avm2/strings.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {

// For pure ASCII, bytes and UTF-16 units correspond one to one, so the conversions and the length
// can skip decoding.
bool isAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Code points above U+FFFF become surrogate pairs: e.g. U+1F600 minus 0x10000 is 0xF600, giving
// 0xD83D then 0xDE00. reserve uses the byte count, which is an upper bound on the unit count.
std::u16string toUtf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  if (isAscii(s)) {
    for (char c : s) out += char16_t(c);
    return out;
  }
  for (uint32_t cp : codePoints(s)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

// A high surrogate followed by a low one is recombined into one code point. A surrogate without
// its partner is passed on to fromCodePoints as its own value.
std::string fromUtf16(const std::u16string& s) {
  std::vector<uint32_t> cps;
  cps.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      ++i;
    }
    cps.push_back(c);
  }
  return fromCodePoints(cps);
}

namespace {

// A null or undefined receiver raises through throwNull instead of being converted.
std::string thisString(Vm& vm, const Value& self) {
  if (self.isNullish()) vm.throwNull(self);
  return vm.toString(self);
}

// A relative position argument: negative counts from the end; clamped to [0, len].
size_t clampIndex(double d, size_t len, bool relative) {
  if (std::isnan(d)) return 0;
  d = std::trunc(d);  // an index is an integer first: -0.5 is the start, not one from the end
  // E.g. -2 with len 5 becomes 3; with relative off, any negative clamps to 0.
  if (relative && d < 0) d += double(len);
  if (d < 0) return 0;
  // The +infinity used as a default end lands here and becomes len.
  if (d > double(len)) return len;
  return size_t(d);
}

// With no argument the result is the empty string; otherwise it is the argument's string
// conversion, returned as a primitive string.
Value stringCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  return Value::string(argc ? vm.toStr(args[0]) : makeStr(""));
}
// Calling String as a function does the same as constructing it.
Value stringCall(Vm& vm, const Value&, const Value* args, int argc) { return stringCtor(vm, nullptr, args, argc); }

Value lengthFn(Vm& vm, const Value& self, const Value*, int) {
  std::string s = thisString(vm, self);
  // Length in UTF-16 units; for ASCII the byte count is used directly.
  return Value::integer(int32_t(isAscii(s) ? s.size() : toUtf16(s).size()));
}

// Returns one UTF-16 unit as a string, so an index into a surrogate pair yields half of it. NaN
// counts as 0, and an index outside the string gives "".
Value charAt(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  double i = c ? vm.toNumber(a[0]) : 0;
  if (std::isnan(i)) i = 0;
  i = std::trunc(i);
  if (i < 0 || i >= double(s.size())) return Value::string("");
  return Value::string(fromUtf16(s.substr(size_t(i), 1)));
}

// Uses the same indexing as charAt: out of range gives NaN, in range gives the unit's value, 0 to
// 65535.
Value charCodeAt(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  double i = c ? vm.toNumber(a[0]) : 0;
  if (std::isnan(i)) i = 0;
  i = std::trunc(i);
  if (i < 0 || i >= double(s.size())) return Value::number(std::nan(""));
  return Value::integer(s[size_t(i)]);
}

Value concat(Vm& vm, const Value& self, const Value* a, int c) {
  std::string s = thisString(vm, self);
  for (int i = 0; i < c; ++i) s += vm.toString(a[i]);
  return Value::string(s);
}

// Searches in UTF-16 units from the clamped start. An empty needle is found at that start, e.g.
// indexOf("", 99) on a 5-unit string gives 5.
Value indexOf(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  std::u16string needle = toUtf16(vm.toString(arg(a, c, 0)));
  size_t from = clampIndex(c > 1 ? vm.toNumber(a[1]) : 0, s.size(), false);
  size_t r = s.find(needle, from);
  return Value::integer(r == std::u16string::npos ? -1 : int32_t(r));
}

Value lastIndexOf(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  std::u16string needle = toUtf16(vm.toString(arg(a, c, 0)));
  // A missing or NaN position becomes +infinity, which clampIndex turns into len, so the whole
  // string is searched; rfind treats from as the last start it may report.
  double pos = c > 1 ? vm.toNumber(a[1]) : HUGE_VAL;
  if (std::isnan(pos)) pos = HUGE_VAL;
  size_t from = clampIndex(pos, s.size(), false);
  size_t r = s.rfind(needle, from);
  return Value::integer(r == std::u16string::npos ? -1 : int32_t(r));
}

// Both ends may be negative and then count from the end. An end at or before start gives "", e.g.
// slice(3, -3) on 5 units is (3, 2), giving "".
Value slice(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  size_t start = clampIndex(c > 0 ? vm.toNumber(a[0]) : 0, s.size(), true);
  size_t end = clampIndex(c > 1 ? vm.toNumber(a[1]) : HUGE_VAL, s.size(), true);
  return Value::string(end > start ? fromUtf16(s.substr(start, end - start)) : "");
}

Value substring(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  size_t start = clampIndex(c > 0 ? vm.toNumber(a[0]) : 0, s.size(), false);
  size_t end = clampIndex(c > 1 ? vm.toNumber(a[1]) : HUGE_VAL, s.size(), false);
  // substring ignores argument order: substring(4, 1) is substring(1, 4).
  if (start > end) std::swap(start, end);
  return Value::string(fromUtf16(s.substr(start, end - start)));
}

Value substr(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self));
  size_t start = clampIndex(c > 0 ? vm.toNumber(a[0]) : 0, s.size(), true);
  double len = c > 1 ? vm.toNumber(a[1]) : HUGE_VAL;
  if (std::isnan(len)) return Value::string("");
  len = std::trunc(len);
  // A negative length counts back from the end, and the player gives nothing when the
  // part so measured would reach the end.
  if (len < 0) {
    // E.g. with length 5, substr(0, -2) makes len 3, and 0 + 3 < 5, so 3 units are returned;
    // substr(2, -2) reaches the end and gives "".
    len += double(s.size());
    if (double(start) + len >= double(s.size())) return Value::string("");
  }
  if (len <= 0) return Value::string("");
  // A missing length is +infinity and is cut down to what remains after start.
  size_t n = std::min<double>(len, double(s.size() - start));
  return Value::string(fromUtf16(s.substr(start, n)));
}

// Case pairs beyond ASCII: Latin-1, Latin Extended-A, Greek, Cyrillic, Armenian and the
// full-width forms, the scripts the language tests exercise.
char16_t upperOf(char16_t c) {
  // Maps one UTF-16 unit at a time, so surrogate pairs pass through unchanged and no mapping
  // changes the length; 0xDF stays as it is.
  if (c >= 'a' && c <= 'z') return char16_t(c - 32);
  if (c < 0x80) return c;
  if (c == 0xB5) return 0x39C;
  // Latin-1 small letters sit 32 above their capitals; 0xF7, the division sign, has no case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  // In Latin Extended-A the pairs are capital-even, small-odd, e.g. 0x101 to 0x100. The exceptions
  // are 0x139–0x148 and 0x179–0x17E, where the small letter is even, e.g. 0x13A to 0x139.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return 'I';
    if (c == 0x17F) return 'S';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? char16_t(c - 1) : c;
    if (c == 0x138 || c == 0x149) return c;
    return (c % 2 == 1) ? char16_t(c - 1) : c;
  }
  // Greek small letters are 32 above their capitals; final sigma 0x3C2 maps to capital sigma
  // 0x3A3.
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return char16_t(c - 32);
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  // Cyrillic 0x450–0x45F map 80 down to 0x400–0x40F; the later Cyrillic ranges alternate
  // capital-even, small-odd.
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c % 2 == 1) ? char16_t(c - 1) : c;
  if (c >= 0x561 && c <= 0x586) return char16_t(c - 48);
  // Latin Extended Additional alternates capital-even, small-odd, apart from 0x1E96–0x1E9F, which
  // are left alone.
  if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return (c % 2 == 1) ? char16_t(c - 1) : c;
  if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 32);
  return c;
}

// Mirrors upperOf over the same ranges: 0x130 becomes plain 'i', and 0x138, 0x149 and 0x17F are
// left as they are.
char16_t lowerOf(char16_t c) {
  if (c >= 'A' && c <= 'Z') return char16_t(c + 32);
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? char16_t(c + 1) : c;
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c % 2 == 0) ? char16_t(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c % 2 == 0) ? char16_t(c + 1) : c;
  if (c >= 0x531 && c <= 0x556) return char16_t(c + 48);
  if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return (c % 2 == 0) ? char16_t(c + 1) : c;
  if (c >= 0xFF21 && c <= 0xFF3A) return char16_t(c + 32);
  return c;
}

// Maps unit by unit, so the result always has the input's UTF-16 length.
std::u16string mapCase(const std::u16string& s, bool upper) {
  std::u16string out = s;
  for (auto& ch : out) ch = upper ? upperOf(ch) : lowerOf(ch);
  return out;
}

Value toLowerCase(Vm& vm, const Value& self, const Value*, int) {
  return Value::string(fromUtf16(mapCase(toUtf16(thisString(vm, self)), false)));
}
Value toUpperCase(Vm& vm, const Value& self, const Value*, int) {
  return Value::string(fromUtf16(mapCase(toUtf16(thisString(vm, self)), true)));
}

// limit is ToUint32 of the second argument when it is given, else the maximum, and limit 0 gives
// an empty array in every branch. A RegExp separator goes to regexpSplit.
Value split(Vm& vm, const Value& self, const Value* a, int c) {
  std::string str = thisString(vm, self);
  uint32_t limit = c > 1 && !a[1].isUndefined() ? vm.toUint(a[1]) : 0xFFFFFFFFu;
  Value sep = arg(a, c, 0);
  if (isRegExp(sep)) return regexpSplit(vm, sep.o, str, limit);
  std::vector<Value> out;
  // An undefined separator does not split: the whole string is the one element.
  if (sep.isUndefined()) {
    if (limit) out.push_back(Value::string(str));
    return Value::object(vm.newArray(std::move(out)));
  }
  std::u16string s = toUtf16(str), d = toUtf16(vm.toString(sep));
  // An empty separator yields each UTF-16 unit separately, so a surrogate pair splits into its two
  // halves.
  if (d.empty()) {
    for (size_t i = 0; i < s.size() && out.size() < limit; ++i) out.push_back(Value::string(fromUtf16(s.substr(i, 1))));
    return Value::object(vm.newArray(std::move(out)));
  }
  size_t start = 0;
  // Each occurrence ends a piece, and the text after the last one is always added, so "a,b," split
  // on "," gives ["a","b",""].
  while (out.size() < limit) {
    size_t at = s.find(d, start);
    if (at == std::u16string::npos) {
      out.push_back(Value::string(fromUtf16(s.substr(start))));
      break;
    }
    out.push_back(Value::string(fromUtf16(s.substr(start, at - start))));
    start = at + d.size();
  }
  return Value::object(vm.newArray(std::move(out)));
}

// $& $` $' $$ in a replacement string (captures come from RegExp's own replace).
std::string expandPlain(const std::string& repl, const std::string& s, size_t at, size_t len) {
  // at and len are byte offsets of the match. A '$' followed by anything else, a digit included,
  // stays literal.
  std::string out;
  for (size_t i = 0; i < repl.size(); ++i) {
    if (repl[i] != '$' || i + 1 >= repl.size()) {
      out += repl[i];
      continue;
    }
    char n = repl[i + 1];
    if (n == '$')
      out += '$';
    else if (n == '&')
      out += s.substr(at, len);
    else if (n == '`')
      out += s.substr(0, at);
    else if (n == '\'')
      out += s.substr(at + len);
    else {
      out += repl[i];
      continue;
    }
    ++i;
  }
  return out;
}

// With a string pattern only the first occurrence is replaced. An empty pattern matches at 0, so
// the replacement is inserted at the front. A function replacement gets the matched text, its
// UTF-16 index and the subject.
Value replace(Vm& vm, const Value& self, const Value* a, int c) {
  std::string s = thisString(vm, self);
  Value pattern = arg(a, c, 0), repl = arg(a, c, 1);
  if (isRegExp(pattern)) return regexpReplace(vm, pattern.o, s, repl);
  std::string p = vm.toString(pattern);
  size_t at = s.find(p);
  // When there is no occurrence the subject is returned unchanged, and a replacement function is
  // never called.
  if (at == std::string::npos) return Value::string(s);
  std::string r;
  if (repl.isObject() && repl.o->kind == ObjKind::Function) {
    Value args[3] = {Value::string(p), Value::integer(int32_t(toUtf16(s.substr(0, at)).size())), Value::string(s)};
    r = vm.toString(vm.call(repl, Value::null(), args, 3));
  } else {
    r = expandPlain(vm.toString(repl), s, at, p.size());
  }
  return Value::string(s.substr(0, at) + r + s.substr(at + p.size()));
}

// A non-RegExp argument is converted to a string and compiled as a pattern with no flags through
// the RegExp constructor, so match("a.b") treats '.' as any character.
Value regexpArg(Vm& vm, const Value& v) {
  if (isRegExp(v)) return v;
  Value src = Value::string(vm.toStr(v));
  return vm.construct(Value::object(vm.regexpClass), &src, 1);
}

Value match(Vm& vm, const Value& self, const Value* a, int c) {
  std::string s = thisString(vm, self);
  Value re = regexpArg(vm, arg(a, c, 0));
  return regexpMatch(vm, re.o, s);
}

Value search(Vm& vm, const Value& self, const Value* a, int c) {
  std::string s = thisString(vm, self);
  Value re = regexpArg(vm, arg(a, c, 0));
  return Value::integer(regexpSearch(vm, re.o, s));
}

// Compares UTF-16 code units in order, without locale rules, and reduces the result to -1, 0 or 1;
// a prefix sorts first.
Value localeCompare(Vm& vm, const Value& self, const Value* a, int c) {
  std::u16string s = toUtf16(thisString(vm, self)), o = toUtf16(vm.toString(arg(a, c, 0)));
  int r = s < o ? -1 : s > o ? 1 : 0;
  return Value::integer(r);
}

Value valueOf(Vm& vm, const Value& self, const Value*, int) {
  // String.prototype itself answers the empty string; any other receiver that is not a string
  // throws error 1004.
  if (self.isObject() && self.o == vm.stringClass->prototypeObj) return Value::string("");
  if (!self.isString())
    vm.throwError("TypeError", 1004, "Method String.prototype.valueOf was invoked on an incompatible object.");
  return self;
}

Value toStringFn(Vm& vm, const Value& self, const Value*, int) {
  if (self.isObject() && self.o == vm.stringClass->prototypeObj) return Value::string("");
  if (!self.isString())
    vm.throwError("TypeError", 1004, "Method String.prototype.toString was invoked on an incompatible object.");
  return self;
}

Value fromCharCode(Vm& vm, const Value&, const Value* a, int c) {
  std::u16string s;
  // Each argument goes through ToUint32 and is cut to 16 bits, e.g. 65601 gives 0x41, "A". A high
  // and a low surrogate given in order combine into one character in the result.
  for (int i = 0; i < c; ++i) s += char16_t(vm.toUint(a[i]) & 0xFFFF);
  return Value::string(fromUtf16(s));
}

}  // namespace

void installStringClass(Vm& vm) {
  // String is marked final, and callFn makes it callable without new.
  ClassObject* s = vm.defineClass("", "String", vm.objectClass, stringCtor, ObjKind::Plain, true);
  vm.stringClass = s;
  s->isFinal = true;
  s->callFn = stringCall;
  vm.getter(s, "length", lengthFn);
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } fns[] = {
      {"charAt", charAt, 1},
      {"charCodeAt", charCodeAt, 1},
      {"concat", concat, 1},
      {"indexOf", indexOf, 1},
      {"lastIndexOf", lastIndexOf, 1},
      {"slice", slice, 2},
      {"substring", substring, 2},
      {"substr", substr, 2},
      {"toLowerCase", toLowerCase, 0},
      {"toUpperCase", toUpperCase, 0},
      {"toLocaleLowerCase", toLowerCase, 0},
      {"toLocaleUpperCase", toUpperCase, 0},
      {"split", split, 2},
      {"replace", replace, 2},
      {"match", match, 1},
      {"search", search, 1},
      {"localeCompare", localeCompare, 1},
      {"valueOf", valueOf, 0},
      {"toString", toStringFn, 0},
  };
  // Each table entry becomes a prototype method with the given length; the locale case methods
  // share the plain ones.
  for (const auto& f : fns) vm.protoMethod(s, f.name, f.fn, f.len);
  vm.method(s, "fromCharCode", fromCharCode, 0, true);
  // Compilers name String.fromCharCode in the AS3 namespace too.
  Binding as3 = *s->classTraits.find("fromCharCode", kPublicNs);
  as3.ns = vm.as3Ns;
  s->classTraits.put("fromCharCode", as3);
  vm.constant(s, "length", Value::integer(1));
}

}  // namespace swf::avm2
