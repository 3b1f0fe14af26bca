// flash.geom.Transform and MovieClip.transform: a view of one clip's matrix and colour
// transform. Every read makes fresh Matrix, ColorTransform and Rectangle objects (changing
// one changes nothing on the clip); a write takes only an object of the right class. The
// concatenated forms combine the clip's own with those of every clip above it, and
// pixelBounds is the clip's box on the stage in pixels.
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/display/hit_test.h"

namespace swf::avm1 {
namespace {

// Looks up flash.geom.NAME through the global object on every call, so a script that replaced a
// class gets its own version. It returns null when flash is not an object or the lookup does not
// give an object.
Object* geomClass(Machine& m, const char* name) {
  Value flash = m.getOf(m.global(), "flash");
  Value c = flash.isObject() ? m.get(m.get(flash, "geom"), name) : Value();
  return c.isObject() ? c.o : nullptr;
}

// Builds through the script-visible constructor, so a replaced Matrix, ColorTransform or Rectangle
// class runs its own constructor. If the class cannot be found, the result is undefined.
Value makeGeom(Machine& m, const char* name, Args args) {
  Object* c = geomClass(m, name);
  return c ? m.construct(Value(c), std::move(args)) : Value();
}

// Whether `v` is an instance of flash.geom.NAME (its prototype chain reaches the class's).
bool isGeom(Machine& m, const Value& v, const char* name) {
  Object* c = geomClass(m, name);
  return c && v.isObject() && m.instanceOf(v, c);
}

// The clip a Transform stands for (null once it has left the stage).
Timeline* clipOf(Machine& m, const Value& t) {
  // The clip is kept in the Transform's data slot and is resolved again on every access. A
  // Transform made without a clip has no data, and all its accessors give undefined.
  if (!t.isObject() || !t.o->data) return nullptr;
  return m.timelineOf(Value(t.o->data));
}

// Translation is stored in twips and is divided by 20 to give pixels, so tx 200 reads as 10. The
// scale and skew terms pass through unchanged.
Value matrixValue(Machine& m, const Matrix& x) {
  return makeGeom(m, "Matrix",
                  {Value(double(x.a)), Value(double(x.b)), Value(double(x.c)), Value(double(x.d)),
                   Value(double(x.tx) / 20), Value(double(x.ty) / 20)});
}

// Multipliers are 8.8 fixed point: 256 reads as 1.0 and 128 as 0.5. Offsets pass through
// unchanged.
Value colorValue(Machine& m, const ColorTransform& c) {
  return makeGeom(m, "ColorTransform",
                  {Value(c.rMult / 256.0), Value(c.gMult / 256.0), Value(c.bMult / 256.0), Value(c.aMult / 256.0),
                   Value(double(c.rAdd)), Value(double(c.gAdd)), Value(double(c.bAdd)), Value(double(c.aAdd))});
}

// Clamps to the int16 range and turns NaN or infinity into 0. For example, a multiplier of 200
// scaled by 256 gives 51200, which is stored as 32767.
int16_t fixed(double v) { return int16_t(std::isfinite(v) ? std::fmax(-32768, std::fmin(32767, v)) : 0); }

// Walks from the clip up to the root and left-multiplies each ancestor's matrix onto the running
// product. The result maps the clip's local space through every parent in turn.
Matrix concatenated(Timeline* t) {
  Matrix x;
  for (; t; t = t->parent) x = t->placement().matrix * x;
  return x;
}

// The player combines colour transforms in its 16-bit fields, wrapping where they overflow.
int16_t wrap(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// Applies each ancestor on top of the running result: add becomes o.add + (o.mult*add >> 8), and
// mult becomes o.mult*mult >> 8. For example, a running mult of 256 and add of 10, under an
// ancestor with mult 128 and add 5, gives add 5+5=10 and mult 128.
ColorTransform concatenatedColor(Timeline* t) {
  ColorTransform c;
  for (; t; t = t->parent) {
    const ColorTransform& o = t->placement().colorTransform;
    int16_t* mults[] = {&c.rMult, &c.gMult, &c.bMult, &c.aMult};
    int16_t* adds[] = {&c.rAdd, &c.gAdd, &c.bAdd, &c.aAdd};
    const int16_t om[] = {o.rMult, o.gMult, o.bMult, o.aMult}, oa[] = {o.rAdd, o.gAdd, o.bAdd, o.aAdd};
    // Each channel's add reads only its own old add and the ancestor's mult, so updating adds
    // before mults does not change the result.
    for (int i = 0; i < 4; ++i) {
      *adds[i] = wrap(oa[i] + ((int32_t(om[i]) * *adds[i]) >> 8));
      *mults[i] = wrap((int32_t(om[i]) * *mults[i]) >> 8);
    }
  }
  return c;
}

// Runs when Transform is called without new. It binds `this` only when the argument resolves to a
// clip; otherwise `this` stays unbound and its accessors read undefined.
Value transformCtor(Machine& m, Object*, const Value& t, Args& a) {
  if (t.isObject() && m.timelineOf(arg(a, 0))) t.o->data = a[0].o;
  return Value();
}

// `new Transform(x)` of something that is no clip makes nothing.
Value transformConstruct(Machine& m, Object* self, const Value&, Args& a) {
  if (!m.timelineOf(arg(a, 0))) return Value();
  // The prototype is read from the constructor on every construction, so reassigning
  // Transform.prototype affects later instances.
  Value proto = m.getOf(self, "prototype");
  Object* o = m.newObject(proto.isObject() ? proto.o : nullptr);
  o->data = a[0].o;
  return Value(o);
}

Value getMatrix(Machine& m, Object*, const Value& t, Args&) {
  Timeline* c = clipOf(m, t);
  return c ? matrixValue(m, c->placement().matrix) : Value();
}

Value setMatrix(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* c = clipOf(m, t);
  Value v = arg(a, 0);
  // A detached clip, or a value that is not a Matrix instance, leaves the clip untouched.
  if (!c || !isGeom(m, v, "Matrix")) return Value();
  auto num = [&](const char* n) { return m.toNumber(m.get(v, n)); };
  // Writes straight into the clip's placement. tx and ty go back to twips with rounding, so 10.26
  // pixels becomes round(205.2) = 205 twips.
  Matrix& x = c->placement().matrix;
  x = {float(num("a")),
       float(num("b")),
       float(num("c")),
       float(num("d")),
       float(std::round(num("tx") * 20)),
       float(std::round(num("ty") * 20))};
  return Value();
}

Value getColor(Machine& m, Object*, const Value& t, Args&) {
  Timeline* c = clipOf(m, t);
  return c ? colorValue(m, c->placement().colorTransform) : Value();
}

Value setColor(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* c = clipOf(m, t);
  Value v = arg(a, 0);
  if (!c || !isGeom(m, v, "ColorTransform")) return Value();
  auto num = [&](const char* n) { return m.toNumber(m.get(v, n)); };
  ColorTransform& x = c->placement().colorTransform;
  // Converts back to 8.8 fixed point with clamping: 0.5 becomes 128, and an out-of-range value
  // such as 200 is clamped to 32767.
  x.rMult = fixed(num("redMultiplier") * 256);
  x.gMult = fixed(num("greenMultiplier") * 256);
  x.bMult = fixed(num("blueMultiplier") * 256);
  x.aMult = fixed(num("alphaMultiplier") * 256);
  x.rAdd = fixed(num("redOffset"));
  x.gAdd = fixed(num("greenOffset"));
  x.bAdd = fixed(num("blueOffset"));
  x.aAdd = fixed(num("alphaOffset"));
  return Value();
}

Value getConcatenatedMatrix(Machine& m, Object*, const Value& t, Args&) {
  Timeline* c = clipOf(m, t);
  return c ? matrixValue(m, concatenated(c)) : Value();
}

Value getConcatenatedColor(Machine& m, Object*, const Value& t, Args&) {
  Timeline* c = clipOf(m, t);
  return c ? colorValue(m, concatenatedColor(c)) : Value();
}

Value getPixelBounds(Machine& m, Object*, const Value& t, Args&) {
  Timeline* c = clipOf(m, t);
  // The library is needed to measure the clip's children; without it the result is undefined.
  if (!c || !m.context().library) return Value();
  // Children are measured under the concatenated matrix, so the box is in stage twips.
  display::Box b = display::boundsOfChildren(*m.context().library, *c, concatenated(c));
  // A clip with nothing to measure reads as a zero rectangle rather than undefined.
  if (b.empty()) return makeGeom(m, "Rectangle", {Value(0.0), Value(0.0), Value(0.0), Value(0.0)});
  // Divides twips by 20, with floor on the minimum edges and ceil on the maximum edges. Width and
  // height are taken between the rounded edges.
  double x0 = std::floor(b.xmin / 20), y0 = std::floor(b.ymin / 20);
  double x1 = std::ceil(b.xmax / 20), y1 = std::ceil(b.ymax / 20);
  return makeGeom(m, "Rectangle", {Value(x0), Value(y0), Value(x1 - x0), Value(y1 - y0)});
}

// MovieClip.transform: a new Transform each time; setting one copies its clip's matrix and
// colour transform.
Value clipTransform(Machine& m, Object*, const Value& t, Args&) {
  Object* c = geomClass(m, "Transform");
  // Gives undefined when flash.geom.Transform is missing or `this` is not a clip.
  if (!c || !m.timelineOf(t)) return Value();
  return m.construct(Value(c), {t});
}

Value setClipTransform(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* to = m.timelineOf(t);
  // Only a Transform instance bound to a live clip is accepted. Any other value does nothing, and
  // the values are copied, so later changes to the source clip do not follow.
  Timeline* from = isGeom(m, arg(a, 0), "Transform") ? clipOf(m, a[0]) : nullptr;
  if (!to || !from) return Value();
  to->placement().matrix = from->placement().matrix;
  to->placement().colorTransform = from->placement().colorTransform;
  return Value();
}

void accessor(Machine& m, Object* on, const char* name, NativeFn get, NativeFn set) {
  // Defines the slot as DontEnum and DontDelete, then attaches native getter and setter functions.
  // A null `set` leaves no setter.
  m.defineOwn(on, name, Value(), DontEnum | DontDelete);
  Property* p = m.findOwn(on, name);
  p->getter = m.newFunction(get);
  p->setter = set ? m.newFunction(set) : nullptr;
}

}  // namespace

// Needs flash.geom to exist already, or nothing is installed. MovieClip.transform is added only if
// the clip prototype is already set.
void installTransform(Machine& m) {
  Value flash = m.getOf(m.global(), "flash");
  Value geom = flash.isObject() ? m.getOf(flash.o, "geom") : Value();
  if (!geom.isObject()) return;
  Object* proto = m.newObject();
  // transformCtor handles plain calls and transformConstruct handles construction.
  Object* ctor = m.newFunction(transformCtor, 0, transformConstruct);
  m.defineOwn(ctor, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(ctor), DontEnum | DontDelete);
  m.defineOwn(geom.o, "Transform", Value(ctor), DontEnum);
  accessor(m, proto, "matrix", getMatrix, setMatrix);
  accessor(m, proto, "colorTransform", getColor, setColor);
  accessor(m, proto, "concatenatedMatrix", getConcatenatedMatrix, nullptr);
  accessor(m, proto, "concatenatedColorTransform", getConcatenatedColor, nullptr);
  accessor(m, proto, "pixelBounds", getPixelBounds, nullptr);
  if (m.clipProto) accessor(m, m.clipProto, "transform", clipTransform, setClipTransform);
}

}  // namespace swf::avm1
