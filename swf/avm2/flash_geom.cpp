// flash.geom: Point, Rectangle, Matrix and ColorTransform as the player defines them,
// with their fields as public slots (scripts read and write them directly).
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

// Receives the Matrix class object that installFlashGeom has just set up, so any methods it adds
// attach to that same class and its six slots.
void installMatrixMethods(Vm& vm, ClassObject* m);  // flash_geom_matrix.cpp
void installVector3D(Vm& vm);                       // flash_geom_vector3d.cpp

namespace {

// Appends a typed slot with its initial value to the instance traits and binds the name to it. The
// index is the slot count before the push, so slots are numbered in call order: for Point, x gets
// 0 and y gets 1.
void slot(ClassObject* cls, const std::string& name, const std::string& type, const Value& initial) {
  Binding b;
  b.kind = Binding::Slot;
  b.slot = uint32_t(cls->instanceTraits.slots.size());
  cls->instanceTraits.slots.push_back({type, initial});
  cls->instanceTraits.put(name, b);
}

// Reads by public name rather than by slot index, and converts with toNumber. Arguments get no
// type check here, so any object exposing the named properties is read the same way.
double field(Vm& vm, const Value& o, const char* name) { return vm.toNumber(vm.getPublic(o, name)); }
void setField(Vm& vm, const Value& o, const char* name, double v) { vm.setPublic(o, name, Value::number(v)); }

// The numbers are wrapped as Values and passed in order as constructor arguments to the class
// looked up by its qualified name.
Value make(Vm& vm, const char* cls, std::initializer_list<double> args) {
  std::vector<Value> a;
  for (double d : args) a.push_back(Value::number(d));
  return vm.constructInstance(vm.findClass(cls), a.data(), int(a.size()));
}

// ---- Point ----

Value pointInit(Vm& vm, const Value& s, const Value* a, int c) {
  // Missing arguments default to 0. Given ones go through toNumber.
  setField(vm, s, "x", c > 0 ? vm.toNumber(a[0]) : 0);
  setField(vm, s, "y", c > 1 ? vm.toNumber(a[1]) : 0);
  return Value();
}
// std::hypot gives sqrt(x*x + y*y) without overflow in the squares; (3, 4) gives 5.
Value pointLength(Vm& vm, const Value& s, const Value*, int) {
  return Value::number(std::hypot(field(vm, s, "x"), field(vm, s, "y")));
}
Value pointToString(Vm& vm, const Value& s, const Value*, int) {
  return Value::string("(x=" + vm.toString(vm.getPublic(s, "x")) + ", y=" + vm.toString(vm.getPublic(s, "y")) + ")");
}
Value pointAdd(Vm& vm, const Value& s, const Value* a, int c) {
  // A null or undefined argument throws before any field is read. The result is a new Point, and
  // this one is left unchanged.
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  return make(vm, "flash.geom.Point", {field(vm, s, "x") + field(vm, p, "x"), field(vm, s, "y") + field(vm, p, "y")});
}
Value pointSubtract(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  return make(vm, "flash.geom.Point", {field(vm, s, "x") - field(vm, p, "x"), field(vm, s, "y") - field(vm, p, "y")});
}
Value pointClone(Vm& vm, const Value& s, const Value*, int) {
  return make(vm, "flash.geom.Point", {field(vm, s, "x"), field(vm, s, "y")});
}
Value pointEquals(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  return Value::boolean(field(vm, s, "x") == field(vm, p, "x") && field(vm, s, "y") == field(vm, p, "y"));
}
Value pointNormalize(Vm& vm, const Value& s, const Value* a, int c) {
  // Scales the point to the length given by the argument. A zero-length point is left as it is,
  // since dividing by len would give NaN. Example: (3, 4) with normalize(10) gives len 5 and k 2,
  // so the point becomes (6, 8).
  double len = std::hypot(field(vm, s, "x"), field(vm, s, "y"));
  if (len == 0) return Value();
  double k = vm.toNumber(arg(a, c, 0)) / len;
  setField(vm, s, "x", field(vm, s, "x") * k);
  setField(vm, s, "y", field(vm, s, "y") * k);
  return Value();
}
Value pointOffset(Vm& vm, const Value& s, const Value* a, int c) {
  // Adds in place; unlike add, no new Point is made.
  setField(vm, s, "x", field(vm, s, "x") + vm.toNumber(arg(a, c, 0)));
  setField(vm, s, "y", field(vm, s, "y") + vm.toNumber(arg(a, c, 1)));
  return Value();
}
Value pointSetTo(Vm& vm, const Value& s, const Value* a, int c) {
  setField(vm, s, "x", vm.toNumber(arg(a, c, 0)));
  setField(vm, s, "y", vm.toNumber(arg(a, c, 1)));
  return Value();
}
Value pointCopyFrom(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  setField(vm, s, "x", field(vm, p, "x"));
  setField(vm, s, "y", field(vm, p, "y"));
  return Value();
}
Value pointDistance(Vm& vm, const Value&, const Value* a, int c) {
  // Registered with the extra true flag, and, like interpolate and polar, ignores the receiver and
  // works only on its arguments.
  Value p = arg(a, c, 0), q = arg(a, c, 1);
  if (p.isNullish()) vm.throwNull(p);
  if (q.isNullish()) vm.throwNull(q);
  return Value::number(std::hypot(field(vm, p, "x") - field(vm, q, "x"), field(vm, p, "y") - field(vm, q, "y")));
}
Value pointInterpolate(Vm& vm, const Value&, const Value* a, int c) {
  Value p = arg(a, c, 0), q = arg(a, c, 1);
  if (p.isNullish()) vm.throwNull(p);
  if (q.isNullish()) vm.throwNull(q);
  // f weights p: f = 1 gives p and f = 0 gives q. Example: p = (10, 0), q = (0, 0), f = 0.25 gives
  // x = 0 + 0.25 * 10 = 2.5.
  double f = vm.toNumber(arg(a, c, 2));
  return make(vm, "flash.geom.Point",
              {field(vm, q, "x") + f * (field(vm, p, "x") - field(vm, q, "x")),
               field(vm, q, "y") + f * (field(vm, p, "y") - field(vm, q, "y"))});
}
Value pointPolar(Vm& vm, const Value&, const Value* a, int c) {
  // The angle is in radians, as std::cos and std::sin take it: polar(2, 0) gives (2, 0).
  double len = vm.toNumber(arg(a, c, 0)), angle = vm.toNumber(arg(a, c, 1));
  return make(vm, "flash.geom.Point", {len * std::cos(angle), len * std::sin(angle)});
}

// ---- Rectangle ----

struct R {
  // A plain snapshot of the four public fields, so each method reads each property once and
  // computes on doubles.
  double x, y, w, h;
};
R rect(Vm& vm, const Value& v) {
  // Every method that reads a rectangle through rect, the receiver or an argument, gets this null
  // check before any property read.
  if (v.isNullish()) vm.throwNull(v);
  return {field(vm, v, "x"), field(vm, v, "y"), field(vm, v, "width"), field(vm, v, "height")};
}
Value makeRect(Vm& vm, const R& r) { return make(vm, "flash.geom.Rectangle", {r.x, r.y, r.w, r.h}); }
// Writes all four fields through setField, even those that did not change.
void store(Vm& vm, const Value& s, const R& r) {
  setField(vm, s, "x", r.x);
  setField(vm, s, "y", r.y);
  setField(vm, s, "width", r.w);
  setField(vm, s, "height", r.h);
}

Value rectInit(Vm& vm, const Value& s, const Value* a, int c) {
  store(vm, s,
        {c > 0 ? vm.toNumber(a[0]) : 0, c > 1 ? vm.toNumber(a[1]) : 0, c > 2 ? vm.toNumber(a[2]) : 0,
         c > 3 ? vm.toNumber(a[3]) : 0});
  return Value();
}
Value rectToString(Vm& vm, const Value& s, const Value*, int) {
  return Value::string("(x=" + vm.toString(vm.getPublic(s, "x")) + ", y=" + vm.toString(vm.getPublic(s, "y")) + ", w=" +
                       vm.toString(vm.getPublic(s, "width")) + ", h=" + vm.toString(vm.getPublic(s, "height")) + ")");
}
// left and top return the stored property as is, with no toNumber, while right and bottom compute
// new numbers.
Value rLeft(Vm& vm, const Value& s, const Value*, int) { return vm.getPublic(s, "x"); }
Value rTop(Vm& vm, const Value& s, const Value*, int) { return vm.getPublic(s, "y"); }
Value rRight(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  return Value::number(r.x + r.w);
}
Value rBottom(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  return Value::number(r.y + r.h);
}
Value rSetLeft(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  double v = vm.toNumber(arg(a, c, 0));
  // Moves the left edge and keeps the right edge fixed. Example: x = 10, w = 20 (right 30); left =
  // 5 gives w = 25, so right stays 30.
  store(vm, s, {v, r.y, r.w + r.x - v, r.h});
  return Value();
}
Value rSetTop(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  double v = vm.toNumber(arg(a, c, 0));
  store(vm, s, {r.x, v, r.w, r.h + r.y - v});
  return Value();
}
Value rSetRight(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  // Only width changes, so x stays put. With x = 10, right = 15 gives width 5, and a value below x
  // gives a negative width.
  setField(vm, s, "width", vm.toNumber(arg(a, c, 0)) - r.x);
  return Value();
}
Value rSetBottom(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  setField(vm, s, "height", vm.toNumber(arg(a, c, 0)) - r.y);
  return Value();
}
Value rTopLeft(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  return make(vm, "flash.geom.Point", {r.x, r.y});
}
Value rBottomRight(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  return make(vm, "flash.geom.Point", {r.x + r.w, r.y + r.h});
}
Value rSize(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  return make(vm, "flash.geom.Point", {r.w, r.h});
}
Value rIsEmpty(Vm& vm, const Value& s, const Value*, int) {
  R r = rect(vm, s);
  // Written as !(w > 0), so a NaN or negative size also counts as empty.
  return Value::boolean(!(r.w > 0) || !(r.h > 0));
}
Value rSetEmpty(Vm& vm, const Value& s, const Value*, int) {
  store(vm, s, {0, 0, 0, 0});
  return Value();
}
Value rClone(Vm& vm, const Value& s, const Value*, int) { return makeRect(vm, rect(vm, s)); }
Value rContains(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1));
  // Half-open test: left and top edges are inside, right and bottom are outside. For (0, 0, 10,
  // 10), the point (0, 0) is contained and (10, 5) is not.
  return Value::boolean(x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h);
}
Value rContainsPoint(Vm& vm, const Value& s, const Value* a, int c) {
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  // Forwards the point's x and y as the two arguments rContains expects.
  Value xy[2] = {vm.getPublic(p, "x"), vm.getPublic(p, "y")};
  return rContains(vm, s, xy, 2);
}
Value rContainsRect(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s), o = rect(vm, arg(a, c, 0));
  // An empty argument, NaN sizes included, is tested by its origin alone and must lie strictly
  // inside. For r = (0, 0, 10, 10), o = (0, 0, 0, 0) gives false because 0 > 0 fails. A non-empty
  // argument may share edges with this rectangle.
  if (!(o.w > 0) || !(o.h > 0)) return Value::boolean(o.x > r.x && o.y > r.y && o.x < r.x + r.w && o.y < r.y + r.h);
  return Value::boolean(o.x >= r.x && o.y >= r.y && o.x + o.w <= r.x + r.w && o.y + o.h <= r.y + r.h);
}
// The overlap runs from the larger left/top edge to the smaller right/bottom edge. Touching or
// disjoint rectangles give all zeros. Example: (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5,
// 5). (0, 0, 10, 10) and (10, 0, 5, 5) give x0 = x1 = 10, so the result is zeros.
R intersect(const R& a, const R& b) {
  double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (!(x1 > x0) || !(y1 > y0)) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}
Value rIntersects(Vm& vm, const Value& s, const Value* a, int c) {
  R i = intersect(rect(vm, s), rect(vm, arg(a, c, 0)));
  // Uses the same overlap as intersection, so shared edges alone do not count as intersecting.
  return Value::boolean(i.w > 0 && i.h > 0);
}
Value rIntersection(Vm& vm, const Value& s, const Value* a, int c) {
  return makeRect(vm, intersect(rect(vm, s), rect(vm, arg(a, c, 0))));
}
Value rUnion(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s), o = rect(vm, arg(a, c, 0));
  // When this rectangle is empty, a copy of the argument is returned, even if that one is empty
  // too. Otherwise an empty argument returns a copy of this one.
  if (!(r.w > 0) || !(r.h > 0)) return makeRect(vm, o);
  if (!(o.w > 0) || !(o.h > 0)) return makeRect(vm, r);
  double x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
  double x1 = std::max(r.x + r.w, o.x + o.w), y1 = std::max(r.y + r.h, o.y + o.h);
  return makeRect(vm, {x0, y0, x1 - x0, y1 - y0});
}
Value rEquals(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s), o = rect(vm, arg(a, c, 0));
  // Exact comparison of all four doubles. A NaN field makes the rectangles unequal.
  return Value::boolean(r.x == o.x && r.y == o.y && r.w == o.w && r.h == o.h);
}
Value rOffset(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  store(vm, s, {r.x + vm.toNumber(arg(a, c, 0)), r.y + vm.toNumber(arg(a, c, 1)), r.w, r.h});
  return Value();
}
Value rInflate(Vm& vm, const Value& s, const Value* a, int c) {
  R r = rect(vm, s);
  double dx = vm.toNumber(arg(a, c, 0)), dy = vm.toNumber(arg(a, c, 1));
  // Grows by dx and dy on both sides: (0, 0, 10, 10) with inflate(2, 3) gives (-2, -3, 14, 16).
  store(vm, s, {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy});
  return Value();
}
Value rSetTo(Vm& vm, const Value& s, const Value* a, int c) {
  store(vm, s,
        {vm.toNumber(arg(a, c, 0)), vm.toNumber(arg(a, c, 1)), vm.toNumber(arg(a, c, 2)), vm.toNumber(arg(a, c, 3))});
  return Value();
}

// ---- Matrix and ColorTransform ----

Value matrixInit(Vm& vm, const Value& s, const Value* a, int c) {
  const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
  // Defaults make the identity matrix. The given arguments replace them in order, so new Matrix(2)
  // gives a = 2 and leaves the other fields at identity.
  double defaults[] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) setField(vm, s, names[i], i < c ? vm.toNumber(a[i]) : defaults[i]);
  return Value();
}
Value matrixToString(Vm& vm, const Value& s, const Value*, int) {
  std::string out = "(";
  const char* names[] = {"a", "b", "c", "d", "tx", "ty"};
  for (int i = 0; i < 6; ++i)
    out += std::string(i ? ", " : "") + names[i] + "=" + vm.toString(vm.getPublic(s, names[i]));
  return Value::string(out + ")");
}
// Calls the constructor body with no arguments, which resets all six fields to the identity
// defaults.
Value matrixIdentity(Vm& vm, const Value& s, const Value*, int) { return matrixInit(vm, s, nullptr, 0); }
Value matrixClone(Vm& vm, const Value& s, const Value*, int) {
  return make(vm, "flash.geom.Matrix",
              {field(vm, s, "a"), field(vm, s, "b"), field(vm, s, "c"), field(vm, s, "d"), field(vm, s, "tx"),
               field(vm, s, "ty")});
}

Value ctInit(Vm& vm, const Value& s, const Value* a, int c) {
  const char* names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                         "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
  // The first four fields are multipliers and default to 1; the offsets default to 0. Given
  // arguments fill the fields in this order.
  for (int i = 0; i < 8; ++i) setField(vm, s, names[i], i < c ? vm.toNumber(a[i]) : (i < 4 ? 1 : 0));
  return Value();
}
Value ctToString(Vm& vm, const Value& s, const Value*, int) {
  const char* names[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                         "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
  std::string out = "(";
  for (int i = 0; i < 8; ++i)
    out += std::string(i ? ", " : "") + names[i] + "=" + vm.toString(vm.getPublic(s, names[i]));
  return Value::string(out + ")");
}

// color: the offsets as one RGB value; setting it also zeroes the colour multipliers.
Value ctColor(Vm& vm, const Value& s, const Value*, int) {
  // Each offset is converted with toUint and masked to its low byte. Offsets 255, 0 and 128 give
  // 0xFF0080, that is 16711808.
  uint32_t r = vm.toUint(vm.getPublic(s, "redOffset")) & 0xFF, g = vm.toUint(vm.getPublic(s, "greenOffset")) & 0xFF,
           b = vm.toUint(vm.getPublic(s, "blueOffset")) & 0xFF;
  return Value::number(double((r << 16) | (g << 8) | b));
}
Value ctSetColor(Vm& vm, const Value& s, const Value* a, int c) {
  // Splits the value into bytes: 0x336699 sets the red, green and blue offsets to 51, 102 and 153
  // and zeroes their multipliers. The alpha multiplier and offset stay as they are.
  uint32_t rgb = vm.toUint(arg(a, c, 0));
  setField(vm, s, "redMultiplier", 0);
  setField(vm, s, "greenMultiplier", 0);
  setField(vm, s, "blueMultiplier", 0);
  setField(vm, s, "redOffset", (rgb >> 16) & 0xFF);
  setField(vm, s, "greenOffset", (rgb >> 8) & 0xFF);
  setField(vm, s, "blueOffset", rgb & 0xFF);
  return Value();
}
// concat(second): this transform's offsets grow by its multipliers times the second's offsets.
Value ctConcat(Vm& vm, const Value& s, const Value* a, int c) {
  Value o = arg(a, c, 0);
  if (o.isNullish()) vm.throwNull(o);
  const char* ch[4] = {"red", "green", "blue", "alpha"};
  for (const char* k : ch) {
    std::string mul = std::string(k) + "Multiplier", off = std::string(k) + "Offset";
    double m1 = field(vm, s, mul.c_str()), o1 = field(vm, s, off.c_str());
    double m2 = field(vm, o, mul.c_str()), o2 = field(vm, o, off.c_str());
    // The offset is written before the multiplier because it needs the old m1. Example: m1 = 0.5,
    // o1 = 10, m2 = 2, o2 = 20 gives offset 10 + 0.5 * 20 = 20 and multiplier 1. In the other
    // order the offset would use m1 * m2.
    setField(vm, s, off.c_str(), o1 + m1 * o2);
    setField(vm, s, mul.c_str(), m1 * m2);
  }
  return Value();
}

}  // namespace

void installFlashGeom(Vm& vm) {
  // Each class gets its slots first, then its nativeInit, then its accessors and methods. The
  // integer 0 initial values are overwritten by the constructors.
  ClassObject* point = vm.defineClass("flash.geom", "Point", vm.objectClass, nullptr, ObjKind::Plain, true);
  slot(point, "x", "Number", Value::integer(0));
  slot(point, "y", "Number", Value::integer(0));
  point->nativeInit = pointInit;
  vm.getter(point, "length", pointLength);
  vm.method(point, "toString", pointToString, 0);
  vm.method(point, "add", pointAdd, 1);
  vm.method(point, "subtract", pointSubtract, 1);
  vm.method(point, "clone", pointClone, 0);
  vm.method(point, "equals", pointEquals, 1);
  vm.method(point, "normalize", pointNormalize, 1);
  vm.method(point, "offset", pointOffset, 2);
  vm.method(point, "setTo", pointSetTo, 2);
  vm.method(point, "copyFrom", pointCopyFrom, 1);
  vm.method(point, "distance", pointDistance, 2, true);
  vm.method(point, "interpolate", pointInterpolate, 3, true);
  vm.method(point, "polar", pointPolar, 2, true);

  ClassObject* r = vm.defineClass("flash.geom", "Rectangle", vm.objectClass, nullptr, ObjKind::Plain, true);
  // Slot order x, y, width, height matches the order rectInit, store and make use.
  for (const char* f : {"x", "y", "width", "height"}) slot(r, f, "Number", Value::integer(0));
  r->nativeInit = rectInit;
  vm.method(r, "toString", rectToString, 0);
  // left and top read the stored fields directly, while right and bottom are derived from them;
  // each setter keeps the opposite edge's meaning as described at its function.
  vm.getter(r, "left", rLeft);
  vm.setter(r, "left", rSetLeft);
  vm.getter(r, "top", rTop);
  vm.setter(r, "top", rSetTop);
  vm.getter(r, "right", rRight);
  vm.setter(r, "right", rSetRight);
  vm.getter(r, "bottom", rBottom);
  vm.setter(r, "bottom", rSetBottom);
  vm.getter(r, "topLeft", rTopLeft);
  vm.getter(r, "bottomRight", rBottomRight);
  vm.getter(r, "size", rSize);
  vm.method(r, "isEmpty", rIsEmpty, 0);
  vm.method(r, "setEmpty", rSetEmpty, 0);
  vm.method(r, "clone", rClone, 0);
  vm.method(r, "contains", rContains, 2);
  vm.method(r, "containsPoint", rContainsPoint, 1);
  vm.method(r, "containsRect", rContainsRect, 1);
  vm.method(r, "intersects", rIntersects, 1);
  vm.method(r, "intersection", rIntersection, 1);
  vm.method(r, "union", rUnion, 1);
  vm.method(r, "equals", rEquals, 1);
  vm.method(r, "offset", rOffset, 2);
  vm.method(r, "inflate", rInflate, 2);
  vm.method(r, "setTo", rSetTo, 4);

  ClassObject* m = vm.defineClass("flash.geom", "Matrix", vm.objectClass, nullptr, ObjKind::Plain, true);
  // Slots start at 0, but matrixInit sets the identity values on construction.
  for (const char* f : {"a", "b", "c", "d", "tx", "ty"}) slot(m, f, "Number", Value::integer(0));
  m->nativeInit = matrixInit;
  vm.method(m, "toString", matrixToString, 0);
  vm.method(m, "identity", matrixIdentity, 0);
  vm.method(m, "clone", matrixClone, 0);
  installMatrixMethods(vm, m);
  installVector3D(vm);

  ClassObject* ct = vm.defineClass("flash.geom", "ColorTransform", vm.objectClass, nullptr, ObjKind::Plain, true);
  // Multipliers come first, then offsets, matching the order in ctInit and ctToString.
  for (const char* f : {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier", "redOffset",
                        "greenOffset", "blueOffset", "alphaOffset"})
    slot(ct, f, "Number", Value::integer(0));
  ct->nativeInit = ctInit;
  vm.method(ct, "toString", ctToString, 0);
  vm.getter(ct, "color", ctColor);
  vm.setter(ct, "color", ctSetColor);
  vm.method(ct, "concat", ctConcat, 1);
}

}  // namespace swf::avm2
