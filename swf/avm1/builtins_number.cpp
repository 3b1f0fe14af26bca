// Number, Boolean, Math, Error and the global functions (parseInt, isNaN, escape,
// intervals...).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

Value primitiveOf(const Value& t) {
  if (t.isObject() && (t.o->kind == Kind::Number || t.o->kind == Kind::Boolean)) return t.o->primitive;
  return t;
}

Value numberCall(Machine& m, Object*, const Value&, Args& a) { return Value(a.empty() ? 0.0 : m.toNumber(a[0])); }
Value numberConstruct(Machine& m, Object*, const Value&, Args& a) {
  Object* o = m.makeObject(Kind::Number, m.numberProto);
  o->primitive = Value(a.empty() ? 0.0 : m.toNumber(a[0]));
  return Value(o);
}
Value numberToStringM(Machine& m, Object*, const Value& t, Args& a) {
  Value p = primitiveOf(t);
  if (!p.isNumber()) return Value();
  int radix = a.empty() || a[0].isUndefined() ? 10 : toInt32(m.toNumber(a[0]));
  return Value(numberToRadix(p.n, radix));
}
// An object that wraps no number or boolean has no value for them (undefined).
Value valueOfM(Machine&, Object*, const Value& t, Args&) {
  Value p = primitiveOf(t);
  return p.isObject() ? Value() : p;
}

Value booleanCall(Machine& m, Object*, const Value&, Args& a) { return a.empty() ? Value() : Value(m.toBoolean(a[0])); }
Value booleanConstruct(Machine& m, Object*, const Value&, Args& a) {
  Object* o = m.makeObject(Kind::Boolean, m.booleanProto);
  o->primitive = Value(a.empty() ? false : m.toBoolean(a[0]));
  return Value(o);
}
Value booleanToString(Machine&, Object*, const Value& t, Args&) {
  Value p = primitiveOf(t);
  if (p.type != Type::Boolean) return Value();
  return Value(p.b ? "true" : "false");
}

double num(Machine& m, const Args& a, size_t i) { return m.toNumber(arg(a, i)); }

// Math's functions read their first two arguments as numbers (valueOf runs for each, the
// second too when only one is used); a missing one is NaN, whatever the movie's version
// makes of undefined.
struct MathArgs {
  double x, y;
};
MathArgs mathArgs(Machine& m, const Args& a) {
  double x = a.empty() ? NAN : m.toNumber(a[0]);
  double y = a.size() < 2 ? NAN : m.toNumber(a[1]);
  return {x, y};
}

template <double (*F)(double)>
Value unary(Machine& m, Object*, const Value&, Args& a) {
  return Value(F(mathArgs(m, a).x));
}
// The library's own functions, by name (their addresses are not to be taken).
double absolute(double x) { return std::fabs(x); }
double floorOf(double x) { return std::floor(x); }
double ceilOf(double x) { return std::ceil(x); }
double roundHalfUp(double x) { return std::floor(x + 0.5); }
double sqrtOf(double x) { return std::sqrt(x); }
double sinOf(double x) { return std::sin(x); }
double cosOf(double x) { return std::cos(x); }
double tanOf(double x) { return std::tan(x); }
// The player's arcsines come from the arctangent, an ulp away from the library's at times
// (asin(0.3) prints 0.304692654015397).
double asinOf(double x) { return std::atan2(x, std::sqrt(1 - x * x)); }
double acosOf(double x) { return std::atan2(std::sqrt(1 - x * x), x); }
double atanOf(double x) { return std::atan(x); }
double expOf(double x) { return std::exp(x); }
double logOf(double x) { return std::log(x); }

Value mathAtan2(Machine& m, Object*, const Value&, Args& a) {
  MathArgs v = mathArgs(m, a);
  return Value(std::atan2(v.x, v.y));
}
Value mathPow(Machine& m, Object*, const Value&, Args& a) {
  MathArgs v = mathArgs(m, a);
  if (std::isnan(v.y)) return Value(NAN);  // pow(1, NaN) too, unlike the C library
  // Whole powers are exact; the player's others land on the double toward zero from the
  // exact power (pow(2, 0.5) prints 1.41421356237309).
  if (v.y == std::floor(v.y) || !std::isfinite(v.x) || !std::isfinite(v.y)) return Value(std::pow(v.x, v.y));
  long double exact = std::pow(static_cast<long double>(v.x), static_cast<long double>(v.y));
  double r = static_cast<double>(exact);
  if (std::isfinite(r) && std::fabs(static_cast<long double>(r)) > std::fabs(exact)) r = std::nextafter(r, 0.0);
  return Value(r);
}
Value mathMin(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value(INFINITY);
  MathArgs v = mathArgs(m, a);
  if (std::isnan(v.x) || std::isnan(v.y)) return Value(NAN);
  return Value(v.x < v.y ? v.x : v.y);
}
Value mathMax(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value(-INFINITY);
  MathArgs v = mathArgs(m, a);
  if (std::isnan(v.x) || std::isnan(v.y)) return Value(NAN);
  return Value(v.x > v.y ? v.x : v.y);
}
Value mathRandom(Machine& m, Object*, const Value&, Args& a) {
  mathArgs(m, a);
  return Value(double(m.random() % 1000000) / 1000000.0);
}

// With no argument both see NaN, whatever undefined converts to in the movie's version.
Value isNaNFn(Machine& m, Object*, const Value&, Args& a) { return Value(a.empty() || std::isnan(num(m, a, 0))); }
Value isFiniteFn(Machine& m, Object*, const Value&, Args& a) {
  return Value(!a.empty() && std::isfinite(num(m, a, 0)));
}

Value parseFloatFn(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value();
  std::string s = m.toString(arg(a, 0));
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  // Only decimal forms: no hex, no "inf".
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  if (!(std::isdigit(static_cast<unsigned char>(*q)) || (*q == '.' && std::isdigit(static_cast<unsigned char>(q[1])))))
    return Value(NAN);
  std::string t;
  const char* r = p;
  if (*r == '+' || *r == '-') t += *r++;
  while (std::isdigit(static_cast<unsigned char>(*r))) t += *r++;
  if (*r == '.') {
    t += *r++;
    while (std::isdigit(static_cast<unsigned char>(*r))) t += *r++;
  }
  if (*r == 'e' || *r == 'E') {
    std::string e(1, *r);
    const char* x = r + 1;
    if (*x == '+' || *x == '-') e += *x++;
    if (std::isdigit(static_cast<unsigned char>(*x))) {
      while (std::isdigit(static_cast<unsigned char>(*x))) e += *x++;
      t += e;
    }
  }
  return Value(std::strtod(t.c_str(), nullptr));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isHexPrefix(const std::string& s, size_t i) {
  return i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
}

// Octal only when the whole string, after a sign in first place, is octal digits led by a
// zero: "077" is 63 but " 077" and "077 " are 77.
bool looksOctal(const std::string& s) {
  size_t i = !s.empty() && isSign(s[0]) ? 1 : 0;
  if (i >= s.size() || s[i] != '0') return false;
  return std::all_of(s.begin() + long(i), s.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// The player's parseInt: a radix given must be 2..36 (else NaN); "0x" is skipped only in
// first place, whatever the radix. A sign before "0x" is ignored and the rest must then be
// all digits of the radix (decimal unless given), else NaN.
Value parseIntFn(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value();
  std::string s = m.toString(arg(a, 0));
  int radix = 0;
  if (a.size() > 1) {
    radix = toInt32(m.toNumber(a[1]));
    if (radix < 2 || radix > 36) return Value(NAN);
  }
  size_t i = 0;
  bool strict = false;
  if (isHexPrefix(s, 0)) {
    i = 2;
    if (radix == 0) radix = 16;
  } else if (!s.empty() && isSign(s[0]) && isHexPrefix(s, 1)) {
    i = 1;
    strict = true;
  }
  if (radix == 0) radix = looksOctal(s) ? 8 : 10;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool neg = false;
  if (!strict && i < s.size() && isSign(s[i])) neg = s[i++] == '-';
  double v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(s[i]));
    int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : 99;
    if (d >= radix) {
      if (strict) return Value(NAN);
      break;
    }
    v = v * radix + d;
    any = true;
  }
  if (!any) return Value(NAN);
  return Value(neg ? -v : v);
}

Value escapeFn(Machine& m, Object*, const Value&, Args& a) {
  std::string s = m.toString(arg(a, 0)), out;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : s) {
    if (std::isalnum(c))
      out += char(c);
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return Value(out);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "+" is a space. A broken escape is dropped, not copied: "%" and a non-hex character go,
// as do "%", a hex digit and a non-hex character; after "%h+" the player also drops the
// character that follows.
Value unescapeFn(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value();
  std::string s = m.toString(a[0]), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
      continue;
    }
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
    int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
    if (hi < 0) {
      ++i;
    } else if (lo < 0) {
      i += i + 2 < s.size() && s[i + 2] == '+' ? 3 : 2;
    } else {
      out += char(hi * 16 + lo);
      i += 2;
    }
  }
  return Value(out);
}

Value addInterval(Machine& m, Args& a, bool once) {
  if (a.empty()) return Value();
  Machine::Interval iv{};
  size_t i = 0;
  if (a[0].isObject() && a[0].o->isFunction()) {
    iv.fn = a[0];
    i = 1;
  } else if (a.size() >= 2) {
    iv.thisv = a[0];
    iv.method = m.toString(a[1]);
    i = 2;
  } else {
    return Value();
  }
  if (i >= a.size() || a[i].isUndefined()) return Value();
  iv.periodMs = m.toNumber(a[i]);
  if (std::isnan(iv.periodMs)) iv.periodMs = 0;
  for (size_t k = i + 1; k < a.size(); ++k) iv.args.push_back(a[k]);
  iv.id = m.nextIntervalId++;
  iv.nextMs = m.nowMs() + std::max(1.0, iv.periodMs);
  iv.once = once;
  m.intervals.push_back(iv);
  return Value(double(iv.id));
}

Value setIntervalFn(Machine& m, Object*, const Value&, Args& a) { return addInterval(m, a, false); }
Value setTimeoutFn(Machine& m, Object*, const Value&, Args& a) { return addInterval(m, a, true); }
Value clearIntervalFn(Machine& m, Object*, const Value&, Args& a) {
  double id = m.toNumber(arg(a, 0));
  for (size_t i = 0; i < m.intervals.size(); ++i)
    if (m.intervals[i].id == id) {
      m.intervals.erase(m.intervals.begin() + long(i));
      break;
    }
  return Value();
}

// `new Error(m)` and super(m) set the message on the object made; Error(m) called plainly
// answers undefined. The message is kept as given, not converted.
Value errorCall(Machine& m, Object*, const Value& t, Args& a) {
  if (t.isObject() && t.o != m.global() && !a.empty() && !a[0].isUndefined()) m.set(t.o, "message", a[0]);
  return Value();
}

Value errorToString(Machine& m, Object*, const Value& t, Args&) { return m.get(t, "message"); }

// Every frame is drawn whole, so a request for an early redraw has nothing to add.
Value redrawRequest(Machine&, Object*, const Value&, Args&) { return Value(); }
Value getVersion(Machine&, Object*, const Value&, Args&) { return Value(kPlayerVersion); }

}  // namespace

void installNumberBooleanMath(Machine& m) {
  m.numberProto = m.makeObject(Kind::Number, m.objectProto);
  m.numberProto->primitive = Value(0.0);
  Object* n = defineClass(m, "Number", numberCall, numberConstruct, m.numberProto);
  m.defineOwn(n, "MAX_VALUE", Value(1.7976931348623157e308), DontEnum | DontDelete | ReadOnly);
  m.defineOwn(n, "MIN_VALUE", Value(4.9406564584124654e-324), DontEnum | DontDelete | ReadOnly);
  m.defineOwn(n, "NaN", Value(NAN), DontEnum | DontDelete | ReadOnly);
  m.defineOwn(n, "NEGATIVE_INFINITY", Value(-INFINITY), DontEnum | DontDelete | ReadOnly);
  m.defineOwn(n, "POSITIVE_INFINITY", Value(INFINITY), DontEnum | DontDelete | ReadOnly);
  method(m, m.numberProto, "toString", numberToStringM);
  method(m, m.numberProto, "valueOf", valueOfM);

  m.booleanProto = m.makeObject(Kind::Boolean, m.objectProto);
  m.booleanProto->primitive = Value(false);
  defineClass(m, "Boolean", booleanCall, booleanConstruct, m.booleanProto);
  method(m, m.booleanProto, "toString", booleanToString);
  method(m, m.booleanProto, "valueOf", valueOfM);

  Object* math = m.newObject();
  m.defineOwn(m.global(), "Math", Value(math), DontEnum);
  struct C {
    const char* name;
    double v;
  };
  for (C c : {C{"E", 2.718281828459045},
              {"LN10", 2.302585092994046},
              {"LN2", 0.6931471805599453},
              {"LOG10E", 0.4342944819032518},
              {"LOG2E", 1.442695040888963387},
              {"PI", kPi},
              {"SQRT1_2", 0.7071067811865476},
              {"SQRT2", 1.4142135623730951}})
    m.defineOwn(math, c.name, Value(c.v), DontEnum | DontDelete | ReadOnly);
  struct F {
    const char* name;
    NativeFn fn;
  };
  for (F f : {F{"abs", unary<absolute>},
              {"floor", unary<floorOf>},
              {"ceil", unary<ceilOf>},
              {"round", unary<roundHalfUp>},
              {"sqrt", unary<sqrtOf>},
              {"sin", unary<sinOf>},
              {"cos", unary<cosOf>},
              {"tan", unary<tanOf>},
              {"asin", unary<asinOf>},
              {"acos", unary<acosOf>},
              {"atan", unary<atanOf>},
              {"atan2", mathAtan2},
              {"exp", unary<expOf>},
              {"log", unary<logOf>},
              {"pow", mathPow},
              {"min", mathMin},
              {"max", mathMax},
              {"random", mathRandom}})
    method(m, math, f.name, f.fn);

  m.errorProto = m.newObject();
  defineClass(m, "Error", errorCall, nullptr, m.errorProto);
  m.defineOwn(m.errorProto, "name", Value("Error"), DontEnum);
  m.defineOwn(m.errorProto, "message", Value("Error"), DontEnum);
  method(m, m.errorProto, "toString", errorToString);
}

void installGlobals(Machine& m) {
  Object* g = m.global();
  m.defineOwn(g, "NaN", Value(NAN), DontEnum);
  m.defineOwn(g, "Infinity", Value(INFINITY), DontEnum);
  struct F {
    const char* name;
    NativeFn fn;
  };
  for (F f : {F{"isNaN", isNaNFn},
              {"isFinite", isFiniteFn},
              {"parseInt", parseIntFn},
              {"parseFloat", parseFloatFn},
              {"escape", escapeFn},
              {"unescape", unescapeFn},
              {"setInterval", setIntervalFn},
              {"setTimeout", setTimeoutFn},
              {"clearInterval", clearIntervalFn},
              {"clearTimeout", clearIntervalFn},
              {"getVersion", getVersion},
              {"updateAfterEvent", redrawRequest}})
    method(m, g, f.name, f.fn);
}

}  // namespace swf::avm1
