// A display object's geometry for scripts: flash.geom.Transform (matrix, colour
// transform, concatenated matrix), localToGlobal/globalToLocal, getBounds/getRect and
// hitTestPoint/hitTestObject by bounding boxes.
//
// The object keeps x, y, scale and rotation (what scripts set); its matrix is built from
// them and a matrix set through transform.matrix is taken apart into them again.
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

// Affine matrix in Flash's layout, kept in doubles: x' = a·x + c·y + tx and y' = b·x + d·y + ty.
struct M {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // Composition such that mapping by the result equals mapping by this, then by outer; e.g. this
  // with tx = 5 and outer scaling a = d = 2 gives tx = 2·5 = 10.
  M then(const M& outer) const {  // this, then outer
    return {outer.a * a + outer.c * b,
            outer.b * a + outer.d * b,
            outer.a * c + outer.c * d,
            outer.b * c + outer.d * d,
            outer.a * tx + outer.c * ty + outer.tx,
            outer.b * tx + outer.d * ty + outer.ty};
  }
  M inverse() const {
    double det = a * d - b * c;
    // A singular matrix (det 0, e.g. scaleX 0) has no inverse; this returns the identity with the
    // opposite translation, so globalToLocal still yields a finite point.
    if (det == 0) return {1, 0, 0, 1, -tx, -ty};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  void map(double& x, double& y) const {
    // Both results are computed before either is written, so ny uses the original x.
    double nx = a * x + c * y + tx, ny = b * x + d * y + ty;
    x = nx;
    y = ny;
  }
};

DisplayData& dd(Vm& vm, const Value& v) {
  DisplayData* d = displayOf(vm, v);
  // Raises a script TypeError 1034 when the value has no display data.
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.display.DisplayObject.");
  return *d;
}

// Rebuilds the matrix from scale and rotation in degrees, with x and y in pixels; e.g. rotation 90
// and scale 1 give a ≈ 0, b = 1, c = -1, d ≈ 0.
M local(const DisplayData& d) {
  double r = d.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
  return {d.scaleX * cs, d.scaleX * sn, -d.scaleY * sn, d.scaleY * cs, d.x, d.y};
}

// Local to the stage: this object's matrix, then each ancestor's up to the top.
M concatenated(Vm& vm, Object* o) {
  M m;
  // The guard caps the walk at 10000 steps so a parent chain that loops cannot hang it.
  for (int guard = 0; o && guard < 10000; ++guard) {
    DisplayData& d = dd(vm, Value::object(o));
    FlashRuntime* rt = runtimeOf(vm);
    // The stage's own transform is left out; an object that is off the stage composes up to its
    // topmost ancestor.
    if (rt && o == rt->stage) break;
    // Each ancestor is applied after what has been composed so far: child first, then parent, and
    // so on upward.
    m = m.then(local(d));
    o = d.parent;
  }
  return m;
}

Value makeMatrix(Vm& vm, const M& m) {
  Value a[6] = {Value::number(m.a), Value::number(m.b),  Value::number(m.c),
                Value::number(m.d), Value::number(m.tx), Value::number(m.ty)};
  return vm.constructInstance(vm.findClass("flash.geom.Matrix"), a, 6);
}
M readMatrix(Vm& vm, const Value& v) {
  if (v.isNullish()) vm.throwError("TypeError", 2007, "Parameter value must be non-null.");
  // Any object with numeric a, b, c, d, tx and ty is accepted, not only a Matrix.
  auto f = [&](const char* n) { return vm.toNumber(vm.getPublic(v, n)); };
  return {f("a"), f("b"), f("c"), f("d"), f("tx"), f("ty")};
}
Value makePoint(Vm& vm, double x, double y) {
  Value a[2] = {Value::number(x), Value::number(y)};
  return vm.constructInstance(vm.findClass("flash.geom.Point"), a, 2);
}

Object* ownerOf(const Value& transform) {
  // The owner lives in a hidden dynamic slot set by transformInit; a non-object or an object
  // without the slot gives null.
  const Value* o = transform.isObject() ? transform.o->dyn.find("\x01owner") : nullptr;
  return o && o->isObject() ? o->o : nullptr;
}
Object* owner(Vm& vm, const Value& transform) {
  Object* o = ownerOf(transform);
  if (!o) vm.throwError("ArgumentError", 2012, "Transform$ class cannot be instantiated.");
  return o;
}

Value getTransform(Vm& vm, const Value& s, const Value*, int) {
  // Called only for its check, so a non-display receiver throws before a Transform is built; each
  // read builds a new Transform bound to s.
  dd(vm, s);
  Value t = vm.constructInstance(vm.findClass("flash.geom.Transform"), &s, 1);
  return t;
}
Value transformInit(Vm& vm, const Value& s, const Value* a, int c) {
  Value o = arg(a, c, 0);
  if (!displayOf(vm, o)) vm.throwError("TypeError", 2007, "Parameter displayObject must be non-null.");
  // The Transform keeps a reference to its owner, so its getters read the owner's current values
  // and its setters write to the owner.
  s.o->dyn.set("\x01owner", o);
  s.o->dyn.setDontEnum("\x01owner", true);
  return Value();
}
Value setTransform(Vm& vm, const Value& s, const Value* a, int c) {
  Value t = arg(a, c, 0);
  if (t.isNullish()) vm.throwError("TypeError", 2007, "Parameter transform must be non-null.");
  Object* from = owner(vm, t);
  DisplayData& src = dd(vm, Value::object(from));
  DisplayData& dst = dd(vm, s);
  // Only position, scale and rotation are copied; the owner's alpha and stored colour transform
  // stay as they were.
  dst.x = src.x;
  dst.y = src.y;
  dst.scaleX = src.scaleX;
  dst.scaleY = src.scaleY;
  dst.rotation = src.rotation;
  return Value();
}
Value tMatrix(Vm& vm, const Value& s, const Value*, int) {
  return makeMatrix(vm, local(dd(vm, Value::object(owner(vm, s)))));
}
Value tSetMatrix(Vm& vm, const Value& s, const Value* a, int c) {
  M m = readMatrix(vm, arg(a, c, 0));
  DisplayData& d = dd(vm, Value::object(owner(vm, s)));
  // Position is truncated to whole twentieths of a pixel: tx 10.07 gives trunc(201.4) = 201, so x
  // becomes 10.05.
  d.x = std::trunc(m.tx * 20) / 20;
  d.y = std::trunc(m.ty * 20) / 20;
  // Scales are the lengths of the matrix columns; e.g. a = 0, b = 2 gives scaleX 2.
  d.scaleX = std::sqrt(m.a * m.a + m.b * m.b);
  d.scaleY = std::sqrt(m.c * m.c + m.d * m.d);
  // A negative determinant means a flip, which is put on scaleY; e.g. a = 1, d = -1 gives scaleY
  // -1 and rotation atan2(0, 1) = 0, and local() rebuilds the same matrix.
  if (m.a * m.d - m.b * m.c < 0) d.scaleY = -d.scaleY;
  d.rotation = std::atan2(m.b, m.a) * 180 / kPi;
  return Value();
}
Value tConcatenated(Vm& vm, const Value& s, const Value*, int) {
  return makeMatrix(vm, concatenated(vm, owner(vm, s)));
}
Value tColor(Vm& vm, const Value& s, const Value*, int) {
  Object* o = owner(vm, s);
  // Without a stored colour transform the getter returns a default ColorTransform.
  const Value* ct = o->dyn.find("\x01colorTransform");
  ClassObject* cls = vm.findClass("flash.geom.ColorTransform");
  if (!ct) return vm.constructInstance(cls, nullptr, 0);
  // A copy is returned, so editing the result changes nothing until it is assigned back.
  Value c = vm.constructInstance(cls, nullptr, 0);
  for (const char* f : {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
                        "greenOffset", "blueOffset", "alphaOffset"})
    vm.setPublic(c, f, vm.getPublic(*ct, f));
  return c;
}
Value tSetColor(Vm& vm, const Value& s, const Value* a, int c) {
  Object* o = owner(vm, s);
  Value v = arg(a, c, 0);
  if (v.isNullish()) vm.throwError("TypeError", 2007, "Parameter colorTransform must be non-null.");
  // Copied field by field, so later edits to the argument do not reach the stored value.
  Value copy = vm.constructInstance(vm.findClass("flash.geom.ColorTransform"), nullptr, 0);
  for (const char* f : {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
                        "greenOffset", "blueOffset", "alphaOffset"})
    vm.setPublic(copy, f, vm.getPublic(v, f));
  o->dyn.set("\x01colorTransform", copy);
  o->dyn.setDontEnum("\x01colorTransform", true);
  // alphaMultiplier is the only channel this file writes to the display data.
  dd(vm, Value::object(o)).alpha = vm.toNumber(vm.getPublic(v, "alphaMultiplier"));
  return Value();
}

Value localToGlobal(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwError("TypeError", 2007, "Parameter point must be non-null.");
  double x = vm.toNumber(vm.getPublic(p, "x")), y = vm.toNumber(vm.getPublic(p, "y"));
  concatenated(vm, s.o).map(x, y);
  return makePoint(vm, x, y);
}
Value globalToLocal(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwError("TypeError", 2007, "Parameter point must be non-null.");
  double x = vm.toNumber(vm.getPublic(p, "x")), y = vm.toNumber(vm.getPublic(p, "y"));
  // The point goes through the inverse of the local-to-stage matrix; for a singular matrix this is
  // the translation-only fallback of inverse().
  concatenated(vm, s.o).inverse().map(x, y);
  return makePoint(vm, x, y);
}

// What an object and its children show, in its own coordinates.
Bounds ownBounds(Vm& vm, Object* o, int depth) {
  DisplayData& d = dd(vm, Value::object(o));
  Bounds b = d.drawn;
  if (depth > 64) return b;
  for (Object* c : d.children) {
    Bounds cb = ownBounds(vm, c, depth + 1);
    if (cb.empty) continue;
    M m = local(dd(vm, Value::object(c)));
    // All four corners are mapped because under rotation or skew the box of the mapped rectangle
    // is not spanned by two mapped corners.
    double pts[4][2] = {{cb.xMin, cb.yMin}, {cb.xMax, cb.yMin}, {cb.xMin, cb.yMax}, {cb.xMax, cb.yMax}};
    for (auto& p : pts) {
      m.map(p[0], p[1]);
      b.add(p[0], p[1]);
    }
  }
  return b;
}

Value getBounds(Vm& vm, const Value& s, const Value* a, int c) {
  Value target = arg(a, c, 0);
  Bounds b = ownBounds(vm, s.o, 0);
  // Empty bounds give a Rectangle of 0, 0, 0, 0.
  double r[4] = {0, 0, 0, 0};
  if (!b.empty) {
    M toTarget = concatenated(vm, s.o);
    // With a display-object target the box ends in the target's coordinates (up through this
    // object, down through the target's inverse); otherwise it stays in the top-level coordinates
    // of concatenated().
    if (displayOf(vm, target)) toTarget = toTarget.then(concatenated(vm, target.o).inverse());
    Bounds out;
    double pts[4][2] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMin, b.yMax}, {b.xMax, b.yMax}};
    for (auto& p : pts) {
      toTarget.map(p[0], p[1]);
      out.add(p[0], p[1]);
    }
    r[0] = out.xMin;
    r[1] = out.yMin;
    r[2] = out.xMax - out.xMin;
    r[3] = out.yMax - out.yMin;
  }
  Value args[4] = {Value::number(r[0]), Value::number(r[1]), Value::number(r[2]), Value::number(r[3])};
  return vm.constructInstance(vm.findClass("flash.geom.Rectangle"), args, 4);
}

bool stageBounds(Vm& vm, Object* o, Bounds& out) {
  Bounds b = ownBounds(vm, o, 0);
  // Returns false when nothing is drawn; otherwise it adds the mapped corners into out.
  if (b.empty) return false;
  M m = concatenated(vm, o);
  double pts[4][2] = {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMin, b.yMax}, {b.xMax, b.yMax}};
  for (auto& p : pts) {
    m.map(p[0], p[1]);
    out.add(p[0], p[1]);
  }
  return true;
}

Value hitTestPoint(Vm& vm, const Value& s, const Value* a, int c) {
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1));
  Bounds b;
  if (!stageBounds(vm, s.o, b)) return Value::boolean(false);
  // A box test with inclusive edges; arguments after x and y are not read.
  return Value::boolean(x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax);
}
Value hitTestObject(Vm& vm, const Value& s, const Value* a, int c) {
  Value other = arg(a, c, 0);
  if (!displayOf(vm, other)) vm.throwError("TypeError", 2007, "Parameter obj must be non-null.");
  Bounds p, q;
  if (!stageBounds(vm, s.o, p) || !stageBounds(vm, other.o, q)) return Value::boolean(false);
  // The two boxes overlap on both axes, and boxes that only touch at an edge count as a hit.
  return Value::boolean(p.xMin <= q.xMax && q.xMin <= p.xMax && p.yMin <= q.yMax && q.yMin <= p.yMax);
}

}  // namespace

void installFlashTransform(Vm& vm) {
  ClassObject* display = vm.findClass("flash.display.DisplayObject");
  ClassObject* t = vm.defineClass("flash.geom", "Transform", vm.objectClass, nullptr, ObjKind::Plain, true);
  t->nativeInit = transformInit;
  vm.getter(t, "matrix", tMatrix);
  vm.setter(t, "matrix", tSetMatrix);
  vm.getter(t, "concatenatedMatrix", tConcatenated);
  vm.getter(t, "colorTransform", tColor);
  vm.setter(t, "colorTransform", tSetColor);
  // concatenatedColorTransform shares tColor, so it reports the object's own stored colour
  // transform.
  vm.getter(t, "concatenatedColorTransform", tColor);
  vm.getter(display, "transform", getTransform);
  vm.setter(display, "transform", setTransform);
  vm.method(display, "localToGlobal", localToGlobal, 1);
  vm.method(display, "globalToLocal", globalToLocal, 1);
  vm.method(display, "getBounds", getBounds, 1);
  // getRect uses the same code as getBounds.
  vm.method(display, "getRect", getBounds, 1);
  vm.method(display, "hitTestPoint", hitTestPoint, 2);
  vm.method(display, "hitTestObject", hitTestObject, 1);
}

}  // namespace swf::avm2
