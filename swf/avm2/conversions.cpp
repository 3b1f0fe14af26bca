// Conversions between values, comparison and the `+` operator, by the language's rules.
#include <algorithm>
#include <cmath>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

// Only undefined, null, false, an int 0, a Number 0 or NaN, and the empty string are false. Every
// object is true, and no valueOf or toString is called to decide it.
bool Vm::toBoolean(const Value& v) const {
  switch (v.type) {
    case Type::Undefined:
    case Type::Null:
      return false;
    case Type::Boolean:
      return v.b;
    case Type::Int:
      return v.i != 0;
    case Type::Number:
      // -0 compares equal to 0, so it is false as well.
      return !(v.d == 0 || std::isnan(v.d));
    case Type::String:
      return !v.s->empty();
    case Type::Object:
      return true;
  }
  return false;
}

// An object is first reduced by toPrimitive with the number hint, so valueOf is tried before
// toString, and the primitive it yields is then converted again by this function.
double Vm::toNumber(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
      return std::nan("");
    case Type::Null:
      return 0;
    case Type::Boolean:
      return v.b ? 1 : 0;
    case Type::Int:
      return v.i;
    case Type::Number:
      return v.d;
    case Type::String:
      return stringToNumber(*v.s);
    case Type::Object:
      return toNumber(toPrimitive(v, false));
  }
  return 0;
}

// A String value hands back the Str it already holds; any other type builds a new one from
// toString.
Str Vm::toStr(const Value& v) {
  if (v.type == Type::String) return v.s;
  return makeStr(toString(v));
}

// Objects convert with the string hint, so toString is tried before valueOf. Ints use
// std::to_string (so -5 gives "-5") and Numbers use numberToString.
std::string Vm::toString(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
      return "undefined";
    case Type::Null:
      return "null";
    case Type::Boolean:
      return v.b ? "true" : "false";
    case Type::Int:
      return std::to_string(v.i);
    case Type::Number:
      return numberToString(v.d);
    case Type::String:
      return *v.s;
    case Type::Object:
      return toString(toPrimitive(v, true));
  }
  return "";
}

// A non-object is returned as it is. For objects, order holds the two method names, e.g.
// stringHint=false gives valueOf then toString. The first call that returns a non-object is the
// result; when both fail, TypeError 1050 is thrown.
Value Vm::toPrimitive(const Value& v, bool stringHint) {
  if (v.type != Type::Object) return v;
  // XML's properties are its children: its own toString is asked directly.
  if (v.o->kind == ObjKind::XML || v.o->kind == ObjKind::XMLList) return callPublic(v, "toString", {});
  const char* order[2] = {stringHint ? "toString" : "valueOf", stringHint ? "valueOf" : "toString"};
  // A proxy is asked to call the conversion (its callProperty answers for a missing one).
  if (v.o->kind == ObjKind::Proxy) {
    for (const char* name : order) {
      Value r = callPublic(v, name, {});
      if (r.type != Type::Object) return r;
    }
    throwError("TypeError", 1050, "Cannot convert " + className(v) + " to primitive.");
  }
  // For an ordinary object the property is read first and called only when it is a Function or
  // Class. Any other value under that name is passed over rather than raising an error.
  for (const char* name : order) {
    Value fn = getPublic(v, name);
    if (fn.isObject() && (fn.o->kind == ObjKind::Function || fn.o->kind == ObjKind::Class)) {
      // Called with the object itself as the receiver and with no arguments.
      Value r = call(fn, v, nullptr, 0);
      if (r.type != Type::Object) return r;
    }
  }
  throwError("TypeError", 1050, "Cannot convert " + className(v) + " to primitive.");
}

// null reports "object", and both int and Number report "number". Only the Function kind reports
// "function", so a Class object falls through to "object".
std::string Vm::typeOf(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
      return "undefined";
    case Type::Null:
      return "object";
    case Type::Boolean:
      return "boolean";
    case Type::Int:
    case Type::Number:
      return "number";
    case Type::String:
      return "string";
    case Type::Object:
      if (v.o->kind == ObjKind::Function) return "function";
      if (v.o->kind == ObjKind::XML || v.o->kind == ObjKind::XMLList) return "xml";
      return "object";
  }
  return "undefined";
}

bool Vm::strictEquals(const Value& a, const Value& b) {
  // Ints and Numbers compare by numeric value before the type check, so int 1 equals Number 1.0,
  // while NaN equals nothing, itself included.
  if (a.isNumber() && b.isNumber()) return a.num() == b.num();
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::Undefined:
    case Type::Null:
      return true;
    case Type::Boolean:
      return a.b == b.b;
    case Type::String:
      return *a.s == *b.s;
    case Type::Object: {
      // Identity decides first; after that only bound functions, Namespaces and QNames compare by
      // content, and any other distinct objects are unequal.
      if (a.o == b.o) return true;
      // Method closures of one method on one receiver are equal.
      if (a.o->kind == ObjKind::Function && b.o->kind == ObjKind::Function) {
        auto* fa = static_cast<FunctionObject*>(a.o);
        auto* fb = static_cast<FunctionObject*>(b.o);
        // Both closures must be bound, share one method and have strictly equal receivers; two
        // distinct unbound function objects are never equal.
        return fa->bound && fb->bound && fa->method == fb->method && strictEquals(fa->boundThis, fb->boundThis);
      }
      if (a.o->kind == ObjKind::Namespace && b.o->kind == ObjKind::Namespace)
        return static_cast<NamespaceObject*>(a.o)->uri == static_cast<NamespaceObject*>(b.o)->uri;
      if (a.o->kind == ObjKind::QName && b.o->kind == ObjKind::QName) {
        auto* qa = static_cast<QNameObject*>(a.o);
        auto* qb = static_cast<QNameObject*>(b.o);
        return qa->uri == qb->uri && qa->local == qb->local;
      }
      return false;
    }
    default:
      return false;
  }
}

// null == undefined holds, and XML compared with another object compares their text. A Boolean
// becomes 0 or 1 and the comparison repeats, e.g. true == "1" becomes 1 == "1", then 1 == 1. An
// object against a primitive converts with the number hint.
bool Vm::looseEquals(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return a.num() == b.num();
  if (a.type == b.type || (a.isNullish() && b.isNullish())) {
    if (a.isObject() && b.isObject() && (a.o->kind == ObjKind::XML || b.o->kind == ObjKind::XML))
      return toString(a) == toString(b);
    // Two nullish values are equal here; any other same-type pair defers to strictEquals.
    return a.isNullish() || strictEquals(a, b);
  }
  // null and undefined equal only each other, so null == 0 and undefined == "" are false.
  if (a.isNullish() || b.isNullish()) return false;
  if (a.isNumber() && b.isString()) return a.num() == toNumber(b);
  if (a.isString() && b.isNumber()) return toNumber(a) == b.num();
  if (a.type == Type::Boolean) return looseEquals(Value::number(a.b ? 1 : 0), b);
  if (b.type == Type::Boolean) return looseEquals(a, Value::number(b.b ? 1 : 0));
  if (a.isObject() && !b.isObject()) return looseEquals(toPrimitive(a, false), b);
  if (b.isObject() && !a.isObject()) return looseEquals(a, toPrimitive(b, false));
  return false;
}

namespace {

// The code point of the UTF-8 sequence at i (a lone byte stands for itself).
uint32_t codePointAt(const std::string& s, size_t i) {
  // Bytes past the end read as 0, so a sequence cut off at the end of the string never reads out
  // of bounds.
  auto b = [&](size_t k) { return k < s.size() ? uint32_t(uint8_t(s[k])) : 0u; };
  uint32_t c = b(i);
  // Bytes below 0xC0, stray continuation bytes included, stand for themselves. For example, C3 A9
  // gives ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = 192 + 41 = 0xE9.
  if (c < 0xC0) return c;
  if (c < 0xE0) return ((c & 0x1F) << 6) | (b(i + 1) & 0x3F);
  if (c < 0xF0) return ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
  return ((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
}

// Strings order by their UTF-16 units, as the player keeps them: a character past U+FFFF
// sorts by its high surrogate, below U+E000..U+FFFF (UTF-8's byte order would put it above).
bool utf16Less(const std::string& a, const std::string& b) {
  // The strings share every byte before the mismatch, so one offset i serves both of them.
  auto [pa, pb] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  size_t i = size_t(pa - a.begin());
  // When b runs out first, or the strings are equal, a is not less.
  if (pb == b.end()) return false;
  if (pa == a.end()) return true;
  while (i > 0 && (uint8_t(a[i]) & 0xC0) == 0x80) --i;
  // Code points above U+FFFF map to their high surrogate. For example, U+1F600 gives 0xD800 +
  // (0xF600 >> 10) = 0xD83D, which is below 0xE000.
  auto unit = [](uint32_t cp) { return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp; };
  uint32_t x = codePointAt(a, i), y = codePointAt(b, i);
  if (unit(x) != unit(y)) return unit(x) < unit(y);
  // Two supplementary characters with the same high surrogate are then ordered by code point,
  // which matches the order of their low surrogates.
  return x < y;
}

}  // namespace

// Returns 1 for true, 0 for false and -1 when either side converts to NaN. Two ints compare
// directly; otherwise a is converted before b, both with the number hint, and two strings order by
// UTF-16 units.
int Vm::lessThan(const Value& a, const Value& b) {
  if (a.type == Type::Int && b.type == Type::Int) return a.i < b.i;
  Value pa = toPrimitive(a, false), pb = toPrimitive(b, false);
  if (pa.isString() && pb.isString()) return utf16Less(*pa.s, *pb.s);
  double x = toNumber(pa), y = toNumber(pb);
  if (std::isnan(x) || std::isnan(y)) return -1;
  return x < y;
}

Value Vm::add(const Value& a, const Value& b) {
  // Two ints are summed as doubles, so 2147483647 + 1 gives 2147483648 with no overflow.
  if (a.type == Type::Int && b.type == Type::Int) return Value::number(double(a.i) + double(b.i));
  if (a.isNumber() && b.isNumber()) return Value::number(a.num() + b.num());
  bool xmlish = a.isObject() && b.isObject() && (a.o->kind == ObjKind::XML || a.o->kind == ObjKind::XMLList) &&
                (b.o->kind == ObjKind::XML || b.o->kind == ObjKind::XMLList);
  // Two XML or XMLList operands are combined by the left one's __concat method rather than by
  // string or number rules.
  if (xmlish) return callPublic(a, "__concat", {b});
  Value pa = toPrimitive(a, false), pb = toPrimitive(b, false);
  // Dates convert with a string hint.
  if (a.isObject() && a.o->kind == ObjKind::Date) pa = toPrimitive(a, true);
  if (b.isObject() && b.o->kind == ObjKind::Date) pb = toPrimitive(b, true);
  // If either primitive is a String the operands are concatenated; otherwise they are added as
  // numbers, e.g. true + null = 1 + 0 = 1.
  if (pa.isString() || pb.isString()) {
    std::string s = toString(pa);
    s += toString(pb);
    // A result over 256 << 20 bytes (256 MiB) throws RangeError 1000 before any budget is charged.
    if (s.size() > (256u << 20)) throwError("RangeError", 1000, "The system is out of memory.");
    // Copying is work too: long concatenations spend budget by their length.
    uint64_t cost = s.size() / 8;
    // Never takes more than what remains, so the budget stops at zero.
    budgetLeft -= std::min(budgetLeft, cost);
    return Value::string(std::move(s));
  }
  return Value::number(toNumber(pa) + toNumber(pb));
}

// null gives "null", undefined gives "void", and a class object gives its own name with "$" added.
// Anything else gives its class's qualified name, or "Object" when classOf finds none.
std::string Vm::className(const Value& v) {
  ClassObject* c = classOf(v);
  if (v.isNull()) return "null";
  if (v.isUndefined()) return "void";
  if (v.isObject() && v.o->kind == ObjKind::Class) return static_cast<ClassObject*>(v.o)->qualifiedName() + "$";
  return c ? c->qualifiedName() : "Object";
}

// As the player's coercion errors show a value: primitives by their text (strings quoted),
// classes and functions by name, other objects by class with a (blanked) address.
std::string Vm::describeForError(const Value& v) {
  // A string is shown quoted, e.g. abc becomes "abc" with the quote marks. Other objects end up as
  // the class name followed by "@00000000000".
  if (v.isString()) return "\"" + toString(v) + "\"";
  if (!v.isObject()) return toString(v);
  if (v.o->kind == ObjKind::Class) return static_cast<ClassObject*>(v.o)->qualifiedName() + "$";
  if (v.o->kind == ObjKind::Function) return "Function";
  if (v.o->kind == ObjKind::Namespace) return toString(v);
  return className(v) + "@00000000000";
}

namespace {

// A class named the way coercion errors name their target: package parts joined by dots.
std::string dottedName(const ClassObject* cls) {
  // Only the first "::" is replaced, e.g. "flash.display::Sprite" becomes "flash.display.Sprite".
  std::string n = cls->qualifiedName();
  size_t at = n.find("::");
  if (at != std::string::npos) n.replace(at, 2, ".");
  return n;
}

}  // namespace

Value Vm::coerceTo(const Value& v, const std::string& t) {
  // An empty name or "*" leaves the value untouched. Built-in type names are matched by their
  // text; a name that findClass cannot resolve also returns the value unchanged.
  if (t.empty() || t == "*") return v;
  if (t == "int") return Value::integer(toInt(v));
  if (t == "uint") return Value::number(toUint(v));
  if (t == "Number") return Value::number(toNumber(v));
  if (t == "Boolean") return Value::boolean(toBoolean(v));
  // Coercing to String keeps null and undefined as null instead of making "null" or "undefined".
  if (t == "String") return v.isNullish() ? Value::null() : Value::string(toStr(v));
  if (t == "Object") return v.isUndefined() ? Value::null() : v;
  if (t == "void") return Value();
  ClassObject* cls = findClass(t);
  return cls ? coerceToClass(v, cls) : v;
}

Value Vm::coerceToClass(const Value& v, ClassObject* cls) {
  // The built-in classes are matched by identity with the same results as coerceTo.
  if (cls == intClass) return Value::integer(toInt(v));
  if (cls == uintClass) return Value::number(toUint(v));
  if (cls == numberClass) return Value::number(toNumber(v));
  if (cls == booleanClass) return Value::boolean(toBoolean(v));
  if (cls == stringClass) return v.isNullish() ? Value::null() : Value::string(toStr(v));
  if (cls == objectClass) return v.isUndefined() ? Value::null() : v;
  // For any other class, null and undefined both become null without a type check.
  if (v.isNullish()) return Value::null();
  ClassObject* c = classOf(v);
  if (c && c->isSubclassOf(cls)) return v;
  // Vector.<*> accepts a vector of any element type, as the player's signatures do.
  if (c && c->instanceKind == ObjKind::Vector && cls->instanceKind == ObjKind::Vector && !cls->vectorOf) return v;
  // For example: "Type Coercion failed: cannot convert "abc" to flash.display.Sprite."
  throwError("TypeError", 1034,
             "Type Coercion failed: cannot convert " + describeForError(v) + " to " + dottedName(cls) + ".");
}

}  // namespace swf::avm2
