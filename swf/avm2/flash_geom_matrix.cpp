// flash.geom.Matrix's arithmetic: translate, scale, rotate, concat, invert, the boxes and
// point transforms. The matrix maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty); each
// operation appends a transform after the current one, in the player's order of
// multiplication (so results round as the player's do).
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

// Identity defaults, so a value-initialized M maps every point to itself.
struct M {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Property names in the order load reads and store writes them, matching the member order of M.
const char* const kFields[6] = {"a", "b", "c", "d", "tx", "ty"};

// A nullish receiver throws before any property is read; each field then goes through toNumber, so
// non-numeric properties come back as NaN or whatever that conversion yields.
M load(Vm& vm, const Value& s) {
  if (s.isNullish()) vm.throwNull(s);
  double f[6];
  for (int i = 0; i < 6; ++i) f[i] = vm.toNumber(vm.getPublic(s, kFields[i]));
  return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

// Writes all six properties back, in a, b, c, d, tx, ty order.
void store(Vm& vm, const Value& s, const M& m) {
  const double f[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) vm.setPublic(s, kFields[i], Value::number(f[i]));
}

// Arguments past the count c take the fallback, which is why scale() with no arguments leaves the
// matrix unchanged while setTo() with none zeroes it.
double num(Vm& vm, const Value* a, int c, int i, double fallback) { return i < c ? vm.toNumber(a[i]) : fallback; }

// this, then m.
M then(const M& t, const M& m) {
  // Worked case: t = translate(5, 0), m = scale(2): the new tx is 5*2 + 0*0 + 0 = 10, so the
  // earlier translation is itself scaled.
  return {t.a * m.a + t.b * m.c, t.a * m.b + t.b * m.d,          t.c * m.a + t.d * m.c,
          t.c * m.b + t.d * m.d, t.tx * m.a + t.ty * m.c + m.tx, t.tx * m.b + t.ty * m.d + m.ty};
}

Value translate(Vm& vm, const Value& s, const Value* a, int c) {
  M m = load(vm, s);
  // The linear part is untouched, which is the same as chaining a pure translation after the
  // current transform.
  m.tx += num(vm, a, c, 0, 0);
  m.ty += num(vm, a, c, 1, 0);
  store(vm, s, m);
  return Value();
}

Value scale(Vm& vm, const Value& s, const Value* a, int c) {
  M m = load(vm, s);
  double sx = num(vm, a, c, 0, 1), sy = num(vm, a, c, 1, 1);
  // tx and ty are scaled too, so the scale applies after the existing transform: tx of 3 with sx
  // of 2 becomes 6.
  store(vm, s, {m.a * sx, m.b * sy, m.c * sx, m.d * sy, m.tx * sx, m.ty * sy});
  return Value();
}

Value rotate(Vm& vm, const Value& s, const Value* a, int c) {
  // The angle is in radians; q = pi/2 gives a = 0, b = 1, c = -1, d = 0, which maps (1, 0) to (0,
  // 1).
  double q = num(vm, a, c, 0, 0), cs = std::cos(q), sn = std::sin(q);
  store(vm, s, then(load(vm, s), {cs, sn, -sn, cs, 0, 0}));
  return Value();
}

Value concat(Vm& vm, const Value& s, const Value* a, int c) {
  // The argument is loaded like the receiver, so a nullish argument throws before anything is
  // stored.
  store(vm, s, then(load(vm, s), load(vm, arg(a, c, 0))));
  return Value();
}

Value invert(Vm& vm, const Value& s, const Value*, int) {
  M m = load(vm, s);
  double det = m.a * m.d - m.b * m.c;
  if (det == 0) {
    store(vm, s, {0, 0, 0, 0, -m.tx, -m.ty});
    return Value();
  }
  // Closed-form inverse. Worked case: a = 2, d = 4, tx = 6, ty = 8 gives det = 8, tx = -24/8 = -3
  // and ty = -16/8 = -2, which sends (6, 8) back to (0, 0).
  store(
      vm, s,
      {m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det, (m.b * m.tx - m.a * m.ty) / det});
  return Value();
}

M box(double sx, double sy, double rot, double tx, double ty) {
  double cs = std::cos(rot), sn = std::sin(rot);
  // Scale comes first, then rotation, then translation; every missing argument in createBox reads
  // as 0.
  return {cs * sx, sn * sy, -sn * sx, cs * sy, tx, ty};
}

Value createBox(Vm& vm, const Value& s, const Value* a, int c) {
  store(vm, s,
        box(num(vm, a, c, 0, 0), num(vm, a, c, 1, 0), num(vm, a, c, 2, 0), num(vm, a, c, 3, 0), num(vm, a, c, 4, 0)));
  return Value();
}

// A gradient box: the gradient square is 32768 units of 1/20 pixel (1638.4 pixels) wide.
Value createGradientBox(Vm& vm, const Value& s, const Value* a, int c) {
  double w = num(vm, a, c, 0, 0), h = num(vm, a, c, 1, 0);
  store(vm, s,
        box(w / 1638.4, h / 1638.4, num(vm, a, c, 2, 0), num(vm, a, c, 3, 0) + w / 2, num(vm, a, c, 4, 0) + h / 2));
  return Value();
}

Value point(Vm& vm, double x, double y) {
  Value args[2] = {Value::number(x), Value::number(y)};
  // The class is looked up by name on every call, and a new Point is returned each time.
  return vm.constructInstance(vm.findClass("flash.geom.Point"), args, 2);
}

Value transformPoint(Vm& vm, const Value& s, const Value* a, int c) {
  M m = load(vm, s);
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  double x = vm.toNumber(vm.getPublic(p, "x")), y = vm.toNumber(vm.getPublic(p, "y"));
  return point(vm, m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

Value deltaTransformPoint(Vm& vm, const Value& s, const Value* a, int c) {
  M m = load(vm, s);
  Value p = arg(a, c, 0);
  if (p.isNullish()) vm.throwNull(p);
  double x = vm.toNumber(vm.getPublic(p, "x")), y = vm.toNumber(vm.getPublic(p, "y"));
  // tx and ty are left out, so only direction and length change, as for a vector rather than a
  // position.
  return point(vm, m.a * x + m.c * y, m.b * x + m.d * y);
}

Value setTo(Vm& vm, const Value& s, const Value* a, int c) {
  // Unlike the defaults of the M type, missing arguments give 0, not the identity.
  store(vm, s,
        {num(vm, a, c, 0, 0), num(vm, a, c, 1, 0), num(vm, a, c, 2, 0), num(vm, a, c, 3, 0), num(vm, a, c, 4, 0),
         num(vm, a, c, 5, 0)});
  return Value();
}

Value copyFrom(Vm& vm, const Value& s, const Value* a, int c) {
  store(vm, s, load(vm, arg(a, c, 0)));
  return Value();
}

}  // namespace

void installMatrixMethods(Vm& vm, ClassObject* m) {
  vm.method(m, "translate", translate, 2);
  vm.method(m, "scale", scale, 2);
  vm.method(m, "rotate", rotate, 1);
  vm.method(m, "concat", concat, 1);
  vm.method(m, "invert", invert, 0);
  vm.method(m, "createBox", createBox, 5);
  vm.method(m, "createGradientBox", createGradientBox, 5);
  vm.method(m, "transformPoint", transformPoint, 1);
  vm.method(m, "deltaTransformPoint", deltaTransformPoint, 1);
  vm.method(m, "setTo", setTo, 6);
  vm.method(m, "copyFrom", copyFrom, 1);
}

}  // namespace swf::avm2
