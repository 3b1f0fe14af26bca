// Boolean, Number, int, uint and Math.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>

#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

Value booleanCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  return Value::boolean(vm.toBoolean(arg(args, argc, 0)));
}
Value booleanCall(Vm& vm, const Value&, const Value* args, int argc) { return booleanCtor(vm, nullptr, args, argc); }

Value checkBoolean(Vm& vm, const Value& self, const char* method) {
  if (self.isObject() && self.o == vm.booleanClass->prototypeObj) return Value::boolean(false);
  if (self.type != Type::Boolean)
    vm.throwError("TypeError", 1004,
                  std::string("Method Boolean.prototype.") + method + " was invoked on an incompatible object.");
  return self;
}

Value booleanToString(Vm& vm, const Value& self, const Value*, int) {
  return Value::string(checkBoolean(vm, self, "toString").b ? "true" : "false");
}
Value booleanValueOf(Vm& vm, const Value& self, const Value*, int) { return checkBoolean(vm, self, "valueOf"); }

Value numberCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  return Value::number(argc ? vm.toNumber(args[0]) : 0);
}
Value numberCall(Vm& vm, const Value&, const Value* args, int argc) { return numberCtor(vm, nullptr, args, argc); }
Value intCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  return Value::integer(argc ? vm.toInt(args[0]) : 0);
}
Value intCall(Vm& vm, const Value&, const Value* args, int argc) { return intCtor(vm, nullptr, args, argc); }
Value uintCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  return Value::number(argc ? vm.toUint(args[0]) : 0);
}
Value uintCall(Vm& vm, const Value&, const Value* args, int argc) { return uintCtor(vm, nullptr, args, argc); }

double thisNumber(Vm& vm, const Value& self, const char* method) {
  if (self.isObject() && (self.o == vm.numberClass->prototypeObj || self.o == vm.intClass->prototypeObj ||
                          self.o == vm.uintClass->prototypeObj))
    return 0;
  if (!self.isNumber())
    vm.throwError("TypeError", 1004,
                  std::string("Method Number.prototype.") + method + " was invoked on an incompatible object.");
  return self.num();
}

Value numberToStringFn(Vm& vm, const Value& self, const Value* args, int argc) {
  double d = thisNumber(vm, self, "toString");
  int radix = argc && !args[0].isUndefined() ? vm.toInt(args[0]) : 10;
  if (radix < 2 || radix > 36)
    vm.throwError("RangeError", 1003,
                  "The radix argument must be between 2 and 36; got " + std::to_string(radix) + ".");
  // Other radixes print the integer part only, as the player does.
  return Value::string(numberToRadix(radix == 10 ? d : std::trunc(d), radix));
}

Value numberValueOf(Vm& vm, const Value& self, const Value*, int) {
  return Value::number(thisNumber(vm, self, "valueOf"));
}

// Decimal digits of |d| rounded half away from zero to `frac` places (printf rounds half
// to even on the binary value, which is what the player does too for exact halves).
std::string fixed(double d, int frac) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", frac, d);
  return buf;
}

// The digits argument of toFixed, toExponential and toPrecision: false when it is undefined
// or null (each method's default); out of [lo, hi] is the player's one range error for all
// three, thrown before NaN and the infinities are looked at.
bool digitsArg(Vm& vm, const Value* args, int argc, int lo, int hi, int* out) {
  const Value v = arg(args, argc, 0);
  if (v.isNullish()) return false;
  double d = vm.toNumber(v);
  if (!(d >= lo && d < hi + 1))
    vm.throwError("RangeError", 1002,
                  "Number.toPrecision has a range of 1 to 21. Number.toFixed and Number.toExponential have a range of "
                  "0 to 20. Specified value is not within expected range.");
  *out = int(d);
  return true;
}

Value toFixedFn(Vm& vm, const Value& self, const Value* args, int argc) {
  double d = thisNumber(vm, self, "toFixed");
  int digits = 0;
  digitsArg(vm, args, argc, 0, 20, &digits);
  if (std::isnan(d) || std::isinf(d) || std::fabs(d) >= 1e21) return Value::string(numberToString(d));
  std::string s = fixed(d, digits);
  if (d == 0 && s[0] == '-') s.erase(0, 1);  // -0 prints unsigned; -0.1 rounds to "-0"
  return Value::string(s);
}

Value toExponentialFn(Vm& vm, const Value& self, const Value* args, int argc) {
  double d = thisNumber(vm, self, "toExponential");
  int digits = 0;
  digitsArg(vm, args, argc, 0, 20, &digits);
  if (std::isnan(d) || std::isinf(d)) return Value::string(numberToString(d));
  // The player writes zero as 1e-15 with no fraction digits, else as 0.000...e-16.
  if (d == 0) return Value::string(digits == 0 ? "1e-15" : "0." + std::string(size_t(digits), '0') + "e-16");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits, d);
  std::string s = buf;
  size_t e = s.find('e');
  std::string mant = s.substr(0, e), ex = s.substr(e + 1);
  int n = std::atoi(ex.c_str());
  return Value::string(mant + "e" + (n < 0 ? "-" : "+") + std::to_string(std::abs(n)));
}

Value toPrecisionFn(Vm& vm, const Value& self, const Value* args, int argc) {
  double d = thisNumber(vm, self, "toPrecision");
  int p = 0;
  if (!digitsArg(vm, args, argc, 1, 21, &p)) return Value::string(numberToString(d));
  if (std::isnan(d) || std::isinf(d)) return Value::string(numberToString(d));
  // The player gives zero one fraction digit per digit of precision.
  if (d == 0) return Value::string("0." + std::string(size_t(p), '0'));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", p - 1, d);
  int e = std::atoi(std::string(buf).substr(std::string(buf).find('e') + 1).c_str());
  if (e < -6 || e >= p) {
    std::string s = buf;
    size_t k = s.find('e');
    return Value::string(s.substr(0, k) + "e" + (e < 0 ? "-" : "+") + std::to_string(std::abs(e)));
  }
  return Value::string(fixed(d, p - 1 - e));
}

// ---- Math ----

double n0(Vm& vm, const Value* a, int c) { return vm.toNumber(arg(a, c, 0)); }

#define MATH1(NAME, EXPR)                                   \
  Value NAME(Vm& vm, const Value&, const Value* a, int c) { \
    double x = n0(vm, a, c);                                \
    return Value::number(EXPR);                             \
  }
MATH1(mathAbs, std::fabs(x))
MATH1(mathAcos, std::acos(x))
MATH1(mathAsin, std::asin(x))
MATH1(mathAtan, std::atan(x))
MATH1(mathCeil, std::ceil(x))
MATH1(mathCos, std::cos(x))
MATH1(mathExp, std::exp(x))
MATH1(mathFloor, std::floor(x))
MATH1(mathLog, std::log(x))
MATH1(mathSin, std::sin(x))
MATH1(mathSqrt, std::sqrt(x))
MATH1(mathTan, std::tan(x))
#undef MATH1

Value mathRound(Vm& vm, const Value&, const Value* a, int c) {
  double x = n0(vm, a, c);
  if (std::isnan(x) || std::isinf(x)) return Value::number(x);
  double r = std::floor(x + 0.5);
  if (r == 0 && (x < 0 || std::signbit(x))) return Value::number(-0.0);
  return Value::number(r);
}

Value mathAtan2(Vm& vm, const Value&, const Value* a, int c) {
  double y = vm.toNumber(arg(a, c, 0));
  return Value::number(std::atan2(y, vm.toNumber(arg(a, c, 1))));
}

Value mathPow(Vm& vm, const Value&, const Value* a, int c) {
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1));
  if (std::isnan(y)) return Value::number(std::nan(""));
  if ((x == 1 || x == -1) && std::isinf(y)) return Value::number(std::nan(""));
  return Value::number(std::pow(x, y));
}

Value mathMax(Vm& vm, const Value&, const Value* a, int c) {
  double r = -HUGE_VAL;
  for (int i = 0; i < c; ++i) {
    double x = vm.toNumber(a[i]);
    if (std::isnan(x))
      r = x;
    else if (!std::isnan(r) && (x > r || (x == 0 && r == 0 && !std::signbit(x))))
      r = x;
  }
  return Value::number(r);
}

Value mathMin(Vm& vm, const Value&, const Value* a, int c) {
  double r = HUGE_VAL;
  for (int i = 0; i < c; ++i) {
    double x = vm.toNumber(a[i]);
    if (std::isnan(x))
      r = x;
    else if (!std::isnan(r) && (x < r || (x == 0 && r == 0 && std::signbit(x))))
      r = x;
  }
  return Value::number(r);
}

Value mathRandom(Vm&, const Value&, const Value*, int) {
  static std::mt19937_64 rng(12345);  // a fixed seed: runs are repeatable
  return Value::number(double(rng() >> 11) / 9007199254740992.0);
}

}  // namespace

void installNumberClasses(Vm& vm) {
  ClassObject* o = vm.objectClass;
  vm.booleanClass = vm.defineClass("", "Boolean", o, booleanCtor, ObjKind::Plain, true);
  vm.booleanClass->callFn = booleanCall;
  vm.booleanClass->isFinal = true;
  vm.protoMethod(vm.booleanClass, "toString", booleanToString, 0);
  vm.protoMethod(vm.booleanClass, "valueOf", booleanValueOf, 0);
  vm.constant(vm.booleanClass, "length", Value::integer(1));

  vm.numberClass = vm.defineClass("", "Number", o, numberCtor, ObjKind::Plain, true);
  vm.intClass = vm.defineClass("", "int", o, intCtor, ObjKind::Plain, true);
  vm.uintClass = vm.defineClass("", "uint", o, uintCtor, ObjKind::Plain, true);
  vm.numberClass->callFn = numberCall;
  vm.intClass->callFn = intCall;
  vm.uintClass->callFn = uintCall;
  for (ClassObject* c : {vm.numberClass, vm.intClass, vm.uintClass}) {
    c->isFinal = true;
    vm.protoMethod(c, "toString", numberToStringFn, 1);
    vm.protoMethod(c, "toLocaleString", numberToStringFn, 1);
    vm.protoMethod(c, "valueOf", numberValueOf, 0);
    vm.protoMethod(c, "toFixed", toFixedFn, 1);
    vm.protoMethod(c, "toExponential", toExponentialFn, 1);
    vm.protoMethod(c, "toPrecision", toPrecisionFn, 1);
  }
  ClassObject* n = vm.numberClass;
  for (ClassObject* c : {vm.numberClass, vm.intClass, vm.uintClass}) vm.constant(c, "length", Value::integer(1));
  vm.constant(n, "NaN", Value::number(std::nan("")));
  vm.constant(n, "NEGATIVE_INFINITY", Value::number(-HUGE_VAL));
  vm.constant(n, "POSITIVE_INFINITY", Value::number(HUGE_VAL));
  vm.constant(n, "MAX_VALUE", Value::number(DBL_MAX));
  vm.constant(n, "MIN_VALUE", Value::number(4.9406564584124654e-324));
  vm.constant(vm.intClass, "MAX_VALUE", Value::integer(2147483647));
  vm.constant(vm.intClass, "MIN_VALUE", Value::integer(-2147483647 - 1));
  vm.constant(vm.uintClass, "MAX_VALUE", Value::number(4294967295.0));
  vm.constant(vm.uintClass, "MIN_VALUE", Value::integer(0));

  ClassObject* m = vm.defineClass("", "Math", o, nullptr, ObjKind::Plain, true);
  vm.mathClass = m;
  m->isFinal = true;
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } fns[] = {
      {"abs", mathAbs, 1},     {"acos", mathAcos, 1},     {"asin", mathAsin, 1}, {"atan", mathAtan, 1},
      {"ceil", mathCeil, 1},   {"cos", mathCos, 1},       {"exp", mathExp, 1},   {"floor", mathFloor, 1},
      {"log", mathLog, 1},     {"sin", mathSin, 1},       {"sqrt", mathSqrt, 1}, {"tan", mathTan, 1},
      {"round", mathRound, 1}, {"atan2", mathAtan2, 2},   {"pow", mathPow, 2},   {"max", mathMax, 2},
      {"min", mathMin, 2},     {"random", mathRandom, 0},
  };
  // Number carries Math's functions and constants too, as static members.
  for (const auto& f : fns) {
    vm.method(m, f.name, f.fn, f.len, true);
    vm.method(vm.numberClass, f.name, f.fn, f.len, true);
    bool variadic = std::string(f.name) == "max" || std::string(f.name) == "min";
    for (ClassObject* c : {m, vm.numberClass})
      if (!variadic) c->classTraits.find(f.name, kPublicNs)->method->required = f.len;
  }
  const std::pair<const char*, double> constants[] = {
      {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG10E", 0.4342944819032518},  {"LOG2E", 1.4426950408889634}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  for (const auto& [name, value] : constants) {
    vm.constant(m, name, Value::number(value));
    vm.constant(vm.numberClass, name, Value::number(value));
  }
  m->callFn = [](Vm& vm, const Value&, const Value*, int) -> Value {
    vm.throwError("TypeError", 1075, "Math is not a function.");
  };
  m->nativeCtor = [](Vm& vm, ClassObject*, const Value*, int) -> Value {
    vm.throwError("TypeError", 1076, "Math is not a constructor.");
  };
}

}  // namespace swf::avm2
