// flash.display: DisplayObject and its containers, Sprite, MovieClip, Shape, Graphics and
// Stage over the native state of flash_runtime.h.
//
// The children of a container are kept in index order; adding one first takes it from
// its old parent. Positions are kept as the player keeps them: x and y in whole twips,
// scale and rotation as set. added/addedToStage and removed/removedFromStage are sent as
// the player sends them (the added events after the child is in place, the removed ones
// before it leaves).
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_display_loader.h"
#include "swf/avm2/flash_runtime.h"
#include "swf/movie/timeline.h"

namespace swf::avm2 {

// The first point sets all four edges and clears empty; later points only widen them. For example,
// add(3,4) then add(-1,10) gives x -1..3 and y 4..10.
void Bounds::add(double x, double y) {
  if (empty) {
    xMin = xMax = x;
    yMin = yMax = y;
    empty = false;
    return;
  }
  xMin = std::min(xMin, x);
  xMax = std::max(xMax, x);
  yMin = std::min(yMin, y);
  yMax = std::max(yMax, y);
}

// Marks every object the display state refers to (parent, children, placed objects, mask, graphics
// and frame-script values), after the base's own references, so the collector keeps them alive.
void DisplayData::trace(Heap& heap) {
  DispatcherData::trace(heap);
  heap.mark(parent);
  for (Object* c : children) heap.mark(c);
  for (Object* c : placed) heap.mark(c);
  heap.mark(mask);
  heap.mark(graphics);
  for (const auto& [f, v] : frameScripts) heap.mark(v);
}

bool isDisplayObject(Vm& vm, Object* o) {
  // False while displayObjectClass is not yet set, or when o has no class.
  return o && o->cls && vm.displayObjectClass && o->cls->isSubclassOf(vm.displayObjectClass);
}

// Creates the DisplayData the first time a display object is seen and keeps it in the host slot,
// where later calls find it through the dynamic_cast. Returns null for non-objects, for objects
// whose host holds other data, and for non-display objects.
DisplayData* displayOf(Vm& vm, const Value& v) {
  if (!v.isObject()) return nullptr;
  if (auto* d = dynamic_cast<DisplayData*>(v.o->host.get())) return d;
  if (v.o->host || !isDisplayObject(vm, v.o)) return nullptr;
  v.o->host = std::make_unique<DisplayData>();
  return static_cast<DisplayData*>(v.o->host.get());
}

namespace {

// Throws TypeError 1034 instead of returning null, so callers can use the reference directly.
DisplayData& dd(Vm& vm, const Value& self) {
  DisplayData* d = displayOf(vm, self);
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.display.DisplayObject.");
  return *d;
}

double num(Vm& vm, const Value* args, int argc) { return vm.toNumber(arg(args, argc, 0)); }
// Positions are whole twips; values too large for them are dropped as the player does.
double toTwips(double v) { return std::trunc(v * 20) / 20; }

Value getX(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).x); }
Value getY(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).y); }
Value setX(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  // NaN and infinities are ignored. A magnitude at or above 107374182.4 stores -107374182.4
  // whatever its sign.
  if (std::isfinite(v)) dd(vm, s).x = std::fabs(v) >= 107374182.4 ? -107374182.4 : toTwips(v);
  return Value();
}
Value setY(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  if (std::isfinite(v)) dd(vm, s).y = std::fabs(v) >= 107374182.4 ? -107374182.4 : toTwips(v);
  return Value();
}
Value getScaleX(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).scaleX); }
Value getScaleY(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).scaleY); }
Value setScaleX(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  // The scale is kept exactly as given, without rounding; only non-finite values are ignored.
  if (std::isfinite(v)) dd(vm, s).scaleX = v;
  return Value();
}
Value setScaleY(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  if (std::isfinite(v)) dd(vm, s).scaleY = v;
  return Value();
}
Value getRotation(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).rotation); }
Value setRotation(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  if (!std::isfinite(v)) return Value();
  // fmod keeps the sign, and the two checks then bring the angle into -180..180. For example, 270
  // becomes -90, -190 becomes 170, and 540 becomes 180, which stays 180.
  v = std::fmod(v, 360.0);
  if (v > 180) v -= 360;
  if (v < -180) v += 360;
  dd(vm, s).rotation = v;
  return Value();
}
Value getAlpha(Vm& vm, const Value& s, const Value*, int) { return Value::number(dd(vm, s).alpha); }
Value setAlpha(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  // Rounded to 1/256 steps and not clamped: 0.3 gives round(76.8) / 256 = 0.30078125. Only NaN is
  // ignored, so an infinity is stored.
  if (!std::isnan(v)) dd(vm, s).alpha = std::round(v * 256) / 256;
  return Value();
}
Value getVisible(Vm& vm, const Value& s, const Value*, int) { return Value::boolean(dd(vm, s).visible); }
Value setVisible(Vm& vm, const Value& s, const Value* a, int c) {
  dd(vm, s).visible = vm.toBoolean(arg(a, c, 0));
  return Value();
}
Value getName(Vm& vm, const Value& s, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  if (rt && s.isObject() && s.o == rt->stage) return Value::null();  // the stage has no name
  return Value::string(dd(vm, s).name);
}
Value setName(Vm& vm, const Value& s, const Value* a, int c) {
  Value v = arg(a, c, 0);
  // null is stored as the text "null"; undefined goes through toString and becomes "undefined".
  dd(vm, s).name = v.isNull() ? "null" : vm.toString(v);
  return Value();
}
Value getParent(Vm& vm, const Value& s, const Value*, int) { return Value::object(dd(vm, s).parent); }

// Walks up the parents until the runtime's stage is reached. The 100000-step guard ends a parent
// cycle. Null is returned when the chain ends first or when there is no runtime.
Object* stageOf(Vm& vm, Object* o) {
  FlashRuntime* rt = runtimeOf(vm);
  for (int guard = 0; o && guard < 100000; ++guard) {
    if (rt && o == rt->stage) return o;
    o = dd(vm, Value::object(o)).parent;
  }
  return nullptr;
}

Value getStage(Vm& vm, const Value& s, const Value*, int) { return Value::object(stageOf(vm, s.o)); }
// The stage is its own root. Walking up toward the runtime root, the first non-stage ancestor that
// has loader info is returned as a loaded movie's root. Otherwise an object on the stage gets the
// runtime root.
Value getRoot(Vm& vm, const Value& s, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  if (rt && s.o == rt->stage) return s;
  // A loaded movie's objects have its root as theirs.
  for (Object* o = s.o; rt && o && o != rt->root;) {
    if (o != rt->stage && loaderInfoOf(movieInfoOf(o))) return Value::object(o);
    DisplayData* d = displayOf(vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  if (stageOf(vm, s.o)) return Value::object(rt->root);
  // Off the stage: the topmost ancestor when it is a container, as the player reports.
  Object* o = s.o;
  // displayOf returns null for non-display objects, which ends the walk.
  while (DisplayData* d = displayOf(vm, Value::object(o))) {
    if (!d->parent) break;
    o = d->parent;
  }
  // An object with no parent reports null rather than itself.
  return o == s.o ? Value::null() : Value::object(o);
}

// The box of what an object shows, in its parent's coordinates.
Bounds boundsOf(Vm& vm, Object* o, int depth = 0) {
  DisplayData& d = dd(vm, Value::object(o));
  Bounds local = d.drawn;
  // Below 64 levels of nesting, children are no longer added in, which bounds the recursion.
  if (depth < 64)
    for (Object* c : d.children) {
      Bounds b = boundsOf(vm, c, depth + 1);
      if (b.empty) continue;
      local.add(b.xMin, b.yMin);
      local.add(b.xMax, b.yMax);
    }
  Bounds out;
  // Empty content stays empty, so width and height read 0.
  if (local.empty) return out;
  double r = d.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
  double pts[4][2] = {
      {local.xMin, local.yMin}, {local.xMax, local.yMin}, {local.xMin, local.yMax}, {local.xMax, local.yMax}};
  for (auto& p : pts) {
    double x = p[0] * d.scaleX, y = p[1] * d.scaleY;
    out.add(d.x + x * cs - y * sn, d.y + x * sn + y * cs);
  }
  return out;
}

// Own coordinates, without this object's own transform; the children are measured from depth 1.
Bounds localBounds(Vm& vm, Object* o) {
  DisplayData& d = dd(vm, Value::object(o));
  Bounds local = d.drawn;
  for (Object* c : d.children) {
    Bounds b = boundsOf(vm, c, 1);
    if (b.empty) continue;
    local.add(b.xMin, b.yMin);
    local.add(b.xMax, b.yMax);
  }
  return local;
}

Value getWidth(Vm& vm, const Value& s, const Value*, int) {
  Bounds b = boundsOf(vm, s.o);
  // Rounded to twentieths, e.g. 10.037 gives round(200.74) / 20 = 10.05.
  return Value::number(b.empty ? 0 : std::round((b.xMax - b.xMin) * 20) / 20);
}
Value getHeight(Vm& vm, const Value& s, const Value*, int) {
  Bounds b = boundsOf(vm, s.o);
  return Value::number(b.empty ? 0 : std::round((b.yMax - b.yMin) * 20) / 20);
}
Value setWidth(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  Bounds l = localBounds(vm, s.o);
  // Empty or zero-width content leaves the scale unchanged, which also avoids dividing by zero.
  if (!std::isfinite(v) || l.empty || l.xMax == l.xMin) return Value();
  // Scale is the target over the unscaled local width, e.g. content 0..50 set to width 100 gives
  // scaleX 2. Rotation is not taken into account.
  dd(vm, s).scaleX = v / (l.xMax - l.xMin);
  return Value();
}
Value setHeight(Vm& vm, const Value& s, const Value* a, int c) {
  double v = num(vm, a, c);
  Bounds l = localBounds(vm, s.o);
  if (!std::isfinite(v) || l.empty || l.yMax == l.yMin) return Value();
  dd(vm, s).scaleY = v / (l.yMax - l.yMin);
  return Value();
}
Value getMask(Vm& vm, const Value& s, const Value*, int) { return Value::object(dd(vm, s).mask); }
Value setMask(Vm& vm, const Value& s, const Value* a, int c) {
  Value v = arg(a, c, 0);
  // Any object is accepted without a type check; a non-object clears the mask.
  dd(vm, s).mask = v.isObject() ? v.o : nullptr;
  return Value();
}
// Returns the int 0. It serves mouseX, mouseY, z and allowsFullScreen, so the last one reads as
// falsy.
Value zero(Vm&, const Value&, const Value*, int) { return Value::integer(0); }
// filters reads back a copy each time.
Value getFilters(Vm& vm, const Value& s, const Value*, int) {
  // A fresh Array is built on every read, so editing the returned array never changes the stored
  // filters. A missing value reads as an empty array.
  const Value* v = s.o->dyn.find(
      "\x01"
      "filters");
  std::vector<Value> items;
  if (v && v->isObject() && v->o->kind == ObjKind::Array) items = static_cast<ArrayObject*>(v->o)->items;
  return Value::object(vm.newArray(items));
}
Value setFilters(Vm& vm, const Value& s, const Value* a, int c) {
  Value v = arg(a, c, 0);
  std::vector<Value> items;
  // A non-Array value, null included, stores an empty list. The copy is marked DontEnum so for..in
  // does not list it among the dynamic properties.
  if (v.isObject() && v.o->kind == ObjKind::Array) items = static_cast<ArrayObject*>(v.o)->items;
  s.o->dyn.set(
      "\x01"
      "filters",
      Value::object(vm.newArray(items)));
  s.o->dyn.setDontEnum(
      "\x01"
      "filters",
      true);
  return Value();
}
Value noop(Vm&, const Value&, const Value*, int) { return Value(); }

// Every display object gets a name when made: "instance" and a count the player keeps.
Value displayInit(Vm& vm, const Value& s, const Value*, int) {
  // A name that is already set is kept. The counter is shared by every display object of the
  // runtime, so the third one made becomes "instance3".
  DisplayData& d = dd(vm, s);
  FlashRuntime* rt = runtimeOf(vm);
  if (d.name.empty() && rt) d.name = "instance" + std::to_string(++rt->instanceCount);
  if (rt) rt->adoptSymbol(s.o);
  return Value();
}

// ---- containers ----

void sendAddedToStage(Vm& vm, Object* o, int depth = 0) {
  // The object hears the event before its children, depth first. Iterating a copy of the child
  // list keeps the loop valid when listeners change the children.
  Value e = newEvent(vm, "flash.events.Event", "addedToStage");
  dispatchEvent(vm, Value::object(o), e);
  // Past 256 levels the event still reaches this object, but its children are not visited.
  if (depth > 256) return;
  std::vector<Object*> kids = dd(vm, Value::object(o)).children;
  for (Object* c : kids) sendAddedToStage(vm, c, depth + 1);
}

void sendRemovedFromStage(Vm& vm, Object* o, int depth = 0) {
  Value e = newEvent(vm, "flash.events.Event", "removedFromStage");
  dispatchEvent(vm, Value::object(o), e);
  if (depth > 256) return;
  std::vector<Object*> kids = dd(vm, Value::object(o)).children;
  for (Object* c : kids) sendRemovedFromStage(vm, c, depth + 1);
}

// null or undefined throws 2007, and a non-display value throws 1034 with its description;
// otherwise the child's object is returned.
Object* childArg(Vm& vm, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (v.isNullish()) vm.throwError("TypeError", 2007, "Parameter child must be non-null.");
  if (!displayOf(vm, v))
    vm.throwError(
        "TypeError", 1034,
        "Type Coercion failed: cannot convert " + vm.describeForError(v) + " to flash.display.DisplayObject.");
  return v.o;
}

void detach(Vm& vm, Object* child) {
  DisplayData& cd = dd(vm, Value::object(child));
  if (!cd.parent) return;
  // "removed" goes out, with its third argument true, while the child is still in its parent's
  // list; removedFromStage follows if it is on the stage.
  Value e = newEvent(vm, "flash.events.Event", "removed", true);
  dispatchEvent(vm, Value::object(child), e);
  if (stageOf(vm, child)) sendRemovedFromStage(vm, child);
  // Listeners may already have taken the child out, so the parent is checked again before the list
  // is edited.
  if (!cd.parent) return;
  auto& kids = dd(vm, Value::object(cd.parent)).children;
  kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
  cd.parent = nullptr;
}

Value insertChild(Vm& vm, const Value& self, Object* child, int index) {
  DisplayData& pd = dd(vm, self);
  // Adding an object to itself throws 2024; the loop below throws 2150 when the child is an
  // ancestor of this container.
  if (child == self.o) vm.throwError("ArgumentError", 2024, "An object cannot be added as a child of itself.");
  for (Object* p = pd.parent; p; p = dd(vm, Value::object(p)).parent)
    if (p == child)
      vm.throwError("ArgumentError", 2150,
                    "An object cannot be added as a child to one of it's children (or children's children, etc.).");
  DisplayData& cd = dd(vm, Value::object(child));
  if (cd.parent == self.o) {
    // Re-adding moves it without the removed events.
    auto& kids = pd.children;
    kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
    // The index is clamped to the list as it is after the removal.
    index = std::min(index, int(kids.size()));
    kids.insert(kids.begin() + index, child);
    return Value::object(child);
  }
  // Leaving the old parent sends that parent's removed events before this container takes the
  // child.
  detach(vm, child);
  // More than 100000 children throws error 1000.
  if (pd.children.size() > 100000) vm.throwError("Error", 1000, "The system is out of memory.");
  index = std::min(index, int(pd.children.size()));
  pd.children.insert(pd.children.begin() + index, child);
  cd.parent = self.o;
  // "added" and then addedToStage are sent only after the child is in the list and has its parent
  // set.
  Value e = newEvent(vm, "flash.events.Event", "added", true);
  dispatchEvent(vm, Value::object(child), e);
  if (stageOf(vm, child)) sendAddedToStage(vm, child);
  return Value::object(child);
}

// ---- SimpleButton ----

// A script-made button's four states: each is taken from wherever it was; the up state is
// the one shown, so it hears that it was added (and reached the stage, with the button).
// A state's parent stays null for scripts.
const char* const kButtonStates[] = {"upState", "overState", "downState", "hitTestState"};

// Each state is kept under a dynamic key built from the state's name.
std::string stateKey(const std::string& state) { return "\x01" + state; }

// undefined becomes null, and other values must be display objects. The value is taken from its
// old parent and stored as a DontEnum property; its parent is never set. Only a non-null upState
// gets "added", plus addedToStage when the button is on the stage.
void setButtonState(Vm& vm, const Value& button, const std::string& state, const Value& v) {
  Value value = v.isUndefined() ? Value::null() : v;
  if (!value.isNull() && !displayOf(vm, value))
    vm.throwError(
        "TypeError", 1034,
        "Type Coercion failed: cannot convert " + vm.describeForError(value) + " to flash.display.DisplayObject.");
  if (value.isObject()) detach(vm, value.o);
  button.o->dyn.set(stateKey(state), value);
  button.o->dyn.setDontEnum(stateKey(state), true);
  if (state != "upState" || !value.isObject()) return;
  dispatchEvent(vm, value, newEvent(vm, "flash.events.Event", "added", true));
  if (stageOf(vm, button.o)) sendAddedToStage(vm, value.o);
}

Value buttonStateGet(Vm& vm, const Value& s, const Value*, int) {
  // The getter learns which state it serves from vm.nativeMethod->name, so one function backs all
  // four states. A state never set reads null.
  const Value* v = s.isObject() ? s.o->dyn.find(stateKey(vm.nativeMethod->name)) : nullptr;
  return v ? *v : Value::null();
}
Value buttonStateSet(Vm& vm, const Value& s, const Value* a, int c) {
  setButtonState(vm, s, vm.nativeMethod->name, arg(a, c, 0));
  return Value();
}

// Constructor arguments fill upState, overState, downState and hitTestState in that order. null or
// undefined arguments are skipped.
Value buttonInit(Vm& vm, const Value& s, const Value* a, int c) {
  displayInit(vm, s, a, c);
  for (int i = 0; i < 4 && i < c; ++i)
    if (!a[i].isNullish()) setButtonState(vm, s, kButtonStates[i], a[i]);
  return Value();
}

int indexArg(Vm& vm, const Value* a, int c, int i) { return vm.toInt(arg(a, c, i)); }
[[noreturn]] void outOfRange(Vm& vm) { vm.throwError("RangeError", 2006, "The supplied index is out of bounds."); }

Value addChild(Vm& vm, const Value& s, const Value* a, int c) {
  Object* child = childArg(vm, a, c);
  // Appends at the current child count.
  return insertChild(vm, s, child, int(dd(vm, s).children.size()));
}
Value addChildAt(Vm& vm, const Value& s, const Value* a, int c) {
  Object* child = childArg(vm, a, c);
  int i = indexArg(vm, a, c, 1);
  int n = int(dd(vm, s).children.size());
  // A child already here is removed before it is reinserted, so the valid range shrinks by one.
  // With 3 children that include it, i may be 0..2; otherwise it may be 0..3.
  if (dd(vm, Value::object(child)).parent == s.o) --n;
  if (i < 0 || i > n) outOfRange(vm);
  return insertChild(vm, s, child, i);
}
int indexOf(Vm& vm, const Value& s, Object* child) {
  auto& kids = dd(vm, s).children;
  auto it = std::find(kids.begin(), kids.end(), child);
  return it == kids.end() ? -1 : int(it - kids.begin());
}
[[noreturn]] void notChild(Vm& vm) {
  vm.throwError("ArgumentError", 2025, "The supplied DisplayObject must be a child of the caller.");
}
Value removeChild(Vm& vm, const Value& s, const Value* a, int c) {
  Object* child = childArg(vm, a, c);
  if (indexOf(vm, s, child) < 0) notChild(vm);
  detach(vm, child);
  return Value::object(child);
}
Value removeChildAt(Vm& vm, const Value& s, const Value* a, int c) {
  int i = indexArg(vm, a, c, 0);
  auto& kids = dd(vm, s).children;
  if (i < 0 || i >= int(kids.size())) outOfRange(vm);
  Object* child = kids[size_t(i)];
  detach(vm, child);
  return Value::object(child);
}
// Both ends are inclusive. Children go from the last index down, so the indices still to be
// removed stay valid, e.g. (1,3) on 5 children removes indices 3, 2 and then 1. An explicit end of
// 0x7fffffff acts like the default.
Value removeChildren(Vm& vm, const Value& s, const Value* a, int c) {
  int n = int(dd(vm, s).children.size());
  int from = c > 0 ? vm.toInt(a[0]) : 0;
  int to = c > 1 ? vm.toInt(a[1]) : 0x7fffffff;
  if (to == 0x7fffffff) {
    // Up to the end: a start at or past the end removes nothing.
    if (from < 0) outOfRange(vm);
    if (from >= n) return Value();
    to = n - 1;
  }
  if (from < 0 || from >= n || to < 0 || to >= n || from > to) outOfRange(vm);
  for (int i = to; i >= from; --i) {
    // The list is read again on each pass because removal listeners may change it; indices now
    // past its end are skipped.
    auto& kids = dd(vm, s).children;
    if (i < int(kids.size())) detach(vm, kids[size_t(i)]);
  }
  return Value();
}
Value getChildAt(Vm& vm, const Value& s, const Value* a, int c) {
  int i = indexArg(vm, a, c, 0);
  auto& kids = dd(vm, s).children;
  if (i < 0 || i >= int(kids.size())) outOfRange(vm);
  return Value::object(kids[size_t(i)]);
}
Value getChildByName(Vm& vm, const Value& s, const Value* a, int c) {
  std::string name = vm.toString(arg(a, c, 0));
  // Only direct children are searched, in index order; the first name match wins.
  for (Object* k : dd(vm, s).children)
    if (dd(vm, Value::object(k)).name == name) return Value::object(k);
  return Value::null();
}
Value getChildIndex(Vm& vm, const Value& s, const Value* a, int c) {
  int i = indexOf(vm, s, childArg(vm, a, c));
  if (i < 0) notChild(vm);
  return Value::integer(i);
}
Value setChildIndex(Vm& vm, const Value& s, const Value* a, int c) {
  Object* child = childArg(vm, a, c);
  int i = indexArg(vm, a, c, 1);
  int at = indexOf(vm, s, child);
  if (at < 0) notChild(vm);
  auto& kids = dd(vm, s).children;
  if (i < 0 || i >= int(kids.size())) outOfRange(vm);
  // Removal first, then insertion at i, with no events: moving index 0 to 2 in [A,B,C] gives
  // [B,C,A].
  kids.erase(kids.begin() + at);
  kids.insert(kids.begin() + i, child);
  return Value();
}
Value swapChildren(Vm& vm, const Value& s, const Value* a, int c) {
  Value b = arg(a, c, 1);
  Object* x = childArg(vm, a, c);
  // The second argument goes through childArg too, so it is checked in the same way.
  Object* y = childArg(vm, &b, 1);
  int i = indexOf(vm, s, x), j = indexOf(vm, s, y);
  if (i < 0 || j < 0) notChild(vm);
  std::swap(dd(vm, s).children[size_t(i)], dd(vm, s).children[size_t(j)]);
  return Value();
}
Value swapChildrenAt(Vm& vm, const Value& s, const Value* a, int c) {
  int i = indexArg(vm, a, c, 0), j = indexArg(vm, a, c, 1);
  auto& kids = dd(vm, s).children;
  if (i < 0 || j < 0 || i >= int(kids.size()) || j >= int(kids.size())) outOfRange(vm);
  std::swap(kids[size_t(i)], kids[size_t(j)]);
  return Value();
}
Value contains(Vm& vm, const Value& s, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (v.isNullish()) vm.throwError("TypeError", 2007, "Parameter child must be non-null.");
  // The walk starts at the value itself, so a container contains itself.
  for (Object* o = v.o; o; o = dd(vm, Value::object(o)).parent)
    if (o == s.o) return Value::boolean(true);
  return Value::boolean(false);
}
Value numChildren(Vm& vm, const Value& s, const Value*, int) { return Value::integer(int(dd(vm, s).children.size())); }

// ---- Graphics (its methods: flash_display_graphics.cpp) ----

Value getGraphics(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  if (!d.graphics) {
    Value g = vm.constructInstance(vm.findClass("flash.display.Graphics"), nullptr, 0);
    g.o->dyn.set("\x01owner", s);
    g.o->dyn.setDontEnum("\x01owner", true);
    d.graphics = g.o;
  }
  return Value::object(d.graphics);
}

// ---- MovieClip ----

// A clip's labels (1-based frame, name): the root's from DefineSceneAndFrameLabelData when
// the movie has one (its FrameLabel tags are then not used), others' from FrameLabel tags.
std::vector<std::pair<int, std::string>> labelsOf(Vm& vm, const Timeline* t) {
  std::vector<std::pair<int, std::string>> out;
  if (!t) return out;
  FlashRuntime* rt = runtimeOf(vm);
  if (rt && t == rt->rootTimeline && !rt->scenes.empty()) return rt->frameLabels;
  const auto& frames = t->frames();
  for (size_t i = 0; i < frames.size(); ++i)
    for (const auto& tag : frames[i].tags)
      if (const auto* l = std::get_if<FrameLabel>(&tag)) out.push_back({int(i) + 1, l->name});
  return out;
}

// A clip without a timeline uses its script-set frame count.
int frameCountOf(const DisplayData& d) { return d.timeline() ? d.timeline()->frameCount() : d.frames; }
// The result is 0-based. A nonnegative frameBefore overrides the timeline's current frame.
int currentOf(const DisplayData& d) {
  if (d.frameBefore >= 0) return d.frameBefore;
  return d.timeline() ? d.timeline()->current() : d.frame;
}

// Scenes: the root's come from DefineSceneAndFrameLabelData (start frame and name); any
// other clip is one scene. Frame numbers and labels that scripts see count from the start
// of the scene they are in; totalFrames counts them all.
struct SceneRange {
  std::string name;
  int start = 0, count = 0;  // 0-based first frame, frames
};

// A scene runs to the next scene's start, or to the total for the last one; a negative span counts
// 0. For example, A at 0 and B at 10 with 25 frames gives A 10 frames and B 15.
std::vector<SceneRange> scenesOf(Vm& vm, const DisplayData& d) {
  int total = frameCountOf(d);
  FlashRuntime* rt = runtimeOf(vm);
  std::vector<SceneRange> out;
  if (rt && d.timeline() && d.timeline() == rt->rootTimeline && !rt->scenes.empty()) {
    for (size_t i = 0; i < rt->scenes.size(); ++i) {
      int start = rt->scenes[i].first;
      int end = i + 1 < rt->scenes.size() ? rt->scenes[i + 1].first : total;
      out.push_back({rt->scenes[i].second, start, std::max(0, end - start)});
    }
    return out;
  }
  // A root without scene data has one unnamed scene; a symbol's is "Scene 1".
  bool root = rt && d.timeline() && d.timeline() == rt->rootTimeline;
  // The name is empty both for the root and for a clip without a timeline.
  out.push_back({d.timeline() && !root ? "Scene 1" : "", 0, total});
  return out;
}

// Picks the last listed scene that starts at or before the frame, falling back to the first scene.
// With A at 0 and B at 10, frame 12 is in B.
SceneRange sceneAt(Vm& vm, const DisplayData& d, int frame) {
  std::vector<SceneRange> all = scenesOf(vm, d);
  SceneRange out = all.front();
  for (const auto& sc : all)
    if (sc.start <= frame) out = sc;
  return out;
}

// The labels in a scene, their frames counted from its start (1-based).
std::vector<std::pair<int, std::string>> sceneLabels(Vm& vm, const DisplayData& d, const SceneRange& sc) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& [f, name] : labelsOf(vm, d.timeline()))
    if (f - 1 >= sc.start && f - 1 < sc.start + std::max(sc.count, 1)) out.push_back({f - sc.start, name});
  return out;
}

// A clip made by a script has no timeline: it reports frame 0 of its one frame.
Value currentFrame(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  if (!d.timeline()) return Value::integer(0);
  // The 0-based frame minus the scene start, plus 1: frame 11 in B gives 2.
  return Value::integer(currentOf(d) - sceneAt(vm, d, currentOf(d)).start + 1);
}
Value totalFrames(Vm& vm, const Value& s, const Value*, int) { return Value::integer(frameCountOf(dd(vm, s))); }
Value currentLabel(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  Value out = Value::null();
  for (const auto& [f, name] : labelsOf(vm, d.timeline()))
    if (f <= currentOf(d) + 1) out = Value::string(name);
  return out;
}
Value currentFrameLabel(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  for (const auto& [f, name] : labelsOf(vm, d.timeline()))
    if (f == currentOf(d) + 1) return Value::string(name);
  return Value::null();
}
Value makeLabel(Vm& vm, const std::string& name, int frame) {
  Value a[2] = {Value::string(name), Value::integer(frame)};
  return vm.constructInstance(vm.findClass("flash.display.FrameLabel"), a, 2);
}
Value labelArray(Vm& vm, const DisplayData& d, const SceneRange& sc) {
  std::vector<Value> items;
  for (const auto& [f, name] : sceneLabels(vm, d, sc)) items.push_back(makeLabel(vm, name, f));
  return Value::object(vm.newArray(items));
}
Value currentLabels(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  return labelArray(vm, d, sceneAt(vm, d, currentOf(d)));
}
Value makeScene(Vm& vm, const DisplayData& d, const SceneRange& sc) {
  // Builds a Scene from its name, its scene-relative FrameLabels and its frame count.
  Value a[3] = {Value::string(sc.name), labelArray(vm, d, sc), Value::integer(sc.count)};
  return vm.constructInstance(vm.findClass("flash.display.Scene"), a, 3);
}
Value currentScene(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  return makeScene(vm, d, sceneAt(vm, d, currentOf(d)));
}
Value scenes(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  std::vector<Value> items;
  for (const auto& sc : scenesOf(vm, d)) items.push_back(makeScene(vm, d, sc));
  return Value::object(vm.newArray(items));
}

void gotoFrame(Vm& vm, const Value& s, int frame) {
  DisplayData& d = dd(vm, s);
  FlashRuntime* rt = runtimeOf(vm);
  int before = currentOf(d);
  // The timeline is moved only when the runtime has a context. Otherwise the script-held frame is
  // clamped to 0..frames-1.
  if (d.timeline() && rt && rt->ctx) {
    d.timeline()->gotoFrame(frame, *rt->ctx);
  } else {
    d.frame = std::clamp(frame, 0, d.frames - 1);
  }
  // The frame script is queued only when the frame really changed, so going to the current frame
  // does not run it again.
  if (currentOf(d) != before) d.scriptPending = true;
  if (rt) rt->syncClip(s.o);
}

// A goto's frame (a number within the scene, or a label) and optional scene, as a 0-based
// frame of the whole timeline.
int frameArg(Vm& vm, const Value& s, const Value* a, int c) {
  DisplayData& d = dd(vm, s);
  SceneRange sc = sceneAt(vm, d, currentOf(d));
  Value sceneName = arg(a, c, 1);
  if (!sceneName.isNullish()) {
    std::string name = vm.toString(sceneName);
    bool found = false;
    for (const auto& x : scenesOf(vm, d))
      if (x.name == name) {
        sc = x;
        found = true;
        break;
      }
    if (!found) vm.throwError("ArgumentError", 2108, "Scene " + name + " was not found.");
  }
  Value f = arg(a, c, 0);
  // A numeric frame is truncated and counted from the scene start. In scene B (start 10), 3 gives
  // 10 + 3 - 1 = 12, and 2.7 acts as 2.
  if (f.isNumber()) return sc.start + int(vm.toNumber(f)) - 1;
  std::string label = vm.toString(f);
  for (const auto& [n, name] : sceneLabels(vm, d, sc))
    if (name == label) return sc.start + n - 1;
  // Labels are looked up in the chosen scene first, and in the whole timeline only when no scene
  // was named.
  if (sceneName.isNullish())
    for (const auto& [n, name] : labelsOf(vm, d.timeline()))
      if (name == label) return n - 1;
  double asNumber = vm.toNumber(f);
  // A label that reads as a number, such as "3", is treated as that number; any other unknown
  // label throws 2109.
  if (std::isfinite(asNumber)) return sc.start + int(asNumber) - 1;
  vm.throwError("ArgumentError", 2109, "Frame label " + label + " not found in scene " + sc.name + ".");
}
// nextScene and prevScene: the first frame of the scene after or before the current one;
// past the last or before the first, the first frame of the current one.
template <int Step>
Value stepScene(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  std::vector<SceneRange> all = scenesOf(vm, d);
  int at = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].start <= currentOf(d)) at = int(i);
  // Clamping keeps the current scene at either end, so nextScene in the last scene goes to that
  // scene's start.
  int to = std::clamp(at + Step, 0, int(all.size()) - 1);
  gotoFrame(vm, s, all[size_t(to)].start);
  return Value();
}
void setPlaying(Vm& vm, const Value& s, bool on) {
  DisplayData& d = dd(vm, s);
  // Both the display data flag and the timeline's flag are set, so they agree.
  d.playing = on;
  if (d.timeline()) d.timeline()->playing = on;
}
Value play(Vm& vm, const Value& s, const Value*, int) {
  setPlaying(vm, s, true);
  return Value();
}
Value stop(Vm& vm, const Value& s, const Value*, int) {
  setPlaying(vm, s, false);
  return Value();
}
Value gotoAndPlay(Vm& vm, const Value& s, const Value* a, int c) {
  // The frame is resolved first, so a bad label or scene throws before the play state changes.
  int f = frameArg(vm, s, a, c);
  setPlaying(vm, s, true);
  gotoFrame(vm, s, f);
  return Value();
}
Value gotoAndStop(Vm& vm, const Value& s, const Value* a, int c) {
  int f = frameArg(vm, s, a, c);
  setPlaying(vm, s, false);
  gotoFrame(vm, s, f);
  return Value();
}
Value nextFrame(Vm& vm, const Value& s, const Value*, int) {
  setPlaying(vm, s, false);
  // Moves one frame forward from the 0-based current frame and stops there; gotoFrame decides what
  // happens past the end.
  gotoFrame(vm, s, currentOf(dd(vm, s)) + 1);
  return Value();
}
Value prevFrame(Vm& vm, const Value& s, const Value*, int) {
  setPlaying(vm, s, false);
  gotoFrame(vm, s, currentOf(dd(vm, s)) - 1);
  return Value();
}
Value isPlaying(Vm& vm, const Value& s, const Value*, int) {
  DisplayData& d = dd(vm, s);
  // A clip without a timeline reports playing only when it has more than one frame.
  return Value::boolean(d.timeline() ? d.timeline()->playing : d.playing && d.frames > 1);
}
Value addFrameScript(Vm& vm, const Value& s, const Value* a, int c) {
  DisplayData& d = dd(vm, s);
  // Arguments are read as (frame, function) pairs with 0-based frames, and a trailing unpaired
  // argument is ignored.
  for (int i = 0; i + 1 < c; i += 2) {
    int frame = vm.toInt(a[i]);
    // Frames outside the clip are skipped. max(...,1) still allows frame 0 when the frame count is
    // 0.
    if (frame < 0 || frame >= std::max(frameCountOf(d), 1)) continue;
    // A non-object value removes that frame's script.
    if (a[i + 1].isObject())
      d.frameScripts[frame] = a[i + 1];
    else
      d.frameScripts.erase(frame);
  }
  return Value();
}

// ---- FrameLabel and Scene: plain holders ----

Value labelInit(Vm& vm, const Value& s, const Value* a, int c) {
  // Values are stored as dynamic properties that the hidden getters read back.
  s.o->dyn.set("\x01name", Value::string(vm.toString(arg(a, c, 0))));
  s.o->dyn.set(
      "\x01"
      "frame",
      Value::integer(vm.toInt(arg(a, c, 1))));
  return Value();
}
Value sceneInit(Vm& vm, const Value& s, const Value* a, int c) {
  s.o->dyn.set("\x01name", Value::string(vm.toString(arg(a, c, 0))));
  s.o->dyn.set("\x01labels", arg(a, c, 1));
  s.o->dyn.set("\x01numFrames", Value::integer(vm.toInt(arg(a, c, 2))));
  return Value();
}
// The key is a template argument, so each getter needs a constant array with static storage; a key
// that is absent reads as undefined.
template <const char* Key>
Value hidden(Vm&, const Value& s, const Value*, int) {
  const Value* v = s.isObject() ? s.o->dyn.find(Key) : nullptr;
  return v ? *v : Value();
}
constexpr char kName[] = "\x01name";
constexpr char kFrame[] =
    "\x01"
    "frame";
constexpr char kLabels[] = "\x01labels";
constexpr char kNumFrames[] = "\x01numFrames";

// ---- Stage ----

Value stageWidth(Vm& vm, const Value&, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  // Without a runtime, the stage reports 550 by 400 at 24 frames per second.
  return Value::number(rt ? rt->stageWidth : 550);
}
Value stageHeight(Vm& vm, const Value&, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  return Value::number(rt ? rt->stageHeight : 400);
}
Value frameRate(Vm& vm, const Value&, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  return Value::number(rt ? rt->frameRate : 24);
}
Value setFrameRate(Vm& vm, const Value&, const Value* a, int c) {
  FlashRuntime* rt = runtimeOf(vm);
  double v = vm.toNumber(arg(a, c, 0));
  // NaN is kept as given (the player reads it back); numbers are held to 0.01..1000.
  if (rt) rt->frameRate = std::isnan(v) ? v : std::clamp(v, 0.01, 1000.0);
  return Value();
}

}  // namespace

// Classes are defined base first, and each one's traits and stored properties are added before any
// subclass is defined. displayObjectClass is set here, and isDisplayObject and displayOf depend on
// it.
void installFlashDisplay(Vm& vm) {
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  ClassObject* display = vm.defineClass("flash.display", "DisplayObject", dispatcher, nullptr, ObjKind::Plain, true);
  display->nativeInit = displayInit;
  vm.displayObjectClass = display;
  vm.getter(display, "x", getX);
  vm.setter(display, "x", setX);
  vm.getter(display, "y", getY);
  vm.setter(display, "y", setY);
  vm.getter(display, "scaleX", getScaleX);
  vm.setter(display, "scaleX", setScaleX);
  vm.getter(display, "scaleY", getScaleY);
  vm.setter(display, "scaleY", setScaleY);
  vm.getter(display, "rotation", getRotation);
  vm.setter(display, "rotation", setRotation);
  vm.getter(display, "alpha", getAlpha);
  vm.setter(display, "alpha", setAlpha);
  vm.getter(display, "visible", getVisible);
  vm.setter(display, "visible", setVisible);
  vm.getter(display, "name", getName);
  vm.setter(display, "name", setName);
  vm.getter(display, "width", getWidth);
  vm.setter(display, "width", setWidth);
  vm.getter(display, "height", getHeight);
  vm.setter(display, "height", setHeight);
  vm.getter(display, "mask", getMask);
  vm.setter(display, "mask", setMask);
  vm.getter(display, "parent", getParent);
  vm.getter(display, "stage", getStage);
  vm.getter(display, "root", getRoot);
  vm.getter(display, "loaderInfo", displayLoaderInfo);
  vm.getter(display, "mouseX", zero);
  vm.getter(display, "mouseY", zero);
  vm.getter(display, "z", zero);
  vm.setter(display, "z", noop);
  installFlashTransform(vm);  // before the subclasses copy DisplayObject's traits
  // Each class's own settings go in before its subclasses copy its traits.
  for (const char* p : {"scrollRect", "opaqueBackground", "accessibilityProperties", "scale9Grid", "metaData"})
    storedProperty(vm, display, p, Value::null());
  storedProperty(vm, display, "blendMode", Value::string("normal"));
  storedProperty(vm, display, "cacheAsBitmap", Value::boolean(false));
  vm.getter(display, "filters", getFilters);
  vm.setter(display, "filters", setFilters);

  ClassObject* interactive =
      vm.defineClass("flash.display", "InteractiveObject", display, nullptr, ObjKind::Plain, true);
  storedProperty(vm, interactive, "mouseEnabled", Value::boolean(true));
  storedProperty(vm, interactive, "doubleClickEnabled", Value::boolean(false));
  storedProperty(vm, interactive, "tabEnabled", Value::boolean(false));
  storedProperty(vm, interactive, "tabIndex", Value::integer(-1));
  storedProperty(vm, interactive, "focusRect", Value::null());
  storedProperty(vm, interactive, "contextMenu", Value::null());
  storedProperty(vm, interactive, "needsSoftKeyboard", Value::boolean(false));
  ClassObject* container =
      vm.defineClass("flash.display", "DisplayObjectContainer", interactive, nullptr, ObjKind::Plain, true);
  storedProperty(vm, container, "mouseChildren", Value::boolean(true));
  storedProperty(vm, container, "tabChildren", Value::boolean(true));
  vm.method(container, "addChild", addChild, 1);
  vm.method(container, "addChildAt", addChildAt, 2);
  vm.method(container, "removeChild", removeChild, 1);
  vm.method(container, "removeChildAt", removeChildAt, 1);
  vm.method(container, "removeChildren", removeChildren, 0);
  vm.method(container, "getChildAt", getChildAt, 1);
  vm.method(container, "getChildByName", getChildByName, 1);
  vm.method(container, "getChildIndex", getChildIndex, 1);
  vm.method(container, "setChildIndex", setChildIndex, 2);
  vm.method(container, "swapChildren", swapChildren, 2);
  vm.method(container, "swapChildrenAt", swapChildrenAt, 2);
  vm.method(container, "contains", contains, 1);
  vm.getter(container, "numChildren", numChildren);

  ClassObject* sprite = vm.defineClass("flash.display", "Sprite", container, nullptr, ObjKind::Plain, true);
  vm.getter(sprite, "graphics", getGraphics);
  vm.method(sprite, "startDrag", noop, 0);
  vm.method(sprite, "stopDrag", noop, 0);
  storedProperty(vm, sprite, "buttonMode", Value::boolean(false));
  storedProperty(vm, sprite, "useHandCursor", Value::boolean(true));
  storedProperty(vm, sprite, "hitArea", Value::null());
  storedProperty(vm, sprite, "soundTransform", Value::null());
  ClassObject* shape = vm.defineClass("flash.display", "Shape", display, nullptr, ObjKind::Plain, true);
  vm.getter(shape, "graphics", getGraphics);
  // Classes defined later copy their base's traits, so the stored properties come first.
  ClassObject* clip = vm.defineClass("flash.display", "MovieClip", sprite, nullptr, ObjKind::Plain, false);
  vm.getter(clip, "currentFrame", currentFrame);
  vm.getter(clip, "totalFrames", totalFrames);
  // framesLoaded reads the same as totalFrames, so every frame counts as loaded.
  vm.getter(clip, "framesLoaded", totalFrames);
  vm.getter(clip, "currentLabel", currentLabel);
  vm.getter(clip, "currentFrameLabel", currentFrameLabel);
  vm.getter(clip, "currentLabels", currentLabels);
  vm.getter(clip, "currentScene", currentScene);
  vm.getter(clip, "scenes", scenes);
  vm.getter(clip, "isPlaying", isPlaying);
  vm.method(clip, "play", play, 0);
  vm.method(clip, "stop", stop, 0);
  vm.method(clip, "gotoAndPlay", gotoAndPlay, 1);
  vm.method(clip, "gotoAndStop", gotoAndStop, 1);
  vm.method(clip, "nextFrame", nextFrame, 0);
  vm.method(clip, "prevFrame", prevFrame, 0);
  vm.method(clip, "nextScene", stepScene<1>, 0);
  vm.method(clip, "prevScene", stepScene<-1>, 0);
  vm.method(clip, "addFrameScript", addFrameScript, 2);
  vm.method(clip, "stopAllMovieClips", noop, 0);
  storedProperty(vm, clip, "enabled", Value::boolean(true));
  storedProperty(vm, clip, "trackAsMenu", Value::boolean(false));
  // displayInit is given to each of these classes explicitly.
  for (ClassObject* c : {interactive, container, sprite, clip, shape}) c->nativeInit = displayInit;

  vm.defineClass("flash.display", "MorphShape", display, nullptr, ObjKind::Plain, true)->nativeInit = displayInit;
  ClassObject* button = vm.defineClass("flash.display", "SimpleButton", interactive, nullptr, ObjKind::Plain, true);
  // Buttons use their own init, which runs displayInit and then fills the four states.
  button->nativeInit = buttonInit;
  for (const char* state : kButtonStates) {
    vm.getter(button, state, buttonStateGet);
    vm.setter(button, state, buttonStateSet);
  }
  storedProperty(vm, button, "enabled", Value::boolean(true));
  storedProperty(vm, button, "useHandCursor", Value::boolean(true));
  storedProperty(vm, button, "trackAsMenu", Value::boolean(false));
  vm.defineClass("flash.text", "StaticText", display, nullptr, ObjKind::Plain, true)->nativeInit = displayInit;
  vm.defineClass("flash.display", "AVM1Movie", display, nullptr, ObjKind::Plain, true);

  ClassObject* stage = vm.defineClass("flash.display", "Stage", container, nullptr, ObjKind::Plain, true);
  vm.getter(stage, "stageWidth", stageWidth);
  vm.getter(stage, "stageHeight", stageHeight);
  // The stage's size cannot be set; writes are ignored.
  vm.setter(stage, "stageWidth", noop);
  vm.setter(stage, "stageHeight", noop);
  vm.getter(stage, "frameRate", frameRate);
  vm.setter(stage, "frameRate", setFrameRate);
  vm.method(stage, "invalidate", noop, 0);
  storedProperty(vm, stage, "align", Value::string(""));
  storedProperty(vm, stage, "scaleMode", Value::string("showAll"));
  storedProperty(vm, stage, "quality", Value::string("HIGH"));
  storedProperty(vm, stage, "displayState", Value::string("normal"));
  storedProperty(vm, stage, "focus", Value::null());
  storedProperty(vm, stage, "stageFocusRect", Value::boolean(true));
  storedProperty(vm, stage, "showDefaultContextMenu", Value::boolean(true));
  storedProperty(vm, stage, "color", Value::integer(0xFFFFFF));
  storedProperty(vm, stage, "fullScreenSourceRect", Value::null());
  storedProperty(vm, stage, "mouseLock", Value::boolean(false));
  vm.getter(stage, "fullScreenWidth", stageWidth);
  vm.getter(stage, "fullScreenHeight", stageHeight);
  vm.getter(stage, "allowsFullScreen", zero);

  // Graphics derives from Object rather than DisplayObject; its methods come from
  // installGraphicsMethods.
  ClassObject* graphics = vm.defineClass("flash.display", "Graphics", vm.objectClass, nullptr, ObjKind::Plain, true);
  graphics->nativeInit = noop;
  installGraphicsMethods(vm, graphics);

  ClassObject* label = vm.defineClass("flash.display", "FrameLabel", dispatcher, nullptr, ObjKind::Plain, true);
  label->nativeInit = labelInit;
  vm.getter(label, "name", hidden<kName>);
  vm.getter(label, "frame", hidden<kFrame>);
  ClassObject* scene = vm.defineClass("flash.display", "Scene", vm.objectClass, nullptr, ObjKind::Plain, true);
  scene->nativeInit = sceneInit;
  vm.getter(scene, "name", hidden<kName>);
  vm.getter(scene, "labels", hidden<kLabels>);
  vm.getter(scene, "numFrames", hidden<kNumFrames>);

  static const char* const kScaleModes[][2] = {
      {"EXACT_FIT", "exactFit"}, {"NO_BORDER", "noBorder"}, {"NO_SCALE", "noScale"}, {"SHOW_ALL", "showAll"}};
  ClassObject* scaleMode = vm.defineClass("flash.display", "StageScaleMode", vm.objectClass, nullptr);
  // Each constant maps to the lowercase-initial value its table pairs it with, e.g. NO_SCALE to
  // "noScale".
  for (const auto& m : kScaleModes) vm.constant(scaleMode, m[0], Value::string(m[1]));
  static const char* const kAligns[][2] = {{"BOTTOM", "B"},    {"BOTTOM_LEFT", "BL"}, {"BOTTOM_RIGHT", "BR"},
                                           {"LEFT", "L"},      {"RIGHT", "R"},        {"TOP", "T"},
                                           {"TOP_LEFT", "TL"}, {"TOP_RIGHT", "TR"}};
  ClassObject* align = vm.defineClass("flash.display", "StageAlign", vm.objectClass, nullptr);
  // Alignment constants map to short codes, e.g. TOP_LEFT to "TL".
  for (const auto& m : kAligns) vm.constant(align, m[0], Value::string(m[1]));
  static const char* const kBlend[] = {"ADD",       "ALPHA",   "DARKEN", "DIFFERENCE", "ERASE",
                                       "HARDLIGHT", "INVERT",  "LAYER",  "LIGHTEN",    "MULTIPLY",
                                       "NORMAL",    "OVERLAY", "SCREEN", "SHADER",     "SUBTRACT"};
  ClassObject* blend = vm.defineClass("flash.display", "BlendMode", vm.objectClass, nullptr);
  // Each BlendMode value is its constant name in lowercase, e.g. HARDLIGHT gives "hardlight".
  for (const char* m : kBlend) {
    std::string v = m;
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    vm.constant(blend, m, Value::string(v));
  }
}

}  // namespace swf::avm2
