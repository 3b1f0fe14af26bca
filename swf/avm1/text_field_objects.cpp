// Text fields' script objects, their display properties and their variable binding.
#include <algorithm>
#include <cmath>

#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {
namespace {

constexpr double kPi = 3.141592653589793;

// This is the length of a matrix column times 100; for example a=2, b=0 gives 200.
double scaleOf(float a, float b) { return std::sqrt(double(a) * a + double(b) * b) * 100; }

text::FontLibrary& fontsOf(Machine& m) { return m.context().library->fonts(); }

// The scale and rotation scripts see: the ones they set while the matrix is still the one
// those made, else read from the matrix (a mirrored one as a negative vertical scale).
text::TextField::ScriptScale scaleAndRotation(DisplayObject& f) {
  const Matrix& mx = f.place.matrix;
  text::TextField::ScriptScale s = f.field->scriptScale;
  // Stored values are returned only while all four matrix entries still equal exactly those that
  // setScaleAndRotation wrote, so any other matrix change makes the values be derived again.
  if (s.set && s.a == mx.a && s.b == mx.b && s.c == mx.c && s.d == mx.d) return s;
  // A negative determinant marks a mirrored matrix; for example a=1, b=0, c=0, d=-1 gives det -1,
  // yscale -100 and rotation 0.
  double det = double(mx.a) * mx.d - double(mx.b) * mx.c;
  s.xscale = scaleOf(mx.a, mx.b);
  s.yscale = scaleOf(mx.c, mx.d) * (det < 0 ? -1 : 1);
  s.rotation = std::atan2(double(mx.b), double(mx.a)) * 180 / kPi;
  return s;
}

// The matrix made again from a scale and rotation, remembered for the next script change.
void setScaleAndRotation(DisplayObject& f, text::TextField::ScriptScale s) {
  Matrix& mx = f.place.matrix;
  double r = s.rotation * kPi / 180, sx = s.xscale / 100, sy = s.yscale / 100;
  // For example, rotation 90 with both scales at 100 gives b=1 and c=-1, while a and d come out
  // near 0 after the float conversion.
  mx.a = float(sx * std::cos(r)), mx.b = float(sx * std::sin(r));
  mx.c = float(-sy * std::sin(r)), mx.d = float(sy * std::cos(r));
  // The float entries actually stored are kept, so the exact equality test in scaleAndRotation
  // matches on the next read.
  s.a = mx.a, s.b = mx.b, s.c = mx.c, s.d = mx.d;
  s.set = true;
  f.field->scriptScale = s;
}

// The field's box as its parent sees it: the shown box through the field's matrix.
Rect boundsInParent(Machine& m, DisplayObject& f) {
  // All four corners go through the matrix and their min and max are taken, so a rotated box gives
  // the larger box that encloses it.
  Rect b = f.field->shownBounds(fontsOf(m));
  const Matrix& mx = f.place.matrix;
  float xs[4] = {float(b.xmin), float(b.xmax), float(b.xmin), float(b.xmax)};
  float ys[4] = {float(b.ymin), float(b.ymin), float(b.ymax), float(b.ymax)};
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  for (int i = 0; i < 4; ++i) {
    float x = mx.a * xs[i] + mx.c * ys[i] + mx.tx, y = mx.b * xs[i] + mx.d * ys[i] + mx.ty;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // The int32_t casts truncate toward zero, which can shrink the box by up to a twip on each side.
  return {int32_t(x0), int32_t(x1), int32_t(y0), int32_t(y1)};
}

// A variable path as the binding names it: the object that holds it (a clip, or an object
// a clip's variable holds) and its name there.
Object* variableHolder(Machine& m, Timeline* from, const std::string& path, std::string& name) {
  // The split is at the last ':' or '.'; for example "a.b:v" gives the name "v" and the prefix
  // "a.b".
  size_t cut = path.find_last_of(":.");
  if (cut == std::string::npos) {
    name = path;
    return m.clipObject(from);
  }
  name = path.substr(cut + 1);
  std::string prefix = path.substr(0, cut);
  // The prefix is tried first as a target path; when that fails, it is walked as dotted members
  // starting from the scope's clip.
  if (Timeline* t = m.resolveTarget(prefix, from)) return m.clipObject(t);
  Value v = Value(m.clipObject(from));
  // The walk stops as soon as a step yields a non-object, and that makes the function return null.
  for (size_t i = 0; v.isObject() && i <= prefix.size();) {
    size_t j = prefix.find('.', i);
    if (j == std::string::npos) j = prefix.size();
    v = m.getOf(v.o, prefix.substr(i, j - i));
    i = j + 1;
  }
  return v.isObject() ? v.o : nullptr;
}

void showValue(Machine& m, text::TextField& f, const Value& v) {
  std::string s = m.toString(v);
  if (f.html) {
    // Comparing first means a variable that still holds the shown value never sets the text again;
    // an HTML field is compared through its HTML text.
    if (f.htmlText() != s) f.setHtmlText(s);
  } else if (f.text() != s) {
    f.setText(s);
  }
}

}  // namespace

Object* fieldObject(Machine& m, DisplayObject& field) {
  auto& ref = field.handle.ref;
  if (!ref) return nullptr;
  // The script object is made once and kept on the handle, so every later call returns the same
  // object.
  if (ref->scriptObject) return static_cast<Object*>(ref->scriptObject);
  Value ctor = m.getOf(m.global(), "TextField");
  Value proto = ctor.isObject() ? m.getOf(ctor.o, "prototype") : Value();
  // The prototype is whatever TextField.prototype holds at creation time, and objectProto is used
  // when that is not an object.
  Object* o = m.makeObject(Kind::Text, proto.isObject() ? proto.o : m.objectProto);
  o->clip = ref;
  ref->scriptObject = o;
  // A field is its own first listener (onChanged, onScroller reach it by broadcast).
  m.defineOwn(o, "_listeners", Value(m.newArray({Value(o)})), DontEnum);
  return o;
}

DisplayObject* fieldOf(const Value& v) {
  if (!v.isObject() || v.o->kind != Kind::Text || !v.o->clip) return nullptr;
  DisplayObject* d = v.o->clip->object;
  return d && d->field ? d : nullptr;
}

Timeline* fieldHolder(const Value& v) { return fieldOf(v) ? v.o->clip->holder : nullptr; }

// The search is a linear scan of the holder's children.
int fieldDepth(DisplayObject& field) {
  Timeline* t = field.handle.ref ? field.handle.ref->holder : nullptr;
  if (t)
    for (auto& [d, obj] : t->objects())
      if (&obj == &field) return int(d) - kDepthOffset;
  // A field that is not found, or has no holder, reports the script depth that matches internal
  // depth 0.
  return -kDepthOffset;
}

std::string fieldPath(Machine& m, Object* field) {
  DisplayObject* d = fieldOf(Value(field));
  if (!d) return "";
  // The path is the holder's dotted path plus the field's name; a field that has gone yields the
  // empty string.
  return m.targetPath(field->clip->holder, false) + "." + d->place.name;
}

DisplayObject* fieldNamed(Machine& m, Timeline* t, const std::string& name) {
  // Names are compared through m.key, unnamed fields never match, and the first match in objects()
  // order is returned.
  std::string k = m.key(name);
  for (auto& [depth, obj] : t->objects())
    if (obj.field && !obj.place.name.empty() && m.key(obj.place.name) == k) return &obj;
  return nullptr;
}

bool fieldGet(Machine& m, Object* o, const std::string& name, Value& out) {
  // False tells the caller the name is not a field property, so normal member lookup can go ahead.
  if (name.empty() || name[0] != '_') return false;
  DisplayObject* d = fieldOf(Value(o));
  if (!d) return false;
  std::string k = propertyKey(name, 0);
  const Matrix& mx = d->place.matrix;
  // A field's position is its box's corner, which its definition may place off its origin.
  const Rect& b = d->field->bounds;
  if (k == "_x")
    out = Value((double(mx.tx) + mx.a * b.xmin + mx.c * b.ymin) / 20);
  else if (k == "_y")
    out = Value((double(mx.ty) + mx.b * b.xmin + mx.d * b.ymin) / 20);
  else if (k == "_xscale")
    out = Value(scaleAndRotation(*d).xscale);
  else if (k == "_yscale")
    out = Value(scaleAndRotation(*d).yscale);
  else if (k == "_alpha")
    out = Value(double(d->place.colorTransform.aMult) / 256 * 100);
  else if (k == "_visible")
    out = Value(d->place.visible);
  else if (k == "_width")
    out = Value(double(boundsInParent(m, *d).width()) / 20);
  else if (k == "_height")
    out = Value(double(boundsInParent(m, *d).height()) / 20);
  else if (k == "_rotation")
    out = Value(scaleAndRotation(*d).rotation);
  else if (k == "_name")
    out = Value(d->place.name);
  else if (k == "_target")
    out = Value(m.targetPath(o->clip->holder, true) + (o->clip->holder->parent ? "/" : "") + d->place.name);
  else if (k == "_parent")
    out = Value(m.clipObject(o->clip->holder));
  else if (k == "_root" || k == "_level0")
    out = Value(m.clipObject(m.rootTimeline()));
  else if (k == "_url")
    out = Value("file:///test.swf");
  else if (k == "_highquality" || k == "_focusrect")
    out = Value(1.0);
  else if (k == "_quality")
    out = Value("HIGH");
  else if (k == "_soundbuftime")
    out = Value(5.0);
  else if (k == "_xmouse" || k == "_ymouse") {
    Matrix full = mx;
    // The matrix is built from the field's own up through each holder that has a placed self, so
    // it maps field space to the space the mouse coordinates are in.
    for (Timeline* q = o->clip->holder; q && q->self; q = q->parent) full = q->self->place.matrix * full;
    double det = double(full.a) * full.d - double(full.b) * full.c;
    double x = m.mouseX - full.tx, y = m.mouseY - full.ty;
    // This applies the 2x2 inverse by hand; a singular matrix gives 0 on both axes instead of
    // dividing by zero.
    double lx = det ? (full.d * x - full.c * y) / det : 0, ly = det ? (-full.b * x + full.a * y) / det : 0;
    out = Value((k == "_xmouse" ? lx : ly) / 20);
  } else
    return false;
  return true;
}

bool fieldSet(Machine& m, Object* o, const std::string& name, const Value& v) {
  if (name.empty() || name[0] != '_') return false;
  DisplayObject* d = fieldOf(Value(o));
  if (!d) return false;
  std::string k = propertyKey(name, 0);
  Matrix& mx = d->place.matrix;
  double n = m.toNumber(v);
  // Non-finite numbers are ignored, but the property still counts as handled.
  bool finite = std::isfinite(n);
  const Rect& b = d->field->bounds;
  if (k == "_x") {
    // This is the inverse of the _x read; for example n=8, a=1, xmin=-40 gives round(160) minus
    // (-40), so tx becomes 200 twips.
    if (finite) mx.tx = float(std::round(n * 20) - (mx.a * b.xmin + mx.c * b.ymin));
  } else if (k == "_y") {
    if (finite) mx.ty = float(std::round(n * 20) - (mx.b * b.xmin + mx.d * b.ymin));
  } else if (k == "_xscale" || k == "_yscale") {
    if (!finite) return true;
    text::TextField::ScriptScale s = scaleAndRotation(*d);
    (k == "_xscale" ? s.xscale : s.yscale) = n;
    setScaleAndRotation(*d, s);
  } else if (k == "_alpha") {
    // This is the inverse of the _alpha read, clamped to int16; for example 50 gives aMult 128.
    if (finite) d->place.colorTransform.aMult = int16_t(std::fmax(-32768, std::fmin(32767, n * 2.56)));
  } else if (k == "_visible") {
    d->place.visible = m.toBoolean(v);
  } else if (k == "_width" || k == "_height") {
    // A field's width and height are its box's, not its scale.
    if (!finite || n < 0) return true;
    Rect& b = d->field->bounds;
    // Dividing by the axis scale makes the shown size equal n; for example n=100 at xscale 200
    // gives a box of round(2000/2) = 1000 twips. A zero scale divides by 1.
    double s = k == "_width" ? scaleOf(mx.a, mx.b) / 100 : scaleOf(mx.c, mx.d) / 100;
    int32_t size = int32_t(std::round(n * 20 / (s > 0 ? s : 1)));
    if (k == "_width")
      b.xmax = b.xmin + size;
    else
      b.ymax = b.ymin + size;
  } else if (k == "_rotation") {
    if (!finite) return true;
    text::TextField::ScriptScale s = scaleAndRotation(*d);
    // Read back within -180 to 180, as the player keeps it.
    double r = std::fmod(n, 360);
    // fmod keeps the sign of n, so 270 becomes -90, 190 becomes -170, and -450 stays -90.
    s.rotation = r > 180 ? r - 360 : r < -180 ? r + 360 : r;
    setScaleAndRotation(*d, s);
  } else if (k == "_name") {
    d->place.name = m.toString(v);
  } else if (k == "_parent" || k == "_target" || k == "_url" || k == "_xmouse" || k == "_ymouse") {
    // read-only
  } else {
    // Unknown underscore names return false; the four constant properties are accepted, and writes
    // to them change nothing.
    return k == "_highquality" || k == "_focusrect" || k == "_quality" || k == "_soundbuftime";
  }
  return true;
}

Object* duplicateField(Machine& m, DisplayObject& source, const std::string& name, double depth) {
  Timeline* holder = source.handle.ref ? source.handle.ref->holder : nullptr;
  if (!holder || !std::isfinite(depth)) return nullptr;
  // The depth is truncated and then offset, and it must land between 0 and INT32_MAX or nothing is
  // made.
  double internal = std::trunc(depth) + kDepthOffset;
  if (internal < 0 || internal > 2147483647.0) return nullptr;
  // The charge comes before any placement, so a run that has spent its budget gets null and no
  // copy.
  m.charge(100);
  if (!m.budgetLeft()) return nullptr;
  // The copy starts as its definition does (a script's field as a new empty one); only
  // where it stands and its colour come from the source.
  Placement copy = source.place;
  // A characterId of 0 has no definition, so the copy starts as a new empty field with an empty
  // box.
  auto field = copy.characterId ? m.context().library->newEditText(copy.characterId) : nullptr;
  if (!field) field = std::make_unique<text::TextField>(Rect{});
  DisplayObject* d = holder->placeField(Depth(internal), std::move(field), name, m.context());
  // If placeField yields no object, the duplicate fails with null.
  if (!d) return nullptr;
  d->place.matrix = copy.matrix;
  d->place.colorTransform = copy.colorTransform;
  d->place.visible = copy.visible;
  // The definition id carries over, so duplicating the copy again builds from the same definition.
  d->place.characterId = copy.characterId;
  return fieldObject(m, *d);
}

// ---- the variable binding ------------------------------------------------------------------

namespace {

// Where a field's variable path starts: the clip that holds it; a button is no scope of its
// own, so a field among a button's children starts from the button's clip.
Timeline* variableScope(DisplayObject& field) {
  Timeline* holder = field.handle.ref ? field.handle.ref->holder : nullptr;
  if (holder && holder->self && holder->self->kind == CharacterKind::Button) return holder->parent;
  return holder;
}

}  // namespace

void bindVariable(Machine& m, DisplayObject& field) {
  text::TextField& f = *field.field;
  Timeline* holder = variableScope(field);
  if (f.variable.empty() || !holder) return;
  std::string name;
  Object* on = variableHolder(m, holder, f.variable, name);
  if (!on) return;
  // An existing value wins and is shown. Otherwise non-empty text is written to the variable, as
  // HTML for an HTML field. When both are empty, nothing happens.
  Value v = m.getOf(on, name);
  if (!v.isUndefined())
    showValue(m, f, v);
  else if (!f.text().empty())
    m.set(on, name, Value(f.html ? f.htmlText() : f.text()));
}

void syncFromVariable(Machine& m, DisplayObject& field, bool clipsOnly) {
  text::TextField& f = *field.field;
  Timeline* holder = variableScope(field);
  if (f.variable.empty() || !holder) return;
  std::string name;
  Object* on = variableHolder(m, holder, f.variable, name);
  // With clipsOnly, a variable held by a non-clip object is left for a later full sync.
  if (!on || (clipsOnly && on->kind != Kind::Clip)) return;
  Value v = m.getOf(on, name);
  // Unlike bindVariable, an undefined variable writes nothing back and leaves the text as it is.
  if (!v.isUndefined()) showValue(m, f, v);
}

void textChanged(Machine& m, DisplayObject& field) {
  text::TextField& f = *field.field;
  Timeline* holder = variableScope(field);
  if (f.variable.empty() || !holder) return;
  std::string name;
  // The plain text is written even for an HTML field.
  if (Object* on = variableHolder(m, holder, f.variable, name)) m.set(on, name, Value(f.text()));
}

namespace {
void syncTree(Machine& m, Timeline* t, int depth) {
  // The nesting cap stops the recursion on clips nested deeper than kMaxSpriteNesting.
  if (!t || depth > kMaxSpriteNesting) return;
  for (auto& [d, obj] : t->objects()) {
    // Each bound field follows its variable here, including variables held by objects, which
    // clipsOnly reads skip.
    if (obj.field && !obj.field->variable.empty()) syncFromVariable(m, obj, false);
    if (obj.timeline) syncTree(m, obj.timeline.get(), depth + 1);
  }
}
}  // namespace

void syncAllVariables(Machine& m) { syncTree(m, m.rootTimeline(), 0); }

// Each placement binds at once, so a new field either shows its variable or sets it from its own
// text.
void Machine::fieldPlaced(DisplayObject& field) { bindVariable(*this, field); }

}  // namespace swf::avm1
