// flash.geom: Point, Rectangle, Matrix and ColorTransform as plain objects with number
// properties, as the player's own classes are.
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

// A class's prototype, looked up where the movie sees it (flash.geom.NAME.prototype).
Object* protoOf(Machine& m, const char* cls) {
  Value flash = m.getOf(m.global(), "flash");
  Value c = flash.isObject() ? m.get(m.get(flash, "geom"), cls) : Value();
  Value p = c.isObject() ? m.getOf(c.o, "prototype") : Value();
  return p.isObject() ? p.o : nullptr;
}

double num(Machine& m, const Value& o, const char* name) { return m.toNumber(m.get(o, name)); }
void put(Machine& m, const Value& o, const char* name, const Value& v) {
  if (o.isObject()) m.set(o.o, name, v);
}
std::string str(Machine& m, const Value& o, const char* name) { return m.toString(m.get(o, name)); }

Value newPoint(Machine& m, const Value& x, const Value& y) {
  Object* p = m.newObject(protoOf(m, "Point"));
  m.set(p, "x", x);
  m.set(p, "y", y);
  return Value(p);
}

// ---- Point ----
Value pointCtor(Machine& m, Object*, const Value& t, Args& a) {
  // Point() is the origin; Point(x) leaves y undefined.
  put(m, t, "x", a.empty() ? Value(0.0) : a[0]);
  put(m, t, "y", a.empty() ? Value(0.0) : arg(a, 1));
  return Value();
}
Value pointToString(Machine& m, Object*, const Value& t, Args&) {
  return Value("(x=" + str(m, t, "x") + ", y=" + str(m, t, "y") + ")");
}
Value pointLength(Machine& m, Object*, const Value& t, Args&) {
  return Value(std::hypot(num(m, t, "x"), num(m, t, "y")));
}
Value pointAdd(Machine& m, Object*, const Value& t, Args& a) {
  Value o = arg(a, 0);
  return newPoint(m, Value(num(m, t, "x") + num(m, o, "x")), Value(num(m, t, "y") + num(m, o, "y")));
}
Value pointSubtract(Machine& m, Object*, const Value& t, Args& a) {
  Value o = arg(a, 0);
  return newPoint(m, Value(num(m, t, "x") - num(m, o, "x")), Value(num(m, t, "y") - num(m, o, "y")));
}
Value pointClone(Machine& m, Object*, const Value& t, Args&) { return newPoint(m, m.get(t, "x"), m.get(t, "y")); }
Value pointEquals(Machine& m, Object*, const Value& t, Args& a) {
  Value o = arg(a, 0);
  if (!o.isObject()) return Value(false);
  return Value(num(m, t, "x") == num(m, o, "x") && num(m, t, "y") == num(m, o, "y"));
}
Value pointOffset(Machine& m, Object*, const Value& t, Args& a) {
  put(m, t, "x", Value(num(m, t, "x") + m.toNumber(arg(a, 0))));
  put(m, t, "y", Value(num(m, t, "y") + m.toNumber(arg(a, 1))));
  return Value();
}
Value pointNormalize(Machine& m, Object*, const Value& t, Args& a) {
  double x = num(m, t, "x"), y = num(m, t, "y"), len = std::hypot(x, y), want = m.toNumber(arg(a, 0));
  if (len > 0) {
    put(m, t, "x", Value(x * want / len));
    put(m, t, "y", Value(y * want / len));
  }
  return Value();
}
Value pointDistance(Machine& m, Object*, const Value&, Args& a) {
  // As the player: the length of p.subtract(q), so p must be a Point (or have subtract).
  Value d = m.callMethod(arg(a, 0), "subtract", {arg(a, 1)});
  return d.isObject() ? m.get(d, "length") : Value();
}
Value pointInterpolate(Machine& m, Object*, const Value&, Args& a) {
  Value p = arg(a, 0), q = arg(a, 1);
  double f = m.toNumber(arg(a, 2));
  return newPoint(m, Value(num(m, q, "x") + f * (num(m, p, "x") - num(m, q, "x"))),
                  Value(num(m, q, "y") + f * (num(m, p, "y") - num(m, q, "y"))));
}
Value pointPolar(Machine& m, Object*, const Value&, Args& a) {
  double len = m.toNumber(arg(a, 0)), angle = m.toNumber(arg(a, 1));
  return newPoint(m, Value(len * std::cos(angle)), Value(len * std::sin(angle)));
}

// ---- Rectangle ----
Value rectCtor(Machine& m, Object*, const Value& t, Args& a) {
  const char* names[] = {"x", "y", "width", "height"};
  for (size_t i = 0; i < 4; ++i) put(m, t, names[i], i < a.size() ? a[i] : Value(0.0));
  return Value();
}
Value rectToString(Machine& m, Object*, const Value& t, Args&) {
  return Value("(x=" + str(m, t, "x") + ", y=" + str(m, t, "y") + ", w=" + str(m, t, "width") +
               ", h=" + str(m, t, "height") + ")");
}
Value rectClone(Machine& m, Object*, const Value& t, Args&) {
  Object* r = m.newObject(protoOf(m, "Rectangle"));
  for (const char* n : {"x", "y", "width", "height"}) m.set(r, n, m.get(t, n));
  return Value(r);
}
Value rectIsEmpty(Machine& m, Object*, const Value& t, Args&) {
  return Value(!(num(m, t, "width") > 0) || !(num(m, t, "height") > 0));
}
Value rectContains(Machine& m, Object*, const Value& t, Args& a) {
  double x = m.toNumber(arg(a, 0)), y = m.toNumber(arg(a, 1));
  double rx = num(m, t, "x"), ry = num(m, t, "y");
  return Value(x >= rx && y >= ry && x < rx + num(m, t, "width") && y < ry + num(m, t, "height"));
}
Value rectSetEmpty(Machine& m, Object*, const Value& t, Args&) {
  for (const char* n : {"x", "y", "width", "height"}) put(m, t, n, Value(0.0));
  return Value();
}
Value rectOffset(Machine& m, Object*, const Value& t, Args& a) {
  put(m, t, "x", Value(num(m, t, "x") + m.toNumber(arg(a, 0))));
  put(m, t, "y", Value(num(m, t, "y") + m.toNumber(arg(a, 1))));
  return Value();
}
Value rectLeft(Machine& m, Object*, const Value& t, Args&) { return m.get(t, "x"); }
Value rectTop(Machine& m, Object*, const Value& t, Args&) { return m.get(t, "y"); }
Value rectRight(Machine& m, Object*, const Value& t, Args&) { return Value(num(m, t, "x") + num(m, t, "width")); }
Value rectBottom(Machine& m, Object*, const Value& t, Args&) { return Value(num(m, t, "y") + num(m, t, "height")); }

// ---- Matrix ----
const char* const kMatrix[] = {"a", "b", "c", "d", "tx", "ty"};
Value matrixCtor(Machine& m, Object*, const Value& t, Args& a) {
  // Matrix() is the identity; given any argument, those not given are undefined.
  const double identity[] = {1, 0, 0, 1, 0, 0};
  for (size_t i = 0; i < 6; ++i) put(m, t, kMatrix[i], a.empty() ? Value(identity[i]) : arg(a, i));
  return Value();
}
Value matrixToString(Machine& m, Object*, const Value& t, Args&) {
  std::string s = "(";
  for (size_t i = 0; i < 6; ++i) s += std::string(i ? ", " : "") + kMatrix[i] + "=" + str(m, t, kMatrix[i]);
  return Value(s + ")");
}
void readMatrix(Machine& m, const Value& t, double v[6]) {
  for (size_t i = 0; i < 6; ++i) v[i] = num(m, t, kMatrix[i]);
}
void writeMatrix(Machine& m, const Value& t, const double v[6]) {
  for (size_t i = 0; i < 6; ++i) put(m, t, kMatrix[i], Value(v[i]));
}
// this = this followed by o.
void concatWith(double t[6], const double o[6]) {
  double r[6] = {t[0] * o[0] + t[1] * o[2], t[0] * o[1] + t[1] * o[3],        t[2] * o[0] + t[3] * o[2],
                 t[2] * o[1] + t[3] * o[3], t[4] * o[0] + t[5] * o[2] + o[4], t[4] * o[1] + t[5] * o[3] + o[5]};
  for (int i = 0; i < 6; ++i) t[i] = r[i];
}
Value matrixIdentity(Machine& m, Object*, const Value& t, Args&) {
  const double v[6] = {1, 0, 0, 1, 0, 0};
  writeMatrix(m, t, v);
  return Value();
}
Value matrixClone(Machine& m, Object*, const Value& t, Args&) {
  Object* r = m.newObject(protoOf(m, "Matrix"));
  for (const char* n : kMatrix) m.set(r, n, m.get(t, n));
  return Value(r);
}
Value matrixConcat(Machine& m, Object*, const Value& t, Args& a) {
  double v[6], o[6];
  readMatrix(m, t, v);
  readMatrix(m, arg(a, 0), o);
  concatWith(v, o);
  writeMatrix(m, t, v);
  return Value();
}
Value matrixTranslate(Machine& m, Object*, const Value& t, Args& a) {
  put(m, t, "tx", Value(num(m, t, "tx") + m.toNumber(arg(a, 0))));
  put(m, t, "ty", Value(num(m, t, "ty") + m.toNumber(arg(a, 1))));
  return Value();
}
Value matrixScale(Machine& m, Object*, const Value& t, Args& a) {
  double v[6], sx = m.toNumber(arg(a, 0)), sy = m.toNumber(arg(a, 1));
  readMatrix(m, t, v);
  const double o[6] = {sx, 0, 0, sy, 0, 0};
  concatWith(v, o);
  writeMatrix(m, t, v);
  return Value();
}
Value matrixRotate(Machine& m, Object*, const Value& t, Args& a) {
  double v[6], r = m.toNumber(arg(a, 0));
  readMatrix(m, t, v);
  const double o[6] = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
  concatWith(v, o);
  writeMatrix(m, t, v);
  return Value();
}
Value matrixInvert(Machine& m, Object*, const Value& t, Args&) {
  double v[6];
  readMatrix(m, t, v);
  double det = v[0] * v[3] - v[1] * v[2];
  if (det == 0) {
    const double id[6] = {1, 0, 0, 1, 0, 0};
    writeMatrix(m, t, id);
    return Value();
  }
  double r[6] = {v[3] / det,
                 -v[1] / det,
                 -v[2] / det,
                 v[0] / det,
                 (v[2] * v[5] - v[3] * v[4]) / det,
                 (v[1] * v[4] - v[0] * v[5]) / det};
  writeMatrix(m, t, r);
  return Value();
}
Value matrixTransformPoint(Machine& m, Object*, const Value& t, Args& a) {
  double v[6];
  readMatrix(m, t, v);
  double x = num(m, arg(a, 0), "x"), y = num(m, arg(a, 0), "y");
  return newPoint(m, Value(v[0] * x + v[2] * y + v[4]), Value(v[1] * x + v[3] * y + v[5]));
}
Value matrixDeltaTransformPoint(Machine& m, Object*, const Value& t, Args& a) {
  double v[6];
  readMatrix(m, t, v);
  double x = num(m, arg(a, 0), "x"), y = num(m, arg(a, 0), "y");
  return newPoint(m, Value(v[0] * x + v[2] * y), Value(v[1] * x + v[3] * y));
}
// createBox's rotation has no default (a missing one is NaN throughout); createGradientBox's has.
Value matrixCreateBox(Machine& m, Object*, const Value& t, Args& a) {
  double sx = m.toNumber(arg(a, 0)), sy = m.toNumber(arg(a, 1));
  double r = m.toNumber(arg(a, 2)), tx = a.size() > 3 ? m.toNumber(a[3]) : 0, ty = a.size() > 4 ? m.toNumber(a[4]) : 0;
  double v[6] = {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx, ty};
  writeMatrix(m, t, v);
  return Value();
}
Value matrixCreateGradientBox(Machine& m, Object*, const Value& t, Args& a) {
  double w = m.toNumber(arg(a, 0)), h = m.toNumber(arg(a, 1));
  double r = a.size() > 2 ? m.toNumber(a[2]) : 0, tx = a.size() > 3 ? m.toNumber(a[3]) : 0,
         ty = a.size() > 4 ? m.toNumber(a[4]) : 0;
  double sx = w / 1638.4, sy = h / 1638.4;
  double v[6] = {sx * std::cos(r), sy * std::sin(r), -sx * std::sin(r), sy * std::cos(r), tx + w / 2, ty + h / 2};
  writeMatrix(m, t, v);
  return Value();
}

// ---- ColorTransform ----
const char* const kColor[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                              "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
Value colorCtor(Machine& m, Object*, const Value& t, Args& a) {
  const double defaults[] = {1, 1, 1, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < 8; ++i) put(m, t, kColor[i], i < a.size() ? Value(m.toNumber(a[i])) : Value(defaults[i]));
  return Value();
}
Value colorToString(Machine& m, Object*, const Value& t, Args&) {
  std::string s = "(";
  for (size_t i = 0; i < 8; ++i) s += std::string(i ? ", " : "") + kColor[i] + "=" + str(m, t, kColor[i]);
  return Value(s + ")");
}
Value colorGetRgb(Machine& m, Object*, const Value& t, Args&) {
  int r = toInt32(num(m, t, "redOffset")) & 255, g = toInt32(num(m, t, "greenOffset")) & 255,
      b = toInt32(num(m, t, "blueOffset")) & 255;
  return Value(double((r << 16) | (g << 8) | b));
}
Value colorSetRgb(Machine& m, Object*, const Value& t, Args& a) {
  uint32_t rgb = toUint32(m.toNumber(arg(a, 0)));
  for (const char* n : {"redMultiplier", "greenMultiplier", "blueMultiplier"}) put(m, t, n, Value(0.0));
  put(m, t, "redOffset", Value(double((rgb >> 16) & 255)));
  put(m, t, "greenOffset", Value(double((rgb >> 8) & 255)));
  put(m, t, "blueOffset", Value(double(rgb & 255)));
  return Value();
}
Value colorConcat(Machine& m, Object*, const Value& t, Args& a) {
  Value o = arg(a, 0);
  double v[8], w[8];
  for (size_t i = 0; i < 8; ++i) {
    v[i] = num(m, t, kColor[i]);
    w[i] = num(m, o, kColor[i]);
  }
  for (size_t i = 0; i < 4; ++i) {
    put(m, t, kColor[i + 4], Value(v[i + 4] + v[i] * w[i + 4]));
    put(m, t, kColor[i], Value(v[i] * w[i]));
  }
  return Value();
}

Object* geomClass(Machine& m, Object* package, const char* name, NativeFn ctor, Object*& proto) {
  proto = m.newObject();
  Object* c = m.newFunction(ctor);
  m.defineOwn(c, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(c), DontEnum | DontDelete);
  m.defineOwn(package, name, Value(c), DontEnum);
  return c;
}

void getterProperty(Machine& m, Object* proto, const char* name, NativeFn get, NativeFn set = nullptr) {
  m.defineOwn(proto, name, Value(), DontEnum);
  Property* p = m.findOwn(proto, name);
  p->getter = m.newFunction(get);
  p->setter = set ? m.newFunction(set) : nullptr;
}

}  // namespace

void installGeom(Machine& m) {
  Object* flash = m.newObject();
  m.defineOwn(m.global(), "flash", Value(flash), DontEnum);
  Object* geom = m.newObject();
  m.defineOwn(flash, "geom", Value(geom), DontEnum);

  Object* pointProto = nullptr;
  Object* rectProto = nullptr;
  Object* matrixProto = nullptr;
  Object* point = geomClass(m, geom, "Point", pointCtor, pointProto);
  for (auto [n, f] : {std::pair<const char*, NativeFn>{"toString", pointToString},
                      {"add", pointAdd},
                      {"subtract", pointSubtract},
                      {"clone", pointClone},
                      {"equals", pointEquals},
                      {"offset", pointOffset},
                      {"normalize", pointNormalize}})
    method(m, pointProto, n, f);
  getterProperty(m, pointProto, "length", pointLength);
  method(m, point, "distance", pointDistance);
  method(m, point, "interpolate", pointInterpolate);
  method(m, point, "polar", pointPolar);

  geomClass(m, geom, "Rectangle", rectCtor, rectProto);
  for (auto [n, f] : {std::pair<const char*, NativeFn>{"toString", rectToString},
                      {"clone", rectClone},
                      {"isEmpty", rectIsEmpty},
                      {"contains", rectContains},
                      {"setEmpty", rectSetEmpty},
                      {"offset", rectOffset}})
    method(m, rectProto, n, f);
  getterProperty(m, rectProto, "left", rectLeft);
  getterProperty(m, rectProto, "top", rectTop);
  getterProperty(m, rectProto, "right", rectRight);
  getterProperty(m, rectProto, "bottom", rectBottom);

  geomClass(m, geom, "Matrix", matrixCtor, matrixProto);
  for (auto [n, f] : {std::pair<const char*, NativeFn>{"toString", matrixToString},
                      {"identity", matrixIdentity},
                      {"clone", matrixClone},
                      {"concat", matrixConcat},
                      {"translate", matrixTranslate},
                      {"scale", matrixScale},
                      {"rotate", matrixRotate},
                      {"invert", matrixInvert},
                      {"transformPoint", matrixTransformPoint},
                      {"deltaTransformPoint", matrixDeltaTransformPoint},
                      {"createBox", matrixCreateBox},
                      {"createGradientBox", matrixCreateGradientBox}})
    method(m, matrixProto, n, f);

  Object* colorProto = nullptr;
  geomClass(m, geom, "ColorTransform", colorCtor, colorProto);
  method(m, colorProto, "toString", colorToString);
  method(m, colorProto, "concat", colorConcat);
  getterProperty(m, colorProto, "rgb", colorGetRgb, colorSetRgb);
  m.listenerRoots.push_back(flash);
}

}  // namespace swf::avm1
