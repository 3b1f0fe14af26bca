// The player's numbered built-ins: ASnative(major, minor) hands out the built-in function
// with that number, ASconstructor makes a class of one, and ASSetNative and
// ASSetNativeAccessor put a run of them on an object under given names.
//
// The numbers name functions the other built-in files install: once they are all in place
// the table below is resolved, by where each function lives, into a registry object that
// the four globals keep (their `data`), so a movie that replaces the globals or the classes
// still reaches the originals. A few numbers stand for natives no class carries (the old
// ASnew, SWF 5's ASCII case mapping); those are here.
#include <cctype>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

enum class Access : uint8_t { Value, Get, Set };

struct NativeEntry {
  int major, minor;
  const char* holder;  // a dotted path from _global ("" for _global itself)
  const char* name;
  Access access;
};

constexpr Access V = Access::Value;

const NativeEntry kNatives[] = {
    {100, 0, "", "escape", V},
    {100, 1, "", "unescape", V},
    {100, 2, "", "parseInt", V},
    {100, 3, "", "parseFloat", V},
    {101, 0, "Object.prototype", "watch", V},
    {101, 1, "Object.prototype", "unwatch", V},
    {101, 2, "Object.prototype", "addProperty", V},
    {101, 3, "Object.prototype", "valueOf", V},
    {101, 4, "Object.prototype", "toString", V},
    {101, 5, "Object.prototype", "hasOwnProperty", V},
    {101, 6, "Object.prototype", "isPrototypeOf", V},
    {101, 7, "Object.prototype", "isPropertyEnumerable", V},
    {103, 0, "Date.prototype", "getFullYear", V},
    {103, 1, "Date.prototype", "getYear", V},
    {103, 2, "Date.prototype", "getMonth", V},
    {103, 3, "Date.prototype", "getDate", V},
    {103, 4, "Date.prototype", "getDay", V},
    {103, 5, "Date.prototype", "getHours", V},
    {103, 6, "Date.prototype", "getMinutes", V},
    {103, 7, "Date.prototype", "getSeconds", V},
    {103, 8, "Date.prototype", "getMilliseconds", V},
    {103, 9, "Date.prototype", "setFullYear", V},
    {103, 10, "Date.prototype", "setMonth", V},
    {103, 11, "Date.prototype", "setDate", V},
    {103, 12, "Date.prototype", "setHours", V},
    {103, 13, "Date.prototype", "setMinutes", V},
    {103, 14, "Date.prototype", "setSeconds", V},
    {103, 15, "Date.prototype", "setMilliseconds", V},
    {103, 16, "Date.prototype", "getTime", V},
    {103, 17, "Date.prototype", "setTime", V},
    {103, 18, "Date.prototype", "getTimezoneOffset", V},
    {103, 19, "Date.prototype", "toString", V},
    {103, 20, "Date.prototype", "setYear", V},
    {103, 128, "Date.prototype", "getUTCFullYear", V},
    {103, 129, "Date.prototype", "getUTCYear", V},
    {103, 130, "Date.prototype", "getUTCMonth", V},
    {103, 131, "Date.prototype", "getUTCDate", V},
    {103, 132, "Date.prototype", "getUTCDay", V},
    {103, 133, "Date.prototype", "getUTCHours", V},
    {103, 134, "Date.prototype", "getUTCMinutes", V},
    {103, 135, "Date.prototype", "getUTCSeconds", V},
    {103, 136, "Date.prototype", "getUTCMilliseconds", V},
    {103, 137, "Date.prototype", "setUTCFullYear", V},
    {103, 138, "Date.prototype", "setUTCMonth", V},
    {103, 139, "Date.prototype", "setUTCDate", V},
    {103, 140, "Date.prototype", "setUTCHours", V},
    {103, 141, "Date.prototype", "setUTCMinutes", V},
    {103, 142, "Date.prototype", "setUTCSeconds", V},
    {103, 143, "Date.prototype", "setUTCMilliseconds", V},
    {103, 256, "", "Date", V},
    {103, 257, "Date", "UTC", V},
    {106, 0, "Number.prototype", "valueOf", V},
    {106, 1, "Number.prototype", "toString", V},
    {106, 2, "", "Number", V},
    {107, 0, "Boolean.prototype", "valueOf", V},
    {107, 1, "Boolean.prototype", "toString", V},
    {107, 2, "", "Boolean", V},
    {200, 0, "Math", "abs", V},
    {200, 1, "Math", "min", V},
    {200, 2, "Math", "max", V},
    {200, 3, "Math", "sin", V},
    {200, 4, "Math", "cos", V},
    {200, 5, "Math", "atan2", V},
    {200, 6, "Math", "tan", V},
    {200, 7, "Math", "exp", V},
    {200, 8, "Math", "log", V},
    {200, 9, "Math", "sqrt", V},
    {200, 10, "Math", "round", V},
    {200, 11, "Math", "random", V},
    {200, 12, "Math", "floor", V},
    {200, 13, "Math", "ceil", V},
    {200, 14, "Math", "atan", V},
    {200, 15, "Math", "asin", V},
    {200, 16, "Math", "acos", V},
    {200, 17, "Math", "pow", V},
    {200, 18, "", "isNaN", V},
    {200, 19, "", "isFinite", V},
    {251, 0, "String.prototype", "valueOf", V},
    {251, 1, "String.prototype", "toString", V},
    {251, 3, "String.prototype", "toUpperCase", V},
    {251, 4, "String.prototype", "toLowerCase", V},
    {251, 5, "String.prototype", "charAt", V},
    {251, 6, "String.prototype", "charCodeAt", V},
    {251, 7, "String.prototype", "concat", V},
    {251, 8, "String.prototype", "indexOf", V},
    {251, 9, "String.prototype", "lastIndexOf", V},
    {251, 10, "String.prototype", "slice", V},
    {251, 11, "String.prototype", "substring", V},
    {251, 12, "String.prototype", "split", V},
    {251, 13, "String.prototype", "substr", V},
    {251, 14, "String", "fromCharCode", V},
    {252, 0, "", "Array", V},
    {252, 1, "Array.prototype", "push", V},
    {252, 2, "Array.prototype", "pop", V},
    {252, 3, "Array.prototype", "concat", V},
    {252, 4, "Array.prototype", "shift", V},
    {252, 5, "Array.prototype", "unshift", V},
    {252, 6, "Array.prototype", "slice", V},
    {252, 7, "Array.prototype", "join", V},
    {252, 8, "Array.prototype", "splice", V},
    {252, 9, "Array.prototype", "toString", V},
    {252, 10, "Array.prototype", "sort", V},
    {252, 11, "Array.prototype", "reverse", V},
    {252, 12, "Array.prototype", "sortOn", V},
    {666, 1, "Stage", "scaleMode", Access::Get},
    {666, 2, "Stage", "scaleMode", Access::Set},
    {666, 3, "Stage", "align", Access::Get},
    {666, 4, "Stage", "align", Access::Set},
    {666, 5, "Stage", "width", Access::Get},
    {666, 6, "Stage", "width", Access::Set},
    {666, 7, "Stage", "height", Access::Get},
    {666, 8, "Stage", "height", Access::Set},
    {666, 9, "Stage", "showMenu", Access::Get},
    {666, 10, "Stage", "showMenu", Access::Set},
    {901, 0, "MovieClip.prototype", "createEmptyMovieClip", V},
    {2106, 202, "SharedObject", "getRemote", V},
};

std::string keyOf(int major, int minor) { return std::to_string(major) + "," + std::to_string(minor); }

// ASnew: whether the function that calls it runs for `new` (its `this` was made for it).
Value asNew(Machine& m, Object*, const Value&, Args&) {
  Activation* caller = m.running;
  if (!caller || !caller->isFunction || !caller->callee || !caller->thisv.isObject()) return Value(false);
  Property* made = m.findOwnKey(caller->thisv.o, m.key("__constructor__"));
  return Value(made && made->value.isObject() && made->value.o == caller->callee);
}

// SWF 5's case mapping: ASCII letters only, of `this` as a string.
template <int (*Map)(int)>
Value asciiCase(Machine& m, Object*, const Value& t, Args&) {
  std::string s = m.toString(t);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = char(Map(c));
  return Value(s);
}
int upper(int c) { return std::toupper(c); }
int lower(int c) { return std::tolower(c); }

Object* resolveHolder(Machine& m, const std::string& path) {
  Object* o = m.global();
  size_t i = 0;
  while (o && i < path.size()) {
    size_t dot = path.find('.', i);
    if (dot == std::string::npos) dot = path.size();
    Property* p = m.findOwn(o, path.substr(i, dot - i));
    o = p && p->value.isObject() ? p->value.o : nullptr;
    i = dot + 1;
  }
  return o;
}

Object* registryOf(Object* self) { return self ? self->data : nullptr; }

Object* lookupNative(Machine& m, Object* registry, int major, int minor) {
  if (!registry) return nullptr;
  Property* p = m.findOwnKey(registry, keyOf(major, minor));
  return p && p->value.isObject() ? p->value.o : nullptr;
}

// A copy of a built-in, as the player makes one for each ASnative call from SWF 6 on; it
// calls as the original does, but is no class (new makes a bare object of it).
Object* copyOfNative(Machine& m, Object* f) {
  Object* copy = m.newFunction(f->native, f->nativeId);
  copy->data = f->data;
  return copy;
}

int intArg(Machine& m, const Args& a, size_t i) { return toInt32(m.toNumber(arg(a, i))); }

// Before SWF 6 every call for a number answers the same copy.
Value asNative(Machine& m, Object* self, const Value&, Args& a) {
  Object* registry = registryOf(self);
  int major = intArg(m, a, 0), minor = intArg(m, a, 1);
  Object* f = lookupNative(m, registry, major, minor);
  if (!f) return Value();
  if (m.version() >= 6) return Value(copyOfNative(m, f));
  std::string shared = "copy " + keyOf(major, minor);
  if (Property* p = m.findOwnKey(registry, shared); p && p->value.isObject()) return p->value;
  Object* copy = copyOfNative(m, f);
  m.defineOwn(registry, shared, Value(copy));
  return Value(copy);
}

// Makes objects with the built-in's own construction, under a fresh prototype.
Value constructNative(Machine& m, Object* self, const Value&, Args& a) {
  Object* original = self->data;
  Value protoV = m.getOf(self, "prototype");
  Object* proto = protoV.isObject() ? protoV.o : nullptr;
  Object* made = nullptr;
  if (original && original->nativeConstruct) {
    Value r = original->nativeConstruct(m, original, Value(), a);
    if (r.isObject()) made = r.o;
  }
  if (!made) {
    made = m.makeObject(Kind::Plain, proto);
    if (original && original->native) original->native(m, original, Value(made), a);
  }
  made->proto = proto;
  m.defineOwn(made, "__constructor__", Value(self), DontEnum | kOnlySwf6Up);
  return Value(made);
}

Value asConstructor(Machine& m, Object* self, const Value&, Args& a) {
  Object* f = lookupNative(m, registryOf(self), intArg(m, a, 0), intArg(m, a, 1));
  if (!f) return Value();
  Object* ctor = m.newFunction(f->native, f->nativeId, constructNative);
  ctor->data = f;
  Object* proto = m.newObject();
  m.defineOwn(ctor, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(ctor), DontEnum | DontDelete);
  return Value(ctor);
}

// The names of ASSetNative's list: comma separated, each maybe led by a digit that says
// the least SWF version that sees it (6, 7, 8 or 9).
struct NativeName {
  std::string name;
  uint16_t versionFlags = 0;
};
std::vector<NativeName> nativeNames(const std::string& list) {
  std::vector<NativeName> out;
  size_t i = 0;
  while (i <= list.size()) {
    size_t j = list.find(',', i);
    if (j == std::string::npos) j = list.size();
    NativeName n{list.substr(i, j - i)};
    if (!n.name.empty() && std::isdigit(static_cast<unsigned char>(n.name[0]))) {
      switch (n.name[0]) {
        case '6':
          n.versionFlags = kOnlySwf6Up;
          break;
        case '7':
          n.versionFlags = 0x400;
          break;
        case '8':
          n.versionFlags = 0x1000;
          break;
        case '9':
          n.versionFlags = 0x2000;
          break;
        default:
          break;
      }
      n.name.erase(0, 1);
    }
    out.push_back(n);
    i = j + 1;
  }
  return out;
}

// ASSetNative(object, major, names[, first minor]).
Value asSetNative(Machine& m, Object* self, const Value&, Args& a) {
  Value target = arg(a, 0);
  if (!target.isObject()) return Value();
  int major = intArg(m, a, 1), minor = intArg(m, a, 3);
  for (const NativeName& n : nativeNames(m.toString(arg(a, 2)))) {
    if (Object* f = lookupNative(m, registryOf(self), major, minor++))
      m.defineOwn(target.o, n.name, Value(copyOfNative(m, f)), n.versionFlags);
  }
  return Value();
}

// ASSetNativeAccessor(object, major, names[, first minor]): each name takes a getter and
// the setter numbered after it.
Value asSetNativeAccessor(Machine& m, Object* self, const Value&, Args& a) {
  Value target = arg(a, 0);
  if (!target.isObject()) return Value();
  int major = intArg(m, a, 1), minor = intArg(m, a, 3);
  for (const NativeName& n : nativeNames(m.toString(arg(a, 2)))) {
    Object* get = lookupNative(m, registryOf(self), major, minor++);
    Object* set = lookupNative(m, registryOf(self), major, minor++);
    if (!get) continue;
    m.defineOwn(target.o, n.name, Value(), n.versionFlags);
    Property* p = m.findOwn(target.o, n.name);
    if (!p) continue;
    p->getter = copyOfNative(m, get);
    p->setter = set ? copyOfNative(m, set) : nullptr;
  }
  return Value();
}

Object* nativeOf(Machine& m, const NativeEntry& e) {
  Object* holder = resolveHolder(m, e.holder);
  if (!holder) return nullptr;
  Property* p = m.findOwn(holder, e.name);
  if (!p) return nullptr;
  Object* f = e.access == Access::Get ? p->getter : e.access == Access::Set ? p->setter : nullptr;
  if (e.access == Access::Value && p->value.isObject()) f = p->value.o;
  return f && f->isFunction() ? f : nullptr;
}

}  // namespace

void installNativeTable(Machine& m) {
  Object* registry = m.makeObject(Kind::Plain, nullptr);
  for (const NativeEntry& e : kNatives)
    if (Object* f = nativeOf(m, e)) m.defineOwn(registry, keyOf(e.major, e.minor), Value(f));
  m.defineOwn(registry, keyOf(2, 0), Value(m.newFunction(asNew)));
  m.defineOwn(registry, keyOf(102, 0), Value(m.newFunction(asciiCase<upper>)));
  m.defineOwn(registry, keyOf(102, 1), Value(m.newFunction(asciiCase<lower>)));
  m.defineOwn(registry, keyOf(2106, 204), Value(m.newFunction(openSharedObject)));
  for (auto [name, fn] : {std::pair<const char*, NativeFn>{"ASnative", asNative},
                          {"ASconstructor", asConstructor},
                          {"ASSetNative", asSetNative},
                          {"ASSetNativeAccessor", asSetNativeAccessor}})
    method(m, m.global(), name, fn)->data = registry;
}

}  // namespace swf::avm1
