// Vector.<T>: a dense, typed array. Each element type has its own class, made on first
// use (Vector.<int>, Vector.<String>, Vector.<*> ...); elements are coerced to the type
// on every write and reads past the end are the player's RangeError.
#include <algorithm>
#include <cmath>

#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

constexpr size_t kMaxLength = 1u << 23;

struct VectorObject : ArrayObject {
  bool fixed = false;
};

VectorObject* asVector(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::Vector ? static_cast<VectorObject*>(v.o) : nullptr;
}

VectorObject* thisVector(Vm& vm, const Value& self) {
  VectorObject* v = asVector(self);
  if (!v)
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.className(self) + " to Vector.");
  return v;
}

Value coerceElement(Vm& vm, ClassObject* vecClass, const Value& v) {
  ClassObject* t = vecClass ? vecClass->vectorOf : nullptr;
  if (!t) return v.isUndefined() ? Value::null() : v;  // Vector.<*> holds objects: undefined is null
  return vm.coerceToClass(v, t);
}

Value defaultElement(Vm& vm, ClassObject* vecClass) {
  ClassObject* t = vecClass ? vecClass->vectorOf : nullptr;
  if (t == vm.intClass || t == vm.uintClass || t == vm.numberClass) return Value::integer(0);
  return Value::null();  // Vector.<*> is Vector.<Object>: its elements start null too
}

// pop and shift on an empty vector: a numeric vector's 0, else undefined.
Value emptyTake(Vm& vm, ClassObject* vecClass) {
  ClassObject* t = vecClass ? vecClass->vectorOf : nullptr;
  if (t == vm.intClass || t == vm.uintClass || t == vm.numberClass) return Value::integer(0);
  return Value();
}

VectorObject* newVector(Vm& vm, ClassObject* cls, size_t length) {
  auto* v = vm.heap.make<VectorObject>();
  v->kind = ObjKind::Vector;
  v->cls = cls;
  v->traits = &cls->instanceTraits;
  v->proto = cls->prototypeObj;
  v->dynamic = false;
  v->items.assign(length, defaultElement(vm, cls));
  return v;
}

void checkFixed(Vm& vm, VectorObject* v) {
  if (v->fixed) vm.throwError("RangeError", 1126, "Cannot change the length of a fixed Vector.");
}

Value vectorCtor(Vm& vm, ClassObject* cls, const Value* a, int c) {
  if (cls == vm.vectorClass) cls = vm.specialiseVector(nullptr);
  double len = c > 0 ? vm.toNumber(a[0]) : 0;
  if (len < 0 || len != std::floor(len) || len > 4294967295.0)
    vm.throwError("RangeError", 1005, "Array index is not a positive integer (" + numberToString(len) + ").");
  if (len > kMaxLength) vm.throwError("Error", 1000, "The system is out of memory.");
  VectorObject* v = newVector(vm, cls, size_t(len));
  v->fixed = c > 1 && vm.toBoolean(a[1]);
  return Value::object(v);
}

// Vector.<T>(array): converts an Array or a Vector.
Value vectorCall(Vm& vm, const Value& self, const Value* a, int c) {
  auto* cls = static_cast<ClassObject*>(self.o);
  if (c != 1)
    vm.throwError("ArgumentError", 1112,
                  "Argument count mismatch on class coercion.  Expected 1, got " + std::to_string(c) + ".");
  Value src = a[0];
  if (src.isObject() && src.o->cls == cls) return src;
  if (!src.isObject() || (src.o->kind != ObjKind::Array && src.o->kind != ObjKind::Vector))
    vm.throwError("TypeError", 1034,
                  "Type Coercion failed: cannot convert " + vm.className(src) + " to " + cls->qualifiedName() + ".");
  auto& items = static_cast<ArrayObject*>(src.o)->items;
  VectorObject* v = newVector(vm, cls, 0);
  for (const auto& x : items) v->items.push_back(coerceElement(vm, cls, x.isHole() ? Value() : x));
  return Value::object(v);
}

Value lengthGet(Vm& vm, const Value& self, const Value*, int) {
  return Value::number(double(thisVector(vm, self)->items.size()));
}

Value lengthSet(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  double n = vm.toNumber(arg(a, c, 0));
  if (n < 0 || n != std::floor(n) || n > kMaxLength)
    vm.throwError("RangeError", 1005, "Array index is not a positive integer (" + numberToString(n) + ").");
  v->items.resize(size_t(n), defaultElement(vm, v->cls));
  return Value();
}

Value fixedGet(Vm& vm, const Value& self, const Value*, int) { return Value::boolean(thisVector(vm, self)->fixed); }
Value fixedSet(Vm& vm, const Value& self, const Value* a, int c) {
  thisVector(vm, self)->fixed = vm.toBoolean(arg(a, c, 0));
  return Value();
}

Value push(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  for (int i = 0; i < c; ++i) v->items.push_back(coerceElement(vm, v->cls, a[i]));
  if (v->items.size() > kMaxLength) vm.throwError("Error", 1000, "The system is out of memory.");
  return Value::number(double(v->items.size()));
}

Value pop(Vm& vm, const Value& self, const Value*, int) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  if (v->items.empty()) return emptyTake(vm, v->cls);
  Value r = v->items.back();
  v->items.pop_back();
  return r;
}

Value shift(Vm& vm, const Value& self, const Value*, int) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  if (v->items.empty()) return emptyTake(vm, v->cls);
  Value r = v->items.front();
  v->items.erase(v->items.begin());
  return r;
}

Value unshift(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  std::vector<Value> add;
  for (int i = 0; i < c; ++i) add.push_back(coerceElement(vm, v->cls, a[i]));
  v->items.insert(v->items.begin(), add.begin(), add.end());
  return Value::number(double(v->items.size()));
}

size_t relIndex(Vm& vm, const Value& x, size_t len, size_t dflt) {
  if (x.isUndefined()) return dflt;
  double d = vm.toNumber(x);
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d < 0) d += double(len);
  if (d < 0) return 0;
  return d > double(len) ? len : size_t(d);
}

Value slice(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  size_t start = relIndex(vm, arg(a, c, 0), v->items.size(), 0);
  size_t end = relIndex(vm, c > 1 ? a[1] : Value::number(16777215), v->items.size(), v->items.size());
  VectorObject* r = newVector(vm, v->cls, 0);
  for (size_t i = start; i < end; ++i) r->items.push_back(v->items[i]);
  return Value::object(r);
}

Value splice(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  VectorObject* removed = newVector(vm, v->cls, 0);
  if (c == 0) return Value::object(removed);
  size_t start = relIndex(vm, a[0], v->items.size(), 0);
  size_t count = v->items.size() - start;
  if (c > 1) {
    double d = vm.toNumber(a[1]);
    count = std::isnan(d) || d < 0 ? 0 : std::min<double>(d, double(v->items.size() - start));
  }
  if (v->fixed && (count != size_t(std::max(0, c - 2)))) checkFixed(vm, v);
  removed->items.assign(v->items.begin() + long(start), v->items.begin() + long(start + count));
  v->items.erase(v->items.begin() + long(start), v->items.begin() + long(start + count));
  std::vector<Value> add;
  for (int i = 2; i < c; ++i) add.push_back(coerceElement(vm, v->cls, a[i]));
  v->items.insert(v->items.begin() + long(start), add.begin(), add.end());
  return Value::object(removed);
}

Value concat(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  VectorObject* r = newVector(vm, v->cls, 0);
  r->items = v->items;
  for (int i = 0; i < c; ++i) {
    VectorObject* o = asVector(a[i]);
    if (!o)
      vm.throwError(
          "TypeError", 1034,
          "Type Coercion failed: cannot convert " + vm.className(a[i]) + " to " + v->cls->qualifiedName() + ".");
    for (const auto& x : o->items) r->items.push_back(coerceElement(vm, v->cls, x));
  }
  return Value::object(r);
}

Value join(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  std::string sep = c > 0 && !a[0].isUndefined() ? vm.toString(a[0]) : ",";
  std::string out;
  for (size_t i = 0; i < v->items.size(); ++i) {
    if (i) out += sep;
    out += vm.toString(v->items[i]);
  }
  return Value::string(out);
}

Value toStringFn(Vm& vm, const Value& self, const Value*, int) { return join(vm, self, nullptr, 0); }

Value reverse(Vm& vm, const Value& self, const Value*, int) {
  VectorObject* v = thisVector(vm, self);
  std::reverse(v->items.begin(), v->items.end());
  return self;
}

Value indexOf(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  size_t from = relIndex(vm, arg(a, c, 1), v->items.size(), 0);
  for (size_t i = from; i < v->items.size(); ++i)
    if (vm.strictEquals(v->items[i], arg(a, c, 0))) return Value::integer(int32_t(i));
  return Value::integer(-1);
}

Value lastIndexOf(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  if (v->items.empty()) return Value::integer(-1);
  double from = c > 1 ? vm.toNumber(a[1]) : double(v->items.size() - 1);
  if (from < 0) from += double(v->items.size());
  if (from < 0) return Value::integer(-1);
  size_t start = std::min<double>(from, double(v->items.size() - 1));
  for (size_t i = start + 1; i-- > 0;)
    if (vm.strictEquals(v->items[i], arg(a, c, 0))) return Value::integer(int32_t(i));
  return Value::integer(-1);
}

enum class Iter { Every, Some, ForEach, Map, Filter };

Value iterate(Vm& vm, const Value& self, const Value* a, int c, Iter kind) {
  VectorObject* v = thisVector(vm, self);
  Value fn = arg(a, c, 0), thisArg = arg(a, c, 1);
  if (fn.isNullish())
    vm.throwError("ArgumentError", 1063, "Argument count mismatch on Vector callback. Expected 1, got 0.");
  if (!fn.isObject() || fn.o->kind != ObjKind::Function)
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.className(fn) + " to Function.");
  VectorObject* out = newVector(vm, v->cls, 0);
  std::vector<Value> items = v->items;
  for (size_t i = 0; i < items.size(); ++i) {
    Value args[3] = {items[i], Value::integer(int32_t(i)), self};
    Value r = vm.call(fn, thisArg, args, 3);
    switch (kind) {
      case Iter::Every:
        if (!vm.toBoolean(r)) return Value::boolean(false);
        break;
      case Iter::Some:
        if (vm.toBoolean(r)) return Value::boolean(true);
        break;
      case Iter::ForEach:
        break;
      case Iter::Map:
        out->items.push_back(coerceElement(vm, v->cls, r));
        break;
      case Iter::Filter:
        if (vm.toBoolean(r)) out->items.push_back(items[i]);
        break;
    }
  }
  if (kind == Iter::Every) return Value::boolean(true);
  if (kind == Iter::Some) return Value::boolean(false);
  if (kind == Iter::ForEach) return Value();
  return Value::object(out);
}

Value every(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Every); }
Value some(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Some); }
Value forEach(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::ForEach); }
Value map(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Map); }
Value filter(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Filter); }

Value sort(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  Value fn = arg(a, c, 0);
  int flags = fn.isNumber() ? vm.toInt(fn) : 0;
  std::vector<Value> items = v->items;
  std::stable_sort(items.begin(), items.end(), [&](const Value& x, const Value& y) {
    if (fn.isObject()) {
      Value args[2] = {x, y};
      return vm.toNumber(vm.call(fn, Value::null(), args, 2)) < 0;
    }
    bool numeric = (flags & 16) || x.isNumber();
    bool less = numeric ? vm.toNumber(x) < vm.toNumber(y) : vm.toString(x) < vm.toString(y);
    bool greater = numeric ? vm.toNumber(x) > vm.toNumber(y) : vm.toString(x) > vm.toString(y);
    return (flags & 2) ? greater : less;
  });
  v->items = std::move(items);
  return self;
}

Value insertAt(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  size_t at = relIndex(vm, arg(a, c, 0), v->items.size(), 0);
  v->items.insert(v->items.begin() + long(at), coerceElement(vm, v->cls, arg(a, c, 1)));
  return Value();
}

Value removeAt(Vm& vm, const Value& self, const Value* a, int c) {
  VectorObject* v = thisVector(vm, self);
  checkFixed(vm, v);
  double d = vm.toNumber(arg(a, c, 0));
  if (d < 0) d = std::max(0.0, d + double(v->items.size()));
  if (!(d >= 0 && d < double(v->items.size())))
    vm.throwError("RangeError", 1125,
                  "The index " + numberToString(d) + " is out of range " + std::to_string(v->items.size()) + ".");
  Value r = v->items[size_t(d)];
  v->items.erase(v->items.begin() + long(d));
  return r;
}

bool numericName(const Name& n, double* d) {
  if (n.isIndex) {
    *d = n.index;
    return true;
  }
  if (n.local.empty()) return false;
  double x = stringToNumber(n.local);
  if (std::isnan(x) && n.local != "NaN") return false;
  *d = x;
  return true;
}

bool vectorGet(Vm& vm, Object* o, const Name& n, Value* out) {
  if (o->kind != ObjKind::Vector || !n.publicOnly()) return false;
  double d;
  if (!numericName(n, &d)) return false;
  auto* v = static_cast<VectorObject*>(o);
  if (d >= 0 && d < double(v->items.size()) && d == std::floor(d)) {
    *out = v->items[size_t(d)];
    return true;
  }
  vm.throwError("RangeError", 1125,
                "The index " + n.local + " is out of range " + std::to_string(v->items.size()) + ".");
}

bool vectorSet(Vm& vm, Object* o, const Name& n, const Value& val) {
  if (o->kind != ObjKind::Vector || !n.publicOnly()) return false;
  double d;
  if (!numericName(n, &d)) return false;
  auto* v = static_cast<VectorObject*>(o);
  if (d >= 0 && d == std::floor(d) && d <= double(v->items.size())) {
    Value x = coerceElement(vm, v->cls, val);
    if (size_t(d) == v->items.size()) {
      if (v->fixed)
        vm.throwError("RangeError", 1125,
                      "The index " + n.local + " is out of range " + std::to_string(v->items.size()) + ".");
      v->items.push_back(x);
    } else {
      v->items[size_t(d)] = x;
    }
    return true;
  }
  vm.throwError("RangeError", 1125,
                "The index " + n.local + " is out of range " + std::to_string(v->items.size()) + ".");
}

int vectorHas(Vm&, Object* o, const Name& n) {
  if (o->kind != ObjKind::Vector) return -1;
  double d;
  if (!numericName(n, &d)) return -1;
  return d >= 0 && d < double(static_cast<VectorObject*>(o)->items.size()) ? 1 : 0;
}

}  // namespace

ClassObject* Vm::specialiseVector(ClassObject* elem) {
  if (!vectorClass) return nullptr;
  // Vector.<Object> is a class of its own, apart from Vector.<*>.
  auto it = vectorClass->vectorSpecs.find(elem);
  if (it != vectorClass->vectorSpecs.end()) return it->second;
  auto* c = heap.make<ClassObject>();
  c->kind = ObjKind::Class;
  c->cls = classClass;
  c->proto = classClass->prototypeObj;
  c->traits = &c->classTraits;
  c->name = "Vector.<" + (elem ? elem->qualifiedName() : std::string("*")) + ">";
  c->package = "__AS3__.vec";
  c->ns = internNs(kNsPackage, c->package);
  c->base = objectClass;
  c->instanceTraits = vectorClass->instanceTraits;
  c->classTraits = vectorClass->classTraits;
  c->slots = vectorClass->slots;
  c->nativeCtor = vectorCtor;
  c->callFn = vectorCall;
  c->instanceKind = ObjKind::Vector;
  c->isFinal = true;
  c->vectorOf = elem;
  c->prototypeObj = newObject();
  c->prototypeObj->proto = vectorClass->prototypeObj;
  c->prototypeObj->dyn.set("constructor", Value::object(c));
  c->prototypeObj->dyn.setDontEnum("constructor", true);
  vectorClass->vectorSpecs[elem] = c;
  return c;
}

void installVectorClass(Vm& vm) {
  ClassObject* v = vm.defineClass("__AS3__.vec", "Vector", vm.objectClass, vectorCtor, ObjKind::Vector, true);
  vm.vectorClass = v;
  v->isFinal = true;
  vm.getter(v, "length", lengthGet);
  vm.setter(v, "length", lengthSet);
  vm.getter(v, "fixed", fixedGet);
  vm.setter(v, "fixed", fixedSet);
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } fns[] = {
      {"push", push, 1},
      {"pop", pop, 0},
      {"shift", shift, 0},
      {"unshift", unshift, 1},
      {"slice", slice, 2},
      {"splice", splice, 2},
      {"concat", concat, 1},
      {"join", join, 1},
      {"toString", toStringFn, 0},
      {"toLocaleString", listToLocaleString, 0},
      {"reverse", reverse, 0},
      {"indexOf", indexOf, 1},
      {"lastIndexOf", lastIndexOf, 1},
      {"every", every, 1},
      {"some", some, 1},
      {"forEach", forEach, 1},
      {"map", map, 1},
      {"filter", filter, 1},
      {"sort", sort, 1},
      {"insertAt", insertAt, 2},
      {"removeAt", removeAt, 1},
  };
  for (const auto& f : fns) vm.protoMethod(v, f.name, f.fn, f.len);
  vm.defineGlobal("", "Vector", Value::object(v));
  Vm::SpecialHooks& h = vm.special[size_t(ObjKind::Vector)];
  h.get = vectorGet;
  h.set = vectorSet;
  h.has = vectorHas;
}

}  // namespace swf::avm2
