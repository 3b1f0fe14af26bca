// The values of the ActionScript 3 machine.
//
// A Value is a small tagged union: undefined, null, a boolean, a number (kept as an int32
// whenever it is one exactly, which is most of the time, else as a double), a string, or an
// object on the machine's heap. int and uint are not separate kinds: a number's class is
// read from its value, as the player does for literals and results.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace swf::avm2 {

struct Object;

enum class Type : uint8_t { Undefined, Null, Boolean, Int, Number, String, Object };

using Str = std::shared_ptr<const std::string>;
Str makeStr(std::string s);

struct Value {
  Type type = Type::Undefined;
  union {
    bool b;
    int32_t i;
    double d;
    Object* o;
  };
  Str s;

  Value() : d(0) {}
  static Value undefined() { return Value(); }
  static Value null() {
    Value v;
    v.type = Type::Null;
    return v;
  }
  static Value boolean(bool x) {
    Value v;
    v.type = Type::Boolean;
    v.b = x;
    return v;
  }
  static Value integer(int32_t x) {
    Value v;
    v.type = Type::Int;
    v.i = x;
    return v;
  }
  // Kept as an int32 when it is one exactly (but not -0).
  static Value number(double x) {
    Value v;
    if (x >= -2147483648.0 && x <= 2147483647.0 && double(int32_t(x)) == x && !(x == 0 && std::signbit(x))) {
      v.type = Type::Int;
      v.i = int32_t(x);
    } else {
      v.type = Type::Number;
      v.d = x;
    }
    return v;
  }
  static Value string(std::string x) {
    Value v;
    v.type = Type::String;
    v.s = makeStr(std::move(x));
    return v;
  }
  static Value string(Str x) {
    Value v;
    v.type = Type::String;
    v.s = std::move(x);
    return v;
  }
  static Value object(Object* x) {
    if (!x) return null();
    Value v;
    v.type = Type::Object;
    v.o = x;
    return v;
  }

  // An array element never set (or deleted): undefined when read, absent to `in` and for..in.
  static Value hole() {
    Value v;
    v.i = kHoleMark;
    return v;
  }
  bool isHole() const { return type == Type::Undefined && i == kHoleMark; }
  static constexpr int32_t kHoleMark = 0x484F4C45;

  bool isUndefined() const { return type == Type::Undefined; }
  bool isNull() const { return type == Type::Null; }
  bool isNullish() const { return type == Type::Undefined || type == Type::Null; }
  bool isNumber() const { return type == Type::Int || type == Type::Number; }
  bool isString() const { return type == Type::String; }
  bool isObject() const { return type == Type::Object; }
  double num() const { return type == Type::Int ? double(i) : d; }
  const std::string& str() const { return *s; }
};

// Number to string as the player prints it (shortest round-trip digits, ECMAScript layout).
std::string numberToString(double d);
// Number to string in another radix (2..36), integer part and fraction.
std::string numberToRadix(double d, int radix);
// The ECMAScript string-to-number conversion ("" is 0, hex allowed, junk is NaN).
double stringToNumber(const std::string& s);
int32_t toInt32(double d);
uint32_t toUint32(double d);

}  // namespace swf::avm2
