// The classes of devices and player chrome a movie may look for: Accessibility, Camera,
// Microphone, Video, PrintJob, ContextMenu and ContextMenuItem, and Color, which tints a clip.
//
// This player has no camera, microphone, printer or screen reader behind them: their
// classes have the player's shape (constructors, prototypes, methods) and answer as a
// player with no such device does (Camera.get() is null, printing never starts).
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }
Value nullFn(Machine&, Object*, const Value&, Args&) { return Value::null(); }

// A class whose prototype carries `methods`, each doing nothing.
Object* shapeClass(Machine& m, const char* name, NativeFn ctor, std::initializer_list<const char*> methods) {
  Object* proto = m.newObject();
  Object* c = defineClass(m, name, ctor, nullptr, proto);
  for (const char* n : methods) method(m, proto, n, nothing);
  return c;
}

// ---- ContextMenu ------------------------------------------------------------------------

// The built-in items, set in this order so that enumeration (newest first) lists them as
// the player does: save, zoom, quality, play, loop, rewind, forward_back, print.
Object* builtInItems(Machine& m, bool shown) {
  Object* items = m.newObject();
  for (const char* n : {"print", "forward_back", "rewind", "loop", "play", "quality", "zoom", "save"})
    m.set(items, n, Value(shown));
  return items;
}

Value contextMenuCtor(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  m.set(t.o, "onSelect", arg(a, 0));
  m.set(t.o, "builtInItems", Value(builtInItems(m, true)));
  m.set(t.o, "customItems", Value(m.newArray()));
  return Value();
}

// Any object takes it: one without built-in items is given them, hidden.
Value hideBuiltInItems(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  Value b = m.getOf(t.o, "builtInItems");
  if (!b.isObject()) {
    m.set(t.o, "builtInItems", Value(builtInItems(m, false)));
    return Value();
  }
  for (auto& n : m.enumerate(b.o)) m.set(b.o, n, Value(false));
  return Value();
}

// A new ContextMenu with the same handler and the very same built-in items, and copies of
// the custom items (an empty list when they are no array).
Value contextMenuCopy(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  Value c = m.construct(m.getOf(m.global(), "ContextMenu"), {m.getOf(t.o, "onSelect")});
  if (!c.isObject()) return c;
  m.set(c.o, "builtInItems", m.getOf(t.o, "builtInItems"));
  Object* copies = m.newArray();
  Value items = m.getOf(t.o, "customItems");
  if (items.isObject() && items.o->kind == Kind::Array)
    for (auto& e : items.o->elems) copies->elems.push_back(m.callMethod(e, "copy", {}));
  m.set(c.o, "customItems", Value(copies));
  return c;
}

Value menuItemCtor(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  m.set(t.o, "caption", arg(a, 0));
  m.set(t.o, "onSelect", arg(a, 1));
  m.set(t.o, "separatorBefore", Value(a.size() > 2 && m.toBoolean(a[2])));
  m.set(t.o, "enabled", Value(a.size() <= 3 || m.toBoolean(a[3])));
  m.set(t.o, "visible", Value(a.size() <= 4 || m.toBoolean(a[4])));
  return Value();
}

Value menuItemCopy(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  Args args;
  for (const char* n : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
    args.push_back(m.getOf(t.o, n));
  return m.construct(m.getOf(t.o, "constructor"), args);
}

// ---- Color ------------------------------------------------------------------------------

// The clip a Color tints: its `target` property (a clip or a path) looked up at each use.
Placement* colorTarget(Machine& m, const Value& t) {
  if (!t.isObject()) return nullptr;
  Value target = m.getOf(t.o, "target");
  Timeline* clip = m.timelineOf(target);
  if (!clip && !target.isNullish() && m.rootTimeline()) clip = m.resolveTarget(m.toString(target), m.rootTimeline());
  return clip ? &clip->placement() : nullptr;
}

Value colorCtor(Machine& m, Object*, const Value& t, Args& a) {
  if (t.isObject()) m.defineOwn(t.o, "target", arg(a, 0), DontEnum | DontDelete | ReadOnly);
  return Value();
}

// Out-of-range values wrap, as the player's 16-bit fields do.
int16_t wrap16(double v) { return int16_t(uint16_t(uint32_t(toInt32(v)))); }

Value setRgb(Machine& m, Object*, const Value& t, Args& a) {
  Placement* p = colorTarget(m, t);
  if (!p || a.empty()) return Value();
  uint32_t rgb = uint32_t(toInt32(m.toNumber(a[0])));
  ColorTransform& c = p->colorTransform;
  c.rMult = c.gMult = c.bMult = 0;
  c.rAdd = int16_t((rgb >> 16) & 255);
  c.gAdd = int16_t((rgb >> 8) & 255);
  c.bAdd = int16_t(rgb & 255);
  return Value();
}

Value getRgb(Machine& m, Object*, const Value& t, Args&) {
  Placement* p = colorTarget(m, t);
  if (!p) return Value();
  const ColorTransform& c = p->colorTransform;
  return Value(double(((c.rAdd & 255) << 16) | ((c.gAdd & 255) << 8) | (c.bAdd & 255)));
}

Value setTransform(Machine& m, Object*, const Value& t, Args& a) {
  Placement* p = colorTarget(m, t);
  if (!p || !arg(a, 0).isObject()) return Value();
  Object* o = a[0].o;
  ColorTransform& c = p->colorTransform;
  struct Field {
    const char* name;
    int16_t* to;
    bool percent;
  } fields[] = {{"ra", &c.rMult, true}, {"rb", &c.rAdd, false}, {"ga", &c.gMult, true}, {"gb", &c.gAdd, false},
                {"ba", &c.bMult, true}, {"bb", &c.bAdd, false}, {"aa", &c.aMult, true}, {"ab", &c.aAdd, false}};
  for (const Field& f : fields) {
    if (!m.hasProperty(o, f.name)) continue;
    double v = m.toNumber(m.getOf(o, f.name));
    *f.to = wrap16(f.percent ? v * 2.56 : v);
  }
  return Value();
}

Value getTransform(Machine& m, Object*, const Value& t, Args&) {
  Placement* p = colorTarget(m, t);
  if (!p) return Value();
  const ColorTransform& c = p->colorTransform;
  Object* o = m.newObject();
  m.set(o, "ra", Value(c.rMult / 2.56));
  m.set(o, "rb", Value(double(c.rAdd)));
  m.set(o, "ga", Value(c.gMult / 2.56));
  m.set(o, "gb", Value(double(c.gAdd)));
  m.set(o, "ba", Value(c.bMult / 2.56));
  m.set(o, "bb", Value(double(c.bAdd)));
  m.set(o, "aa", Value(c.aMult / 2.56));
  m.set(o, "ab", Value(double(c.aAdd)));
  return Value(o);
}

// Methods the player adds only for movies of SWF 6 and later.
void hideBefore6(Machine& m, Object* o, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Property* p = m.findOwn(o, n)) p->flags |= 0x80;
}

}  // namespace

void installDevices(Machine& m) {
  Object* access = m.newObject();
  m.defineOwn(m.global(), "Accessibility", Value(access), DontEnum);
  method(m, access, "isActive", falseFn);
  method(m, access, "updateProperties", nothing);
  method(m, access, "sendEvent", nothing);
  hideBefore6(m, access, {"isActive", "updateProperties", "sendEvent"});

  Object* camera =
      shapeClass(m, "Camera", nothing,
                 {"setMode", "setMotionLevel", "setQuality", "setKeyFrameInterval", "setLoopback", "setCursor"});
  method(m, camera, "get", nullFn);
  m.defineOwn(camera, "names", Value(m.newArray()), DontEnum | DontDelete);
  Object* mic =
      shapeClass(m, "Microphone", nothing, {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});
  method(m, mic, "get", nullFn);
  m.defineOwn(mic, "names", Value(m.newArray()), DontEnum | DontDelete);
  shapeClass(m, "Video", nothing, {"attachVideo", "clear"});
  if (Property* p = m.findOwn(m.global(), "Video")) p->flags |= 0x80;  // not for SWF 5 movies
  Object* printJob = shapeClass(m, "PrintJob", nothing, {"addPage", "send"});
  Value pjProto = m.getOf(printJob, "prototype");
  if (pjProto.isObject()) method(m, pjProto.o, "start", falseFn);

  Object* menuProto = m.newObject();
  defineClass(m, "ContextMenu", contextMenuCtor, nullptr, menuProto);
  method(m, menuProto, "copy", contextMenuCopy);
  method(m, menuProto, "hideBuiltInItems", hideBuiltInItems);
  Object* itemProto = m.newObject();
  defineClass(m, "ContextMenuItem", menuItemCtor, nullptr, itemProto);
  method(m, itemProto, "copy", menuItemCopy);

  Object* colorProto = m.newObject();
  defineClass(m, "Color", colorCtor, nullptr, colorProto);
  method(m, colorProto, "setRGB", setRgb);
  method(m, colorProto, "getRGB", getRgb);
  method(m, colorProto, "setTransform", setTransform);
  method(m, colorProto, "getTransform", getTransform);
}

}  // namespace swf::avm1
