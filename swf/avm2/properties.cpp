// Property access: traits first, then dynamic properties, then the prototype chain.
//
// Sealed objects answer only through their traits; a miss is the player's ReferenceError.
// Numbers, strings and booleans have no objects of their own: their class's traits and
// prototype answer for them, with the value as the receiver.
#include <cmath>

#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {

namespace {

// Arrays grow their items vector only for indexes below this value. setArrayLength also refuses
// any length above it.
constexpr uint32_t kMaxDenseIndex = 1u << 23;

// The property errors name a class with dots ("flash.text.TextField"), not "::".
std::string dottedName(std::string name) {
  // Each "::" becomes a dot, and the search resumes after it. For example, "flash.text::TextField"
  // becomes "flash.text.TextField".
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
  return name;
}

// Accepts only plain decimal array indexes: digits only, no leading zero except in "0" itself, at
// most ten digits, and below 4294967295. "007" and "-1" stay ordinary names, and "4294967295" is
// not an index.
bool isIndexKey(const std::string& s, uint32_t* out) {
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v >= 0xFFFFFFFFull) return false;
  *out = uint32_t(v);
  return true;
}

}  // namespace

// Builds a name from a computed key, keeping base's namespaces. A non-negative int becomes an
// index directly, and a QName object supplies its own local name and namespace set. Any other
// object is recorded in key and, like the remaining values, is named by its string form.
Name Vm::nameFromValue(const Value& v, const Name* base) {
  Name n;
  if (base) n = *base;
  n.anyName = false;
  // A negative int takes the string path below, and its string, such as "-1", is not an index.
  if (v.type == Type::Int && v.i >= 0) {
    n.isIndex = true;
    n.index = uint32_t(v.i);
    n.local = std::to_string(v.i);
    return n;
  }
  if (v.isObject() && v.o->kind == ObjKind::QName) {
    auto* q = static_cast<QNameObject*>(v.o);
    n.local = q->local;
    n.anyNs = q->anyUri;
    n.set = nsWithUri(q->uri);
    return n;
  }
  if (v.isObject()) n.key = v.o;
  n.local = toString(v);
  n.isIndex = isIndexKey(n.local, &n.index);
  return n;
}

ClassObject* Vm::classOf(const Value& v) {
  switch (v.type) {
    case Type::Int:
      return intClass;
    case Type::Number: {
      double d = v.d;
      if (d >= 0 && d <= 4294967295.0 && std::floor(d) == d) return uintClass;
      return numberClass;
    }
    case Type::String:
      return stringClass;
    case Type::Boolean:
      return booleanClass;
    case Type::Object:
      return v.o->cls ? v.o->cls : objectClass;
    default:
      return nullptr;
  }
}

// holder is set only for objects. Primitives have none, so they can have no slots or dynamic
// properties of their own, and int and uint answer through Number's traits.
const Traits* Vm::traitsOf(const Value& v, Object** holder) {
  if (v.isObject()) {
    *holder = v.o;
    return v.o->traits;
  }
  *holder = nullptr;
  ClassObject* c = classOf(v);
  if (c == intClass || c == uintClass) c = numberClass;
  return c ? &c->instanceTraits : nullptr;
}

[[noreturn]] void Vm::throwNull(const Value& v, const Name* name) {
  // Undefined met through a named access raises 1010, while null, or an access with no name,
  // raises 1009.
  if (v.isUndefined() && name) throwError("TypeError", 1010, "A term is undefined and has no properties.");
  throwError("TypeError", 1009, "Cannot access a property or method of a null object reference.");
}

Value Vm::lookupTrait(const Value& obj, Object* holder, const Binding& b) {
  switch (b.kind) {
    case Binding::Slot:
    case Binding::Const:
      // A slot with no holder, or an index past the holder's slots, reads as undefined.
      return holder && b.slot < holder->slots.size() ? holder->slots[b.slot] : Value();
    case Binding::Method:
      // Each read of a method trait makes a new closure with obj as its receiver.
      return Value::object(newMethodClosure(b.method, obj));
    case Binding::Accessor:
      if (!b.getter)
        throwError("ReferenceError", 1077,
                   "Illegal read of write-only property on " + dottedName(className(obj)) + ".");
      return invoke(b.getter, b.getter->scope, obj, nullptr, 0);
  }
  return Value();
}

// Gives where dynamic lookup continues for v: an object's own proto, or for a primitive its
// class's prototype, with int and uint using Number's.
static Object* protoOf(Vm& vm, const Value& v) {
  if (v.isObject()) return v.o->proto;
  ClassObject* c = vm.classOf(v);
  if (c == vm.intClass || c == vm.uintClass) c = vm.numberClass;
  return c ? c->prototypeObj : nullptr;
}

Value Vm::getDyn(Object* o, const std::string& key) {
  // The guard caps the walk at 10000 links, so a prototype chain that loops back on itself ends
  // with undefined instead of hanging.
  for (int guard = 0; o && guard < 10000; o = o->proto, ++guard)
    if (const Value* v = o->dyn.find(key)) return *v;
  return Value();
}

// The lookup tries the dense array item, the kind's hooks, the traits, the holder's own dynamic
// properties, Class traits for class objects, and then the prototype chain. A miss throws for
// sealed objects and primitives; otherwise it yields undefined.
Value Vm::getProperty(const Value& obj, const Name& name) {
  if (obj.isNullish()) throwNull(obj, &name);
  if (obj.isObject()) {
    Object* o = obj.o;
    // Only public index names take the dense path. A hole, an index past the end or a namespaced
    // index continues to the general lookup.
    if (name.isIndex && o->kind == ObjKind::Array && name.publicOnly()) {
      auto* a = static_cast<ArrayObject*>(o);
      // A hole reads through to the prototype chain (Array.prototype[3] = x).
      if (name.index < a->items.size() && !a->items[name.index].isHole()) return a->items[name.index];
    }
    if (auto get = hooks(o).get) {
      Value r;
      if (get(*this, o, name, &r)) return r;
    }
  }
  Object* holder = nullptr;
  const Traits* traits = traitsOf(obj, &holder);
  // With anyNs, the first binding of the name in any namespace answers.
  if (traits && !name.anyNs) {
    if (const Binding* b = name.set ? traits->find(name.local, name.set) : traits->find(name.local, name.single))
      return lookupTrait(obj, holder, *b);
  } else if (traits) {
    if (const Binding* b = traits->find(name.local, nullptr)) return lookupTrait(obj, holder, *b);
  }
  if (holder) {
    if (const Value* v = holder->dyn.find(name.local)) return *v;
  }
  // A class object also has the traits every Class has (prototype).
  if (holder && holder->kind == ObjKind::Class && classClass)
    if (const Binding* b = classClass->instanceTraits.find(name.local, nullptr)) return lookupTrait(obj, holder, *b);
  for (Object* p = protoOf(*this, obj); p; p = p->proto)
    if (const Value* v = p->dyn.find(name.local)) return *v;
  // A miss on a sealed object throws unless the name is an attribute; a dynamic object yields
  // undefined.
  if (holder && !holder->dynamic && !name.attr)
    throwError(
        "ReferenceError", 1069,
        "Property " + name.local + " not found on " + dottedName(className(obj)) + " and there is no default value.");
  // A primitive whose class traits and prototype chain both miss also throws.
  if (!holder && !obj.isObject())
    throwError(
        "ReferenceError", 1069,
        "Property " + name.local + " not found on " + dottedName(className(obj)) + " and there is no default value.");
  return Value();
}

// init is what lets a Const slot be written, for initialisation; without it a Const write throws
// 1074.
void Vm::setProperty(const Value& obj, const Name& name, const Value& v, bool init) {
  if (obj.isNullish()) throwNull(obj, &name);
  if (obj.isObject()) {
    Object* o = obj.o;
    if (name.isIndex && o->kind == ObjKind::Array && name.publicOnly()) {
      auto* a = static_cast<ArrayObject*>(o);
      if (name.index < a->items.size()) {
        a->items[name.index] = v;
        return;
      }
      // An index may extend the array by at most 65536 past its current length, and must stay
      // below kMaxDenseIndex, with the gap filled by holes. For example, writing a[20] on an array
      // of length 10 resizes it to 21, leaving holes at 10..19. Farther indexes continue to the
      // hooks and the general path.
      if (name.index < kMaxDenseIndex && name.index <= a->items.size() + (1u << 16)) {
        a->items.resize(name.index + 1, Value::hole());
        a->items[name.index] = v;
        return;
      }
    }
    if (auto set = hooks(o).set)
      if (set(*this, o, name, v)) return;
  }
  Object* holder = nullptr;
  const Traits* traits = traitsOf(obj, &holder);
  const Binding* b = nullptr;
  if (traits)
    b = name.anyNs ? traits->find(name.local, nullptr)
        : name.set ? traits->find(name.local, name.set)
                   : traits->find(name.local, name.single);
  if (b) {
    switch (b->kind) {
      case Binding::Const:
        if (!init)
          throwError("ReferenceError", 1074,
                     "Illegal write to read-only property " + name.local + " on " + dottedName(className(obj)) + ".");
        [[fallthrough]];
      case Binding::Slot:
        if (holder && b->slot < holder->slots.size())
          holder->slots[b->slot] = coerceSlot(v, traits->slots[b->slot].typeName);
        return;
      case Binding::Method:
        throwError("ReferenceError", 1037,
                   "Cannot assign to a method " + name.local + " on " + dottedName(className(obj)) + ".");
      case Binding::Accessor:
        if (!b->setter)
          throwError("ReferenceError", 1074,
                     "Illegal write to read-only property " + name.local + " on " + dottedName(className(obj)) + ".");
        invoke(b->setter, b->setter->scope, obj, &v, 1);
        return;
    }
  }
  // Primitives and sealed objects cannot gain new properties, so a name no trait handles is an
  // error for them.
  if (!holder || !holder->dynamic)
    throwError("ReferenceError", 1056,
               "Cannot create property " + name.local + " on " + dottedName(className(obj)) + ".");
  // Setting length on an array, when no trait claimed the name, resizes its dense items instead of
  // storing a property.
  if (holder->kind == ObjKind::Array && name.local == "length") {
    setArrayLength(static_cast<ArrayObject*>(holder), v);
    return;
  }
  // The cap is over four million dynamic properties on one object; beyond it the write raises the
  // out-of-memory error.
  if (holder->dyn.size() > (1u << 22)) throwError("Error", 1000, "The system is out of memory.");
  holder->dyn.set(name.local, v);
}

// Converts by the slot's declared type name. An untyped slot keeps the value as it is, undefined
// included, while any other type outside the listed primitives stores undefined as null. For
// example, a String slot given undefined holds null, and a Number slot given true holds 1.
Value Vm::coerceSlot(const Value& v, const std::string& type) {
  if (type.empty()) return v;
  switch (type[0]) {
    case 'i':
      if (type == "int") return Value::integer(toInt(v));
      break;
    case 'u':
      if (type == "uint") return Value::number(toUint(v));
      break;
    case 'N':
      if (type == "Number") return Value::number(toNumber(v));
      break;
    case 'B':
      if (type == "Boolean") return Value::boolean(toBoolean(v));
      break;
    case 'S':
      if (type == "String") return v.isNullish() ? Value::null() : Value::string(toStr(v));
      break;
    case 'O':
      if (type == "Object") return v.isUndefined() ? Value::null() : v;
      break;
    default:
      break;
  }
  if (v.isUndefined()) return Value::null();
  return v;
}

// The length must be a whole number in the uint32 range, so 2.5 and -1 raise RangeError. Shrinking
// drops the items past the new length, and growing pads with holes.
void Vm::setArrayLength(ArrayObject* a, const Value& v) {
  double d = toNumber(v);
  uint32_t n = toUint32(d);
  if (double(n) != d) throwError("RangeError", 1005, "Array index is not a positive integer (" + toString(v) + ").");
  if (n > kMaxDenseIndex) throwError("RangeError", 1000, "The system is out of memory.");
  a->items.resize(n, Value::hole());
}

bool Vm::deleteProperty(const Value& obj, const Name& name) {
  if (obj.isNullish()) throwNull(obj, &name);
  if (!obj.isObject()) return false;
  Object* o = obj.o;
  // Deleting an array element leaves a hole and does not change the length.
  if (name.isIndex && o->kind == ObjKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    if (name.index < a->items.size()) {
      a->items[name.index] = Value::hole();
      return true;
    }
  }
  if (auto del = hooks(o).del) {
    int r = del(*this, o, name);
    if (r >= 0) return r != 0;
  }
  // A name found in the traits is a fixed property, so deleting it yields false and leaves it in
  // place.
  if (o->traits && o->traits->find(name.local, name.set ? name.set : nullptr)) {
    if (!o->dynamic || true) return false;
  }
  // Otherwise the name is erased from the object's own dynamic properties, and the result is true
  // even if it was absent.
  o->dyn.erase(name.local);
  return true;
}

// Checks only the object itself, never its prototype chain: a non-hole array element, the kind's
// has hook, a public trait, then the object's own dynamic properties.
bool Vm::hasOwnProperty(Object* o, const std::string& key) {
  uint32_t index = 0;
  if (o->kind == ObjKind::Array && isIndexKey(key, &index)) {
    auto* a = static_cast<ArrayObject*>(o);
    if (index < a->items.size()) return !a->items[index].isHole();
  }
  if (o->kind == ObjKind::Proxy) return false;  // a proxy owns no property
  if (auto has = hooks(o).has) {
    Name n = publicName(key);
    n.isIndex = isIndexKey(key, &n.index);
    int r = has(*this, o, n);
    if (r >= 0) return r != 0;
  }
  if (o->traits && o->traits->find(key, kPublicNs)) return true;
  return o->dyn.find(key) != nullptr;
}

// Unlike hasOwnProperty, this also checks traits in the name's namespace set, or any namespace
// when it has no set, and then the prototype chain. A primitive checks only its class's public
// traits and the prototype chain.
bool Vm::hasProperty(const Value& obj, const Name& name) {
  if (obj.isNullish()) throwNull(obj, &name);
  if (obj.isObject()) {
    if (auto has = hooks(obj.o).has) {
      int r = has(*this, obj.o, name);
      if (r >= 0) return r != 0;
    }
    if (hasOwnProperty(obj.o, name.local)) return true;
    if (obj.o->traits && obj.o->traits->find(name.local, name.set ? name.set : nullptr)) return true;
  } else {
    Object* h;
    const Traits* t = traitsOf(obj, &h);
    if (t && t->find(name.local, kPublicNs)) return true;
  }
  for (Object* p = protoOf(*this, obj); p; p = p->proto)
    if (p->dyn.find(name.local)) return true;
  return false;
}

// A method trait is invoked directly, with no closure made. Any other binding, or a miss, is read
// through getProperty and then called. With lex set, the receiver passed is null instead of obj.
Value Vm::callProperty(const Value& obj, const Name& name, const Value* args, int argc, bool lex) {
  if (obj.isNullish()) throwNull(obj, &name);
  Object* holder = nullptr;
  const Traits* traits = traitsOf(obj, &holder);
  // For a Vector, index names skip the trait search and go straight to getProperty.
  if (traits && !(obj.isObject() && obj.o->kind == ObjKind::Vector && name.isIndex)) {
    const Binding* b = name.anyNs ? traits->find(name.local, nullptr)
                       : name.set ? traits->find(name.local, name.set)
                                  : traits->find(name.local, name.single);
    if (b && b->kind == Binding::Method) return invoke(b->method, b->method->scope, obj, args, argc);
    // A proxy with no trait of that name hands the call to proxyCall.
    if (!b && obj.isObject() && obj.o->kind == ObjKind::Proxy) return proxyCall(*this, obj, name, args, argc);
  }
  // A missing property of a sealed object is the lookup's ReferenceError.
  Value fn = getProperty(obj, name);
  if (!fn.isObject() || (fn.o->kind != ObjKind::Function && fn.o->kind != ObjKind::Class))
    throwError("TypeError", 1006, name.local + " is not a function.");
  return call(fn, lex ? Value::null() : obj, args, argc);
}

Value Vm::constructProperty(const Value& obj, const Name& name, const Value* args, int argc) {
  Value ctor = getProperty(obj, name);
  return construct(ctor, args, argc);
}

// Calls a public method by its local name, with the arguments copied into an array so they can be
// passed as a pointer and a count.
Value Vm::callPublic(const Value& obj, const std::string& local, std::initializer_list<Value> args) {
  std::vector<Value> a(args);
  return callProperty(obj, publicName(local), a.data(), int(a.size()));
}

}  // namespace swf::avm2
