// AVM1 values and objects.
//
// A Value is undefined, null, a boolean, a number, a string or an object. Objects live on
// the machine's heap (heap.h) and are referred to by plain pointers; the heap's
// mark-and-sweep collection, run between frames, frees those no root reaches.
//
// Property names compare without regard to case in movies before SWF 7, as Flash Player
// does; an object keeps each property under a key (the name itself, or its lower-case
// form) and remembers the name as first written for enumeration. Enumeration lists the
// newest property first, as the player does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swf {
class Timeline;
struct TimelineRef;
}  // namespace swf

namespace swf::avm1 {

class Object;
class Machine;

enum class Type : uint8_t { Undefined, Null, Boolean, Number, String, Object };

struct Value {
  Type type = Type::Undefined;
  bool b = false;
  double n = 0;
  std::string s;
  Object* o = nullptr;

  Value() = default;
  static Value null() {
    Value v;
    v.type = Type::Null;
    return v;
  }
  // An array element never set: undefined when read, skipped by enumeration.
  static Value hole() {
    Value v;
    v.b = true;
    return v;
  }
  bool isHole() const { return type == Type::Undefined && b; }
  Value(bool x) : type(Type::Boolean), b(x) {}
  Value(double x) : type(Type::Number), n(x) {}
  Value(int x) : type(Type::Number), n(x) {}
  Value(std::string x) : type(Type::String), s(std::move(x)) {}
  Value(const char* x) : type(Type::String), s(x) {}
  Value(Object* x) : type(x ? Type::Object : Type::Null), o(x) {}

  bool isUndefined() const { return type == Type::Undefined; }
  bool isNullish() const { return type == Type::Undefined || type == Type::Null; }
  bool isObject() const { return type == Type::Object; }
  bool isNull() const { return type == Type::Null; }
  bool isString() const { return type == Type::String; }
  bool isNumber() const { return type == Type::Number; }
};

using Args = std::vector<Value>;
using NativeFn = Value (*)(Machine& m, Object* self, const Value& thisv, Args& args);

enum PropFlag : uint16_t { DontEnum = 1, DontDelete = 2, ReadOnly = 4 };
// The version bit (see hiddenFor) of the player's own properties that SWF 5 movies lack.
constexpr uint16_t kOnlySwf6Up = 0x80;

// ASSetPropFlags' version bits hide a property from movies of some SWF versions.
inline bool hiddenFor(uint16_t flags, int version) {
  return ((flags & 0x80) && version < 6) || ((flags & 0x100) && version == 6) || ((flags & 0x400) && version < 7) ||
         ((flags & 0x1000) && version < 8) || ((flags & 0x2000) && version < 9) || ((flags & 0x4000) && version < 10);
}

struct Property {
  std::string name;  // as first written
  Value value;
  Object* getter = nullptr;  // addProperty
  Object* setter = nullptr;
  uint16_t flags = 0;  // PropFlag bits, and ASSetPropFlags' version bits (hiddenFor)
  uint64_t order = 0;  // insertion order, for enumeration
};

enum class Kind : uint8_t { Plain, Function, Array, Clip, String, Number, Boolean, Date, Error, Xml, Super, Text, Other };

// Bytecode of a function defined by DefineFunction or DefineFunction2.
struct FunctionCode {
  const uint8_t* data = nullptr;  // the whole action list the body sits in
  size_t size = 0;
  size_t start = 0, end = 0;  // the body's byte range
  int version = 0;            // SWF version of the defining movie
  std::vector<std::string> params;
  std::vector<uint8_t> paramRegisters;  // DefineFunction2: 0 = not in a register
  uint8_t registerCount = 0;
  uint16_t flags = 0;
  bool isFunction2 = false;
  std::vector<std::string> constants;  // the constant pool when it was defined
};

// Native data a built-in keeps with its objects (a Sound's voices); freed with the object.
struct HostData {
  virtual ~HostData() = default;
};

class Object {
 public:
  explicit Object(Kind k = Kind::Plain) : kind(k) {}
  virtual ~Object() = default;

  Kind kind;
  Object* proto = nullptr;  // __proto__
  std::map<std::string, Property> props;
  bool marked = false;

  // Functions.
  NativeFn native = nullptr;
  NativeFn nativeConstruct = nullptr;  // when `new` differs from a call
  std::shared_ptr<FunctionCode> code;
  std::vector<Object*> scope;  // the scope chain captured at definition, outermost first
  Object* targetClip = nullptr;
  Object* data = nullptr;       // natives: a bound object; super objects: the prototype above
  Object* superCtor = nullptr;  // super objects: the constructor super() calls
  int nativeId = 0;

  // Arrays: elements by index; Array's `length` reads this.
  std::vector<Value> elems;
  std::vector<uint64_t> elemOrder;  // when each element was first set (0: with the array)
  // Primitive wrappers and dates: the wrapped value.
  Value primitive;
  // Clips: the timeline they stand for (null once it has left the stage).
  std::shared_ptr<TimelineRef> clip;
  // Watches: property key -> (callback, user data).
  std::map<std::string, std::pair<Object*, Value>> watches;
  Object* resolve = nullptr;
  // Interface list for `implements`.
  std::vector<Object*> interfaces;
  std::unique_ptr<HostData> hostData;

  bool isFunction() const { return kind == Kind::Function; }
  // Objects with native state (XML nodes, bitmaps) name the script objects that state holds,
  // so the collection keeps them.
  virtual void references(std::vector<Object*>&) const {}
};

// The key a name is kept under in a movie of `version`.
std::string propertyKey(const std::string& name, int version);

}  // namespace swf::avm1
