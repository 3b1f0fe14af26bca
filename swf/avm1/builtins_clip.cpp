// MovieClip: timeline control, the display-list changes scripts make (attachMovie,
// createEmptyMovieClip, duplicateMovieClip, removeMovieClip, swapDepths) and geometry.
// The drawing API is accepted and draws nothing yet.
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/display/hit_test.h"

namespace swf::avm1 {
namespace {

// Finds the timeline behind a script value, or null for anything that is not a clip. The methods
// here that use it do nothing on null, and most then answer undefined.
Timeline* self(Machine& m, const Value& t) { return m.timelineOf(t); }

// Turns a frame argument into a 0-based frame index. Numbers and numeric strings are 1-based, so 3
// or "3" gives 2. Other strings are looked up as labels of `t`. A NaN number gives -1.
int frameOf(Machine& m, Timeline* t, const Value& v) {
  if (v.isString()) {
    double n = stringToNumber(v.s, m.version());
    if (!std::isnan(n)) return clampToInt(n) - 1;
    return t->findLabel(v.s);
  }
  double n = m.toNumber(v);
  return std::isnan(n) ? -1 : clampToInt(n) - 1;
}

Value play(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) tl->playing = true;
  return Value();
}
Value stop(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) tl->playing = false;
  return Value();
}
Value gotoAnd(Machine& m, const Value& t, Args& a, bool playing) {
  Timeline* tl = self(m, t);
  if (!tl || a.empty()) return Value();
  Value frame = a[0];
  // "path:frame" names the frame of another timeline.
  size_t colon = frame.isString() ? frame.s.find_last_of(':') : std::string::npos;
  if (colon != std::string::npos) {
    tl = m.resolveTarget(frame.s.substr(0, colon), tl);
    if (!tl) return Value();
    frame = Value(frame.s.substr(colon + 1));
  }
  int f = frameOf(m, tl, frame);
  // A negative index is dropped only when it came from a string, such as an unknown label. A
  // number below 1, or a NaN number, goes to the first frame through the max below.
  if (f < 0 && !frame.isNumber()) return Value();
  tl->gotoFrame(std::max(0, f), m.context());
  tl->playing = playing;
  return Value();
}
Value gotoAndPlay(Machine& m, Object*, const Value& t, Args& a) { return gotoAnd(m, t, a, true); }
Value gotoAndStop(Machine& m, Object*, const Value& t, Args& a) { return gotoAnd(m, t, a, false); }
// Moves one frame forward and leaves the playhead stopped.
Value nextFrame(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) {
    tl->gotoFrame(tl->current() + 1, m.context());
    tl->playing = false;
  }
  return Value();
}
// Moves one frame back and leaves the playhead stopped.
Value prevFrame(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) {
    tl->gotoFrame(tl->current() - 1, m.context());
    tl->playing = false;
  }
  return Value();
}

Value getSwfVersion(Machine& m, Object*, const Value& t, Args&) {
  return self(m, t) ? Value(double(m.version())) : Value();
}

Value getDepth(Machine& m, Object*, const Value& t, Args&) {
  Timeline* tl = self(m, t);
  return tl ? Value(double(m.depthOf(tl))) : Value();
}

// Answers one above the highest script depth among the children, and never less than 0. For
// example, a child at internal depth 16384+5 gives 6. Children at negative script depths leave the
// answer at 0.
Value getNextHighestDepth(Machine& m, Object*, const Value& t, Args&) {
  Timeline* tl = self(m, t);
  if (!tl) return Value();
  double next = 0;
  for (auto& [d, obj] : tl->objects()) next = std::max(next, double(d) - kDepthOffset + 1);
  return Value(next);
}

// Script depths run from -16384 up; the display list's are those plus 16384.
bool scriptDepth(Machine& m, const Value& v, Depth& out) {
  // NaN and infinities are refused. A script depth of -16385 maps to internal -1 and is refused as
  // well.
  double d = m.toNumber(v);
  if (!std::isfinite(d)) return false;
  d = double(toInt32(d));  // the player wraps depths to 32 bits: 2^32 is depth 0
  double internal = d + kDepthOffset;
  if (internal < 0 || d > 2130690044.0) return false;  // the player's deepest depth
  out = Depth(internal);
  return true;
}

// Charges the budget first and refuses once the budget is spent. It then places the clip and
// copies the init object's enumerable members through set, so setters run. Only after that is the
// clip constructed.
Value newChild(Machine& m, Timeline* tl, Depth depth, uint16_t character, const std::string& name, const Value& init) {
  m.charge(100);  // as duplicateClip: new clips cost against the budget
  if (!m.budgetLeft()) return Value();
  DisplayObject* o = tl->placeByScript(depth, character, name, m.context());
  if (!o || !o->timeline) return Value();
  Object* clip = m.clipObject(o->timeline.get());
  if (init.isObject())
    for (const auto& n : m.enumerate(init.o)) m.set(clip, n, m.getOf(init.o, n));
  // A clip of a class registered for its symbol is built by that class's constructor, after
  // the init object's members (setters among them) are in place.
  m.constructClip(o->timeline.get());
  return Value(clip);
}

Value createEmptyMovieClip(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  Depth depth;
  if (!tl || a.size() < 2 || !scriptDepth(m, a[1], depth)) return Value();
  // Character 0 makes an empty clip. Argument 0 is the instance name and argument 1 is the depth.
  return newChild(m, tl, depth, 0, m.toString(a[0]), Value());
}

Value attachMovie(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  Depth depth;
  if (!tl || a.size() < 3 || !scriptDepth(m, a[2], depth)) return Value();
  std::string id = m.toString(a[0]);
  uint16_t character = 0;
  // Any case; only names the movie has arrived at (a later frame's exports are not there yet).
  for (const auto& e : m.movie().exports)
    if (propertyKey(e.name, 0) == propertyKey(id, 0) && e.offset <= m.context().loadedTo) character = e.characterId;
  // Only sprites can be attached. Any other kind of character, or no match at all, answers
  // undefined.
  if (!character || m.context().library->kind(character) != CharacterKind::Sprite) return Value();
  return newChild(m, tl, depth, character, m.toString(a[1]), arg(a, 3));
}

Value duplicateMovieClip(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  if (!tl || a.size() < 2) return Value();
  // The depth goes to duplicateClip as a raw number, not through scriptDepth.
  Timeline* copy = duplicateClip(m, tl, m.toString(a[0]), m.toNumber(a[1]));
  if (!copy) return Value();
  Object* clip = m.clipObject(copy);
  Value init = arg(a, 2);
  if (init.isObject())
    for (const auto& n : m.enumerate(init.o)) m.set(clip, n, m.getOf(init.o, n));
  return Value(clip);
}

Value removeMovieClip(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) removeClip(m, tl);
  return Value();
}

Value swapDepths(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  // A clip with no parent, such as the root, cannot swap.
  if (!tl || !tl->parent || a.empty()) return Value();
  // Depths are converted to internal depths so both sides use the display list's numbering. A clip
  // given as the argument must share this clip's parent.
  Depth mine = m.depthOf(tl) + kDepthOffset;
  Depth other;
  if (a[0].isObject()) {
    Timeline* o = m.timelineOf(a[0]);
    if (!o || o->parent != tl->parent) return Value();
    other = m.depthOf(o) + kDepthOffset;
  } else if (!scriptDepth(m, a[0], other)) {
    return Value();
  }
  tl->parent->swapDepths(mine, other);
  // Both swapped objects no longer follow their timeline's placements.
  tl->self->place.placedFrame = kScriptPlaced;
  // After the swap, `mine` holds the other object, if the target depth had one. That object is the
  // one marked here.
  auto moved = tl->parent->objects().find(mine);
  if (moved != tl->parent->objects().end()) moved->second.place.placedFrame = kScriptPlaced;
  return Value();
}

Matrix concatenated(Timeline* t) {
  Matrix mx;
  // Folds each ancestor's matrix onto the left, walking up from the clip to the first timeline
  // with no `self`. The result maps the clip's coordinates, in twips, to the stage.
  for (; t && t->self; t = t->parent) mx = t->self->place.matrix * mx;
  return mx;
}

Value localToGlobal(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  if (!tl || a.empty() || !a[0].isObject()) return Value();
  Matrix mx = concatenated(tl);
  // Point coordinates are in pixels and the matrix is in twips, hence the *20 going in and /20
  // coming out. The result is written back into the same point object.
  double x = m.toNumber(m.getOf(a[0].o, "x")) * 20, y = m.toNumber(m.getOf(a[0].o, "y")) * 20;
  m.set(a[0].o, "x", Value((mx.a * x + mx.c * y + mx.tx) / 20));
  m.set(a[0].o, "y", Value((mx.b * x + mx.d * y + mx.ty) / 20));
  return Value();
}

Value globalToLocal(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  if (!tl || a.empty() || !a[0].isObject()) return Value();
  Matrix mx = concatenated(tl);
  // Inverts the 2x2 part with its determinant. A clip scaled to zero has no inverse, so the point
  // is left as it was.
  double det = double(mx.a) * mx.d - double(mx.b) * mx.c;
  if (det == 0) return Value();
  double x = m.toNumber(m.getOf(a[0].o, "x")) * 20 - mx.tx, y = m.toNumber(m.getOf(a[0].o, "y")) * 20 - mx.ty;
  m.set(a[0].o, "x", Value((mx.d * x - mx.c * y) / det / 20));
  m.set(a[0].o, "y", Value((-mx.b * x + mx.a * y) / det / 20));
  return Value();
}

// Answers the header's declared length for both getBytesLoaded and getBytesTotal.
Value getBytes(Machine& m, Object*, const Value&, Args&) { return Value(double(m.movie().header.declaredLength)); }

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }

// getBounds(targetSpace) and getRect: the box of what the clip draws, in the coordinates of
// `targetSpace` (the clip itself when absent). A clip that draws nothing answers the
// player's empty box, 0x7FFFFFF twips inside out.
Value getBounds(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = self(m, t);
  if (!tl || !m.context().library) return Value();
  Matrix toSpace;
  if (!a.empty()) {
    Timeline* space = m.timelineOf(a[0]);
    if (!space && a[0].isString()) space = m.resolveTarget(a[0].s, tl);
    if (!space) return Value();
    // The clip's box is mapped clip to stage, then stage to target space. A target space whose
    // matrix cannot be inverted answers undefined.
    std::optional<Matrix> fromStage = display::invert(display::toStage(*space));
    if (!fromStage) return Value();
    toSpace = *fromStage * display::toStage(*tl);
  }
  display::Box b = display::boundsOfChildren(*m.context().library, *tl, toSpace);
  constexpr double kEmpty = 6710886.35;
  Object* o = m.newObject();
  m.set(o, "xMin", Value(b.empty() ? kEmpty : b.xmin / 20));
  m.set(o, "xMax", Value(b.empty() ? -kEmpty : b.xmax / 20));
  m.set(o, "yMin", Value(b.empty() ? kEmpty : b.ymin / 20));
  m.set(o, "yMax", Value(b.empty() ? -kEmpty : b.ymax / 20));
  return Value(o);
}

}  // namespace

// The drawing names and createTextField are bound here to functions that do nothing.
// installClipDrawing binds the drawing names again on clipProto.
void installMovieClip(Machine& m) {
  m.clipProto = m.newObject();
  defineClass(m, "MovieClip", nothing, nullptr, m.clipProto);
  struct F {
    const char* name;
    NativeFn fn;
  };
  for (F f : {F{"play", play},
              {"stop", stop},
              {"gotoAndPlay", gotoAndPlay},
              {"gotoAndStop", gotoAndStop},
              {"nextFrame", nextFrame},
              {"prevFrame", prevFrame},
              {"getDepth", getDepth},
              {"getSWFVersion", getSwfVersion},
              {"getNextHighestDepth", getNextHighestDepth},
              {"createEmptyMovieClip", createEmptyMovieClip},
              {"attachMovie", attachMovie},
              {"duplicateMovieClip", duplicateMovieClip},
              {"removeMovieClip", removeMovieClip},
              {"swapDepths", swapDepths},
              {"localToGlobal", localToGlobal},
              {"globalToLocal", globalToLocal},
              {"getBytesLoaded", getBytes},
              {"getBytesTotal", getBytes},
              {"getBounds", getBounds},
              {"getRect", getBounds},
              {"hitTest", falseFn},
              {"startDrag", nothing},
              {"stopDrag", nothing},
              {"setMask", nothing},
              {"clear", nothing},
              {"lineStyle", nothing},
              {"beginFill", nothing},
              {"beginGradientFill", nothing},
              {"moveTo", nothing},
              {"lineTo", nothing},
              {"curveTo", nothing},
              {"endFill", nothing},
              {"createTextField", nothing},
              {"getURL", nothing}})
    method(m, m.clipProto, f.name, f.fn);
}

}  // namespace swf::avm1
