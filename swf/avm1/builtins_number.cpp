// Number, Boolean, Math, Error and the global functions (parseInt, isNaN, escape,
// intervals...).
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

// parseInt reads "0x" (a sign may follow it) and octal ("0" and octal digits to the end of
// the string) only at the very start: after spaces or a sign they are decimal, and a
// sign before "0x" makes NaN. With a radix given, a leading "0x" is skipped whatever it is.
Value parseIntFn(Machine& m, Object*, const Value&, Args& a) {
  if (a.empty()) return Value();
  std::string s = m.toString(arg(a, 0));
  int radix = a.size() > 1 && !a[1].isUndefined() ? toInt32(m.toNumber(a[1])) : 0;
  auto hexPrefix = [&](size_t at) {
    return at + 1 < s.size() && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X');
  };
  size_t i = 0;
  bool neg = false;
  if (hexPrefix(0)) {
    i = 2;
    if (radix == 0) radix = 16;
    if (radix == 16 && i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  } else {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    size_t signAt = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (radix == 0 && i > signAt && hexPrefix(i)) return Value(NAN);
    bool octal =
        signAt == 0 && i + 1 < s.size() && s[i] == '0' && s.find_first_not_of("01234567", i) == std::string::npos;
    if (radix == 0) radix = octal ? 8 : 10;
  }
  if (radix < 2 || radix > 36) return Value(NAN);
  double v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(s[i]));
    int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'z') ? c - 'a' + 10 : 99;
    if (d >= radix) break;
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

Value unescapeFn(Machine& m, Object*, const Value&, Args& a) {
  std::string s = m.toString(arg(a, 0)), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else if (s[i] != '%' || i + 2 < s.size()) {  // a '%' cut short by the end is dropped
      out += s[i];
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
