// Object and Function, and the machine's start-up of every built-in.
#include <algorithm>

#include "swf/avm1/builtins.h"
#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {

// Creates a native function and stores it on `on` as hidden and undeletable, as every built-in
// member is. The function object is returned so a caller can change it further.
Object* method(Machine& m, Object* on, const std::string& name, NativeFn fn) {
  Object* f = m.newFunction(fn);
  m.defineOwn(on, name, Value(f), DontEnum | DontDelete);
  return f;
}

// Links the constructor and prototype both ways, each link hidden and undeletable. The constructor
// is then published on the global object as DontEnum only, so a movie can still delete or replace
// the global name.
Object* defineClass(Machine& m, const std::string& name, NativeFn call, NativeFn construct, Object* proto) {
  Object* ctor = m.newFunction(call, 0, construct);
  m.defineOwn(ctor, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(ctor), DontEnum | DontDelete);
  m.defineOwn(m.global(), name, Value(ctor), DontEnum);
  return ctor;
}

namespace {

// Object() called plainly without a value answers a bare object, one without even
// Object.prototype (it prints as "[type Object]"); `new Object()` makes an ordinary one.
Value objectCall(Machine& m, Object*, const Value&, Args& a) {
  Value v = arg(a, 0);
  // No argument, null or undefined gives a bare object; any other value is wrapped or returned
  // through toObject.
  if (v.isNullish()) return Value(m.makeObject(Kind::Plain, nullptr));
  return Value(m.toObject(v));
}

Value objectConstruct(Machine& m, Object*, const Value&, Args& a) {
  Value v = arg(a, 0);
  // The construct path differs from the call only for a nullish argument, which gets an object
  // with the usual prototype.
  return Value(v.isNullish() ? m.newObject() : m.toObject(v));
}

Value objectToString(Machine&, Object*, const Value& t, Args&) {
  // Non-object values, including primitives, also answer "[object Object]".
  if (t.isObject() && t.o->isFunction()) return Value("[type Function]");
  return Value("[object Object]");
}

Value objectValueOf(Machine&, Object*, const Value& t, Args&) { return t; }

Value hasOwnProperty(Machine& m, Object*, const Value& t, Args& a) {
  // A non-object `this` or a missing name answers false rather than raising an error.
  if (!t.isObject() || a.empty()) return Value(false);
  std::string name = m.toString(a[0]);
  // A clip's children are found through it but are not its own properties.
  if (t.o->kind == Kind::Clip && !m.findOwn(t.o, name) && clipHasChild(m, t.o, name)) return Value(false);
  return Value(m.hasOwn(t.o, name));
}

Value isPropertyEnumerable(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.empty()) return Value(false);
  Property* p = m.findOwn(t.o, m.toString(a[0]));
  if (p) return Value(!(p->flags & DontEnum));
  // For an array, a name that hasOwn finds but that has no property record still counts as
  // enumerable.
  return Value(t.o->kind == Kind::Array && m.hasOwn(t.o, m.toString(a[0])));
}

Value isPrototypeOf(Machine&, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.empty() || !a[0].isObject()) return Value(false);
  // The walk starts at the argument's prototype, so an object is never its own prototype. The
  // guard stops after 256 links, so a prototype cycle cannot loop forever.
  int guard = 0;
  for (Object* p = a[0].o->proto; p && guard < 256; p = p->proto, ++guard)
    if (p == t.o) return Value(true);
  return Value(false);
}

Value addProperty(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.size() < 2) return Value(false);
  std::string name = m.toString(a[0]);
  Value getter = a[1], setter = arg(a, 2);
  // An empty name, or a getter that is not a function, refuses the whole call.
  if (name.empty() || !getter.isObject() || !getter.o->isFunction()) return Value(false);
  // The setter must be given: a function, or null for a read-only property.
  if (!setter.isNull() && !(setter.isObject() && setter.o->isFunction())) return Value(false);
  // If there is no slot yet, an undefined one is defined first and found again by the same key. An
  // existing slot keeps its flags and value, and only gains the accessors.
  std::string k = m.key(name);
  Property* p = m.findOwnKey(t.o, k);
  if (!p) {
    m.defineOwn(t.o, name, Value());
    p = m.findOwnKey(t.o, k);
  }
  p->getter = getter.o;
  p->setter = setter.isObject() ? setter.o : nullptr;
  return Value(true);
}

Value watch(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.size() < 2 || !a[1].isObject() || !a[1].o->isFunction()) return Value(false);
  // There is one watch per key; watching the same name again replaces both the handler and the
  // third argument stored with it.
  t.o->watches[m.key(m.toString(a[0]))] = {a[1].o, arg(a, 2)};
  return Value(true);
}

Value unwatch(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.empty()) return Value(false);
  // The result is true only when a watch existed and was removed.
  return Value(t.o->watches.erase(m.key(m.toString(a[0]))) > 0);
}

Value registerClass(Machine& m, Object*, const Value&, Args& a) {
  // A class is a function; null unregisters; anything else is refused.
  if (a.size() < 2 || !(a[1].isNull() || (a[1].isObject() && a[1].o->isFunction()))) return Value(false);
  // The registry is a hidden global object, created on first use. Passing null stores null under
  // the name rather than deleting the entry.
  Value reg = m.getOf(m.global(), "__registeredClasses");
  if (!reg.isObject()) {
    reg = Value(m.newObject());
    m.defineOwn(m.global(), "__registeredClasses", reg, DontEnum);
  }
  m.set(reg.o, m.toString(a[0]), a[1]);
  return Value(true);
}

Value functionCall(Machine& m, Object*, const Value& t, Args& a) {
  Value thisv = arg(a, 0);
  // The first argument becomes `this` and the rest are forwarded. With zero or one argument,
  // nothing is forwarded.
  Args rest(a.size() > 1 ? a.begin() + 1 : a.end(), a.end());
  return m.call(t, thisv, std::move(rest));
}

Value functionApply(Machine& m, Object*, const Value& t, Args& a) {
  Value thisv = arg(a, 0);
  Args rest;
  Value list = arg(a, 1);
  if (list.isObject()) {
    // The length is clamped to 0..65535 and truncated, so a length of 3.7 reads "0" to "2".
    // Elements are read through getOf, so inherited values and getters count. A non-object list
    // passes no arguments.
    size_t n = size_t(std::max(0.0, std::min(65535.0, m.toNumber(m.getOf(list.o, "length")))));
    for (size_t i = 0; i < n; ++i) rest.push_back(m.getOf(list.o, std::to_string(i)));
  }
  return m.call(t, thisv, std::move(rest));
}

// Called plainly, Function makes a new function object with no native body.
Value functionCtor(Machine& m, Object*, const Value&, Args&) { return Value(m.newFunction(nullptr)); }
// `new Function` makes a plain object that inherits from Function.prototype, not a function.
Value functionConstruct(Machine& m, Object* self, const Value&, Args&) {
  Object* o = m.newObject(m.functionProto);
  m.defineOwn(o, "__constructor__", Value(self), DontEnum);
  // `__constructor__` is always set; `constructor` is added only for movies before version 7.
  if (m.version() < 7) m.defineOwn(o, "constructor", Value(self), DontEnum);
  return Value(o);
}

Value asSetPropFlags(Machine& m, Object*, const Value&, Args& a) {
  Value o = arg(a, 0);
  if (!o.isObject()) return Value();
  Value names = arg(a, 1);
  // Both masks keep the low 16 bits, and clear defaults to 0. Bits are cleared before they are
  // set, so a bit named in both masks ends up set.
  uint16_t set = uint16_t(toInt32(m.toNumber(arg(a, 2))) & 0xFFFF);
  uint16_t clear = a.size() > 3 ? uint16_t(toInt32(m.toNumber(a[3])) & 0xFFFF) : 0;
  auto apply = [&](Property& p) { p.flags = uint16_t((p.flags & ~clear) | set); };
  // Null names applies the change to every own property.
  if (names.isNull()) {
    for (auto& [k, p] : o.o->props) apply(p);
    return Value();
  }
  std::vector<std::string> list;
  // Array elements are turned into strings one by one. Otherwise the string is split on commas:
  // "a,,b" gives "a", "", "b", and a trailing comma or an empty string yields an empty name. Names
  // with no own property are skipped.
  if (names.isObject() && names.o->kind == Kind::Array) {
    for (auto& e : names.o->elems) list.push_back(m.toString(e));
  } else {
    std::string s = m.toString(names);
    size_t i = 0;
    while (i <= s.size()) {
      size_t j = s.find(',', i);
      if (j == std::string::npos) j = s.size();
      list.push_back(s.substr(i, j - i));
      i = j + 1;
    }
  }
  for (auto& n : list)
    if (Property* p = m.findOwn(o.o, n)) apply(*p);
  return Value();
}

}  // namespace

void installObjectAndFunction(Machine& m) {
  // `new Object(x)` wraps x as the call does.
  Object* objCtor = defineClass(m, "Object", objectCall, objectConstruct, m.objectProto);
  m.findOwn(objCtor, "prototype")->flags |= ReadOnly;  // the one prototype no movie replaces
  method(m, m.objectProto, "toString", objectToString);
  method(m, m.objectProto, "toLocaleString", objectToString);
  method(m, m.objectProto, "valueOf", objectValueOf);
  method(m, m.objectProto, "hasOwnProperty", hasOwnProperty);
  method(m, m.objectProto, "isPropertyEnumerable", isPropertyEnumerable);
  method(m, m.objectProto, "isPrototypeOf", isPrototypeOf);
  method(m, m.objectProto, "addProperty", addProperty);
  method(m, m.objectProto, "watch", watch);
  method(m, m.objectProto, "unwatch", unwatch);
  // registerClass lives on the Object constructor itself, not on Object.prototype.
  method(m, objCtor, "registerClass", registerClass);

  // Unlike Object's, Function's prototype link is left writable.
  defineClass(m, "Function", functionCtor, functionConstruct, m.functionProto);
  method(m, m.functionProto, "call", functionCall);
  method(m, m.functionProto, "apply", functionApply);
  // ASSetPropFlags is a global function, hidden and undeletable like the methods.
  method(m, m.global(), "ASSetPropFlags", asSetPropFlags);
}

void installBuiltins(Machine& m) {
  installObjectAndFunction(m);
  installArray(m);
  installString(m);
  installNumberBooleanMath(m);
  installGlobals(m);
  installMovieClip(m);
  installClipDrawing(m);
  installMisc(m);
  installSystemDetails(m);
  installMovieLoading(m);
  installButton(m);
  installSelection(m);
  installClipInput(m);
  installClipBlendMode(m);
  installTabIndex(m);
  installKeyInput(m);
  installDate(m);
  installSound(m);
  installXml(m);
  installLoadVars(m);
  // The geometry, bitmap and transform classes are installed only for movies of version 8 or
  // later.
  if (m.version() >= 8) installGeom(m);
  if (m.version() >= 8) installBitmapData(m);
  if (m.version() >= 8)
    installTransform(m);
  else  // earlier movies see the member, empty until they set it
    m.defineOwn(m.clipProto, "transform", Value(), DontEnum);
  installDevices(m);
  installSharedObject(m);
  installNet(m);
  installTextFormat(m);
  installTextField(m);
  installTextSelection(m);
  installTextSnapshot(m);
  installNativeTable(m);  // once the functions it numbers are all in place
  hideBroadcastersBeforeSwf6(m);
}

}  // namespace swf::avm1
