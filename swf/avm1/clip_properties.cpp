/*
 * Maps a clip's script-visible names onto its timeline and display list. The 22 numbered display
 * properties read and write the placement's matrix, colour transform, visibility and name, with
 * scale and rotation going through the ScaleRotation cache. Other names resolve to _parent, _root,
 * _level0, named child clips and text fields. clipGet and clipSet return false for names they
 * leave to ordinary property lookup. Positions and sizes are kept in twips and given to scripts in
 * pixels, 20 twips each; duplicateClip and removeClip turn script depths into display depths with
 * kDepthOffset.
 */
#include "swf/avm1/clip_properties.h"

#include <cmath>

#include "swf/avm1/clip_scale_rotation.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/machine.h"
#include "swf/avm1/text_fields.h"
#include "swf/display/hit_test.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {
namespace {

// Ordered by GetProperty/SetProperty index, which is also the case number used in clipGet and
// clipSet.
const char* const kPropertyNames[] = {"_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
                                      "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
                                      "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
                                      "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
                                      "_xmouse",      "_ymouse"};

// Names are matched lowercased whatever the SWF version, so "_X" and "_x" both give 0; a name not
// starting with an underscore is -1 at once.
int propertyIndex(const std::string& name) {
  if (name.empty() || name[0] != '_') return -1;
  std::string k = propertyKey(name, 0);
  for (int i = 0; i < 22; ++i)
    if (k == kPropertyNames[i]) return i;
  return -1;
}

// Compares instance names by the machine's version-dependent key, skipping unnamed objects and
// objects that are not clips; objects come in ascending depth, so the lowest-depth match wins.
Timeline* childNamed(Machine& m, Timeline* t, const std::string& name) {
  std::string k = m.key(name);
  for (auto& [depth, obj] : t->objects())
    if (obj.timeline && !obj.place.name.empty() && m.key(obj.place.name) == k) return obj.timeline.get();
  return nullptr;
}

constexpr double kPi = 3.141592653589793;

// Rounds to the nearest multiple of step: roundTo(1013, 20) is 1020, roundTo(200.6, 1) is 201.
double roundTo(double v, double step) { return std::round(v / step) * step; }

// The clip's box in its parent's space (the root's in the stage's), in twips.
display::Box parentBox(Machine& m, Timeline& t) {
  if (!m.context().library) return {};
  return display::boundsOfChildren(*m.context().library, t, t.placement().matrix);
}

double boxSize(const display::Box& b, bool width) {
  if (b.empty()) return 0;
  // Rounds to whole twips before dividing: a box 1013 twips wide reads as 50.65.
  return std::round(width ? b.xmax - b.xmin : b.ymax - b.ymin) / 20;
}

}  // namespace

std::string clipPropertyName(int index) { return index >= 0 && index < 22 ? kPropertyNames[index] : ""; }

bool clipGet(Machine& m, Object* clip, const std::string& name, Value& out) {
  Timeline* t = m.timelineOf(Value(clip));
  if (!t) return false;
  int idx = propertyIndex(name);
  if (idx < 0) {
    // _parent, _root and _levelN keep their case from SWF 7, like any variable.
    std::string k = m.key(name);
    if (k == "_parent") {
      out = t->parent ? Value(m.clipObject(t->parent)) : Value();
      return true;
    }
    if (k == "_root" || k == "_level0") {
      out = Value(m.clipObject(k == "_root" ? m.rootOf(t) : m.rootTimeline()));
      return true;
    }
    // An own property of that name shadows _lockroot, children and text fields, but not _parent,
    // _root or _level0, which are answered above; returning false lets ordinary lookup find it.
    if (m.findOwn(clip, name)) return false;
    if (k == "_lockroot") {  // false until set (a plain property, read by Machine::rootOf)
      out = Value(false);
      return true;
    }
    if (Timeline* c = childNamed(m, t, name)) {
      out = Value(m.clipObject(c));
      return true;
    }
    if (DisplayObject* f = fieldNamed(m, t, name)) {
      out = Value(fieldObject(m, *f));
      return true;
    }
    return false;
  }
  const Placement* p = &t->placement();
  Matrix mx = p->matrix;
  switch (idx) {
    case 0:
      out = Value(double(mx.tx) / 20);
      break;
    case 1:
      out = Value(double(mx.ty) / 20);
      break;
    case 2:
      out = Value(scaleRotation(clip, mx).xscale);
      break;
    case 3:
      out = Value(scaleRotation(clip, mx).yscale);
      break;
    case 4:
      out = Value(double(t->current() + 1));
      break;
    case 5:
    case 12:
      out = Value(double(t->frameCount()));
      break;
    case 6:
      // aMult is 256 at full opacity: 256 reads 100, 128 reads 50.
      out = Value(double(p->colorTransform.aMult) / 256 * 100);
      break;
    case 7:
      out = Value(p->visible);
      break;
    case 8:
    case 9:
      out = Value(boxSize(parentBox(m, *t), idx == 8));
      break;
    case 10:
      out = Value(scaleRotation(clip, mx).rotation);
      break;
    case 11:
      out = Value(m.targetPath(t, true));
      break;
    case 13:
      out = Value(p->name);
      break;
    case 14:
      out = Value(m.dropTarget(t));
      break;
    case 15:
      out = Value(t->loaded ? "file:///" + t->loaded->url : std::string("file:///test.swf"));
      break;
    case 16:
      out = Value(1.0);
      break;
    case 17:
      // The root reads the machine-wide flag; other clips read the value clipSet stored on them,
      // null until one is set.
      if (t == m.rootTimeline()) {
        out = Value(m.focusRect);
      } else {
        Property* own = m.findOwn(clip, Machine::kOwnFocusRect);
        out = own ? own->value : Value::null();
      }
      break;
    case 18:
      out = Value(5.0);
      break;
    case 19:
      out = Value("HIGH");
      break;
    case 20:
    case 21: {
      // The mouse in this clip's coordinates.
      Matrix mx;
      // Composes placement matrices from this clip up to the first timeline with no placement,
      // each parent's on the left, giving this clip's space in terms of the topmost timeline
      // reached.
      for (Timeline* q = t; q && q->self; q = q->parent) mx = q->self->place.matrix * mx;
      double det = double(mx.a) * mx.d - double(mx.b) * mx.c;
      // The player places the clip on whole pixels for this and keeps the result in twips.
      double x = m.mouseX - roundTo(mx.tx, 20), y = m.mouseY - roundTo(mx.ty, 20);
      if (det == 0) {
        // A clip scaled to nothing: the player reads the stage position in its units.
        out = Value((idx == 20 ? m.mouseX : m.mouseY) / 400);
        break;
      }
      // Applies the inverse of the 2x2 part to the offset from the clip's origin, then rounds to
      // whole twips and converts to pixels.
      double lx = (mx.d * x - mx.c * y) / det, ly = (-mx.b * x + mx.a * y) / det;
      out = Value(std::round(idx == 20 ? lx : ly) / 20);
      break;
    }
    default:
      out = Value(0.0);
      break;
  }
  return true;
}

bool clipSet(Machine& m, Object* clip, const std::string& name, const Value& v) {
  int idx = propertyIndex(name);
  // Only the numbered display properties are written here; false sends other names to ordinary
  // assignment.
  if (idx < 0) return false;
  Timeline* t = m.timelineOf(Value(clip));
  // A known property name on an object with no timeline is consumed without effect.
  if (!t) return true;
  Placement& p = t->placement();
  double n = m.toNumber(v);
  bool finite = std::isfinite(n);
  Matrix& mx = p.matrix;
  switch (idx) {
    case 0:
      // Stored in whole twips: 10.03 becomes 200.6 and then 201. Non-finite values leave the
      // position unchanged.
      if (finite) mx.tx = float(roundTo(n * 20, 1));
      break;
    case 1:
      if (finite) mx.ty = float(roundTo(n * 20, 1));
      break;
    case 2:
    case 3: {
      if (!finite) break;
      ScaleRotation& s = scaleRotation(clip, mx);
      (idx == 2 ? s.xscale : s.yscale) = n;
      applyScaleRotation(s, mx);
      break;
    }
    case 8:
    case 9: {
      // Scales the clip along that axis so its box takes the size asked for.
      double now = boxSize(parentBox(m, *t), idx == 8);
      // A box of size 0 or a negative size is not scaled to; a clip 50 wide asked for 100 gets f =
      // 2, doubling the x column (a, b).
      if (!finite || now <= 0 || n < 0) break;
      float f = float(n / now);
      if (idx == 8) {
        mx.a *= f;
        mx.b *= f;
      } else {
        mx.c *= f;
        mx.d *= f;
      }
      break;
    }
    case 6:
      // Inverse of the read: 50 becomes 128; the result is clamped to -32768..32767 before the
      // cast.
      if (finite) p.colorTransform.aMult = int16_t(std::fmax(-32768, std::fmin(32767, n * 2.56)));
      break;
    case 7: {
      bool wasVisible = p.visible;
      p.visible = m.toBoolean(v);
      // A focused clip hidden loses the focus.
      if (wasVisible && !p.visible && m.focus.alive() && m.focus.timeline() == t) m.setFocus({}, false);
      break;
    }
    case 10: {
      if (!finite) break;
      // The y axis keeps its skew from the x axis.
      ScaleRotation& s = scaleRotation(clip, mx);
      s.rotation = normalizedDegrees(n);
      // Both axes turn by the same angle, so the skew between them stays: with rotX 0 and rotY
      // 0.1, setting 90 gives rotX π/2 and rotY π/2 + 0.1.
      double turn = s.rotation * kPi / 180 - s.rotX;
      s.rotX += turn;
      s.rotY += turn;
      applyScaleRotation(s, mx);
      break;
    }
    case 13:
      p.name = m.toString(v);
      break;
    case 17:
      if (t == m.rootTimeline() || m.version() < 6) {  // before version 6 there is only the global one
        if (m.version() >= 6 || !v.isNullish()) m.focusRect = m.toBoolean(v);  // null leaves it there
      } else {
        // Other clips from SWF 6 on keep their own value as a non-enumerable property, which
        // clipGet reads back.
        m.defineOwn(clip, Machine::kOwnFocusRect, v, DontEnum);
      }
      break;
    default:
      break;
  }
  return true;
}

bool clipHasOwn(Machine& m, Object* clip, const std::string& name) {
  Timeline* t = m.timelineOf(Value(clip));
  if (!t) return false;
  if (propertyIndex(name) >= 0) return true;
  std::string k = m.key(name);
  // These two count as own names of any clip object with a timeline, even a level's root with no
  // parent.
  if (k == "_parent" || k == "_root") return true;
  return childNamed(m, t, name) != nullptr || fieldNamed(m, t, name) != nullptr;
}

bool clipHasChild(Machine& m, Object* clip, const std::string& name) {
  Timeline* t = m.timelineOf(Value(clip));
  if (!t || propertyIndex(name) >= 0) return false;
  return childNamed(m, t, name) != nullptr || fieldNamed(m, t, name) != nullptr;
}

void clipEnumerate(Machine& m, Object* clip, std::vector<std::string>& names) {
  Timeline* t = m.timelineOf(Value(clip));
  if (!t) return;
  // Ascending depth: the caller reverses each level, so a loop sees the highest depth first.
  for (auto it = t->objects().begin(); it != t->objects().end(); ++it)
    if ((it->second.timeline || it->second.field) && !it->second.place.name.empty())
      names.push_back(it->second.place.name);
}

// Each new clip counts as a hundred actions against the tick's budget: a clip whose first
// frame duplicates itself must not grow without end.
constexpr size_t kNewClipCost = 100;

Timeline* duplicateClip(Machine& m, Timeline* source, const std::string& name, double depth) {
  if (!source->parent || !source->self || !std::isfinite(depth)) return nullptr;
  // The cost is charged before the check, so a refused duplicate still spends budget.
  m.charge(kNewClipCost);
  if (!m.budgetLeft()) return nullptr;
  // Fractions are dropped before the offset: script depth 5.7 becomes display depth 16389;
  // anything outside 0..2147483647 after the offset fails.
  double d = std::trunc(depth) + kDepthOffset;
  if (d < 0 || d > 2147483647.0) return nullptr;
  Placement copy = source->self->place;
  DisplayObject* o = source->parent->placeByScript(Depth(d), source->characterId, name, m.context());
  if (!o) return nullptr;
  // The new object takes the source's character in the same parent; only matrix, colour,
  // visibility and clip actions come from the source, while name and depth come from the
  // arguments.
  o->place.matrix = copy.matrix;
  o->place.colorTransform = copy.colorTransform;
  o->place.visible = copy.visible;
  o->place.clipActions = copy.clipActions;
  return o->timeline.get();
}

void removeClip(Machine& m, Timeline* t) {
  if (!t->parent || !t->self) return;
  int depth = m.depthOf(t);
  if (depth < 0) return;  // only script depths (0 and above) may be removed by script
  t->parent->removeAt(Depth(depth + kDepthOffset), m.context());
}

}  // namespace swf::avm1
