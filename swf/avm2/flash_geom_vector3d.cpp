// flash.geom.Vector3D: a point or direction in three dimensions with a fourth component
// (w) that only some operations read or write, as the player's class does.
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

// w defaults to 0, the value that add, subtract and the axis constants also give.
struct V {
  double x = 0, y = 0, z = 0, w = 0;
};

// Shared by load, store and installVector3D, so the slot order follows this array.
const char* const kFields[4] = {"x", "y", "z", "w"};

// A nullish receiver or argument throws; w is read even by operations that ignore it.
V load(Vm& vm, const Value& s) {
  if (s.isNullish()) vm.throwNull(s);
  double f[4];
  for (int i = 0; i < 4; ++i) f[i] = vm.toNumber(vm.getPublic(s, kFields[i]));
  return {f[0], f[1], f[2], f[3]};
}

void store(Vm& vm, const Value& s, const V& v) {
  const double f[4] = {v.x, v.y, v.z, v.w};
  for (int i = 0; i < 4; ++i) vm.setPublic(s, kFields[i], Value::number(f[i]));
}

Value make(Vm& vm, const V& v) {
  Value args[4] = {Value::number(v.x), Value::number(v.y), Value::number(v.z), Value::number(v.w)};
  return vm.constructInstance(vm.findClass("flash.geom.Vector3D"), args, 4);
}

// Missing arguments read as 0: scaleBy() with no argument zeroes x, y and z, and nearEquals with
// no tolerance always reports false because no difference is below 0.
double num(Vm& vm, const Value* a, int c, int i) { return i < c ? vm.toNumber(a[i]) : 0; }
// The first argument is taken as the other vector; it goes through load, so a nullish one throws.
V other(Vm& vm, const Value* a, int c) { return load(vm, arg(a, c, 0)); }
// Only x, y and z take part, so dot, length and every result built on them ignore w.
double dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const V& v) { return std::sqrt(dot(v, v)); }

Value init(Vm& vm, const Value& s, const Value* a, int c) {
  store(vm, s, {num(vm, a, c, 0), num(vm, a, c, 1), num(vm, a, c, 2), num(vm, a, c, 3)});
  return Value();
}

Value toString(Vm& vm, const Value& s, const Value*, int) {
  // w is not part of the text; each component is converted with the VM's own number-to-string
  // rules.
  return Value::string("Vector3D(" + vm.toString(vm.getPublic(s, "x")) + ", " + vm.toString(vm.getPublic(s, "y")) +
                       ", " + vm.toString(vm.getPublic(s, "z")) + ")");
}

Value lengthOf(Vm& vm, const Value& s, const Value*, int) { return Value::number(length(load(vm, s))); }
Value lengthSquared(Vm& vm, const Value& s, const Value*, int) {
  V v = load(vm, s);
  return Value::number(dot(v, v));
}

Value add(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  // Sums and differences always come back with w set to 0, whatever either operand holds.
  return make(vm, {v.x + o.x, v.y + o.y, v.z + o.z, 0});
}
Value subtract(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  return make(vm, {v.x - o.x, v.y - o.y, v.z - o.z, 0});
}
Value crossProduct(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  // The result carries w = 1; X_AXIS crossed with Y_AXIS gives (0, 0, 1).
  return make(vm, {v.y * o.z - v.z * o.y, v.z * o.x - v.x * o.z, v.x * o.y - v.y * o.x, 1});
}
Value dotProduct(Vm& vm, const Value& s, const Value* a, int c) {
  return Value::number(dot(load(vm, s), other(vm, a, c)));
}
Value incrementBy(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  // The in-place operations from here to setTo keep the receiver's own w, except the w of
  // nearEquals with its fourth test requested.
  store(vm, s, {v.x + o.x, v.y + o.y, v.z + o.z, v.w});
  return Value();
}
Value decrementBy(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  store(vm, s, {v.x - o.x, v.y - o.y, v.z - o.z, v.w});
  return Value();
}
Value negate(Vm& vm, const Value& s, const Value*, int) {
  V v = load(vm, s);
  store(vm, s, {-v.x, -v.y, -v.z, v.w});
  return Value();
}
Value scaleBy(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s);
  double k = num(vm, a, c, 0);
  store(vm, s, {v.x * k, v.y * k, v.z * k, v.w});
  return Value();
}
Value normalize(Vm& vm, const Value& s, const Value*, int) {
  V v = load(vm, s);
  double len = length(v);
  // A zero vector is left as it is and 0 is returned; otherwise the length before scaling is
  // returned, so (3, 4, 0) becomes (0.6, 0.8, 0) and the result is 5.
  if (len != 0) store(vm, s, {v.x / len, v.y / len, v.z / len, v.w});
  return Value::number(len);
}
Value project(Vm& vm, const Value& s, const Value*, int) {
  V v = load(vm, s);
  store(vm, s, {v.x / v.w, v.y / v.w, v.z / v.w, v.w});
  return Value();
}
Value equals(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  // w is compared only when a second argument is present and truthy; the count check keeps a[1]
  // from being read when it was not passed.
  bool all = c > 1 && vm.toBoolean(a[1]);
  return Value::boolean(v.x == o.x && v.y == o.y && v.z == o.z && (!all || v.w == o.w));
}
Value nearEquals(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  double tol = num(vm, a, c, 1);
  bool all = c > 2 && vm.toBoolean(a[2]);
  // The test is strictly less than, so a difference exactly equal to the tolerance counts as not
  // near.
  auto near = [tol](double p, double q) { return std::fabs(p - q) < tol; };
  if (!(near(v.x, o.x) && near(v.y, o.y) && near(v.z, o.z))) return Value::boolean(false);
  if (!all) return Value::boolean(true);
  // The player's fourth comparison copies the other w into this one and tests its size alone.
  store(vm, s, {v.x, v.y, v.z, o.w});
  return Value::boolean(std::fabs(o.w) < tol);
}
// Unlike copyFrom, the copy takes w as well.
Value clone(Vm& vm, const Value& s, const Value*, int) { return make(vm, load(vm, s)); }
Value copyFrom(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s), o = other(vm, a, c);
  store(vm, s, {o.x, o.y, o.z, v.w});
  return Value();
}
Value setTo(Vm& vm, const Value& s, const Value* a, int c) {
  V v = load(vm, s);
  store(vm, s, {num(vm, a, c, 0), num(vm, a, c, 1), num(vm, a, c, 2), v.w});
  return Value();
}
// The receiver is not used; both vectors come from the arguments and the result is an angle in
// radians.
Value angleBetween(Vm& vm, const Value&, const Value* a, int c) {
  V p = load(vm, arg(a, c, 0)), q = load(vm, arg(a, c, 1));
  return Value::number(std::acos(dot(p, q) / (length(p) * length(q))));
}
Value distance(Vm& vm, const Value&, const Value* a, int c) {
  V p = load(vm, arg(a, c, 0)), q = load(vm, arg(a, c, 1));
  // The difference vector gets w = 0, though length ignores it anyway.
  return Value::number(length({p.x - q.x, p.y - q.y, p.z - q.z, 0}));
}

void slot(ClassObject* cls, const std::string& name) {
  Binding b;
  b.kind = Binding::Slot;
  // The new slot's index is the count before the push, so the four fields get consecutive indices
  // in kFields order.
  b.slot = uint32_t(cls->instanceTraits.slots.size());
  // Each field is declared as a Number slot whose initial value is the integer 0.
  cls->instanceTraits.slots.push_back({"Number", Value::integer(0)});
  cls->instanceTraits.put(name, b);
}

}  // namespace

void installVector3D(Vm& vm) {
  ClassObject* v = vm.defineClass("flash.geom", "Vector3D", vm.objectClass, nullptr, ObjKind::Plain, true);
  for (const char* f : kFields) slot(v, f);
  v->nativeInit = init;
  vm.method(v, "toString", toString, 0);
  vm.getter(v, "length", lengthOf);
  vm.getter(v, "lengthSquared", lengthSquared);
  const std::pair<const char*, NativeFn> methods[] = {{"add", add},
                                                      {"subtract", subtract},
                                                      {"crossProduct", crossProduct},
                                                      {"dotProduct", dotProduct},
                                                      {"incrementBy", incrementBy},
                                                      {"decrementBy", decrementBy},
                                                      {"negate", negate},
                                                      {"scaleBy", scaleBy},
                                                      {"normalize", normalize},
                                                      {"project", project},
                                                      {"equals", equals},
                                                      {"nearEquals", nearEquals},
                                                      {"clone", clone},
                                                      {"copyFrom", copyFrom},
                                                      {"setTo", setTo}};
  for (const auto& m : methods) vm.method(v, m.first, m.second, 1);
  vm.method(v, "angleBetween", angleBetween, 2, true);
  vm.method(v, "distance", distance, 2, true);
  // The axis constants carry w = 0.
  vm.constant(v, "X_AXIS", make(vm, {1, 0, 0, 0}));
  vm.constant(v, "Y_AXIS", make(vm, {0, 1, 0, 0}));
  vm.constant(v, "Z_AXIS", make(vm, {0, 0, 1, 0}));
}

}  // namespace swf::avm2
