// The mouse and the keys for ActionScript 3: the player's input becomes MouseEvents on the
// interactive object under the pointer (the stage when there is none) and KeyboardEvents on
// the object with the focus (the stage when none has it).
//
// The object under the pointer is found top-down through the display tree: the last child
// first, each tested in its own coordinates against what it drew. A hit on a Shape, a
// bitmap or text goes to the nearest interactive ancestor; a container with mouseChildren
// off takes its children's hits; mouseEnabled off passes a hit on to the parent. Moving
// onto another object sends mouseOut/rollOut to the one left and mouseOver/rollOver to the
// new one, in the player's order; a release over the object pressed is a click.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

constexpr int kMaxDepth = 64;

// A property of the object's class; `absent` when it has none or reading it fails.
bool flag(Vm& vm, Object* o, const char* name, bool absent) {
  try {
    Value v = vm.getPublic(Value::object(o), name);
    return v.isUndefined() ? absent : vm.toBoolean(v);
  } catch (const ScriptThrow&) {
    return absent;
  }
}

bool isA(Object* o, ClassObject* c) { return c && o->cls && o->cls->isSubclassOf(c); }

// (x, y) in the parent's space to the child's.
bool toLocal(const DisplayData& d, double& x, double& y) {
  double r = d.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
  double a = d.scaleX * cs, b = d.scaleX * sn, c = -d.scaleY * sn, dd = d.scaleY * cs;
  double det = a * dd - b * c;
  if (det == 0 || !std::isfinite(det)) return false;
  double px = x - d.x, py = y - d.y;
  x = (dd * px - c * py) / det;
  y = (a * py - b * px) / det;
  return true;
}

class Picker {
 public:
  explicit Picker(Vm& vm)
      : vm_(vm),
        interactive_(vm.findClass("flash.display.InteractiveObject")),
        container_(vm.findClass("flash.display.DisplayObjectContainer")) {}

  // The interactive object at (x, y) of `o`'s parent space, or null.
  Object* at(Object* o, double x, double y, int depth) {
    DisplayData* d = displayOf(vm_, Value::object(o));
    if (!d || !d->visible || depth > kMaxDepth || !toLocal(*d, x, y)) return nullptr;
    bool interactive = isA(o, interactive_);
    bool container = isA(o, container_);
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
      Object* hit = at(*it, x, y, depth + 1);
      if (!hit) continue;
      if (container && !flag(vm_, o, "mouseChildren", true)) return o;
      return hit;
    }
    const Bounds& b = d->drawn;
    bool inside = !b.empty && x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
    if (!inside) return nullptr;
    if (!interactive) return nearestInteractive(d->parent);
    return flag(vm_, o, "mouseEnabled", true) ? o : nearestInteractive(d->parent);
  }

 private:
  Object* nearestInteractive(Object* o) {
    for (int guard = 0; o && guard < 4096; ++guard) {
      if (isA(o, interactive_) && flag(vm_, o, "mouseEnabled", true)) return o;
      DisplayData* d = displayOf(vm_, Value::object(o));
      o = d ? d->parent : nullptr;
    }
    return nullptr;
  }
  Vm& vm_;
  ClassObject* interactive_;  // looked up once per pick, not per object
  ClassObject* container_;
};

// `o` and its ancestors, nearest first.
std::vector<Object*> chainOf(Vm& vm, Object* o) {
  std::vector<Object*> out;
  while (o && out.size() < 4096) {
    out.push_back(o);
    DisplayData* d = displayOf(vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  return out;
}

bool listensAnywhere(Vm& vm, Object* o, std::initializer_list<const char*> types) {
  for (Object* p : chainOf(vm, o))
    if (DispatcherData* d = dispatcherOf(vm, Value::object(p)))
      for (const Listener& l : d->listeners)
        for (const char* t : types)
          if (l.type == t) return true;
  return false;
}

}  // namespace

Object* FlashRuntime::pickAt(double x, double y) {
  if (!stage) return nullptr;
  DisplayData* sd = displayOf(vm, Value::object(stage));
  if (!sd) return nullptr;
  Picker picker(vm);
  for (auto it = sd->children.rbegin(); it != sd->children.rend(); ++it)
    if (Object* hit = picker.at(*it, x, y, 0)) return hit;
  return nullptr;
}

void FlashRuntime::sendMouse(Object* target, const std::string& type, bool bubbles, Object* related) {
  if (!target) return;
  vm.guard([&] {
    double lx = mouseX, ly = mouseY;
    std::vector<Object*> chain = chainOf(vm, target);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (*it != stage)
        if (DisplayData* d = displayOf(vm, Value::object(*it))) toLocal(*d, lx, ly);
    Value args[] = {Value::string(type),   Value::boolean(bubbles),
                    Value::boolean(false), Value::number(lx),
                    Value::number(ly),     related ? Value::object(related) : Value::null(),
                    Value::boolean(false), Value::boolean(false),
                    Value::boolean(false), Value::boolean(buttonDown)};
    Value e = vm.constructInstance(vm.findClass("flash.events.MouseEvent"), args, 10);
    dispatchEvent(vm, Value::object(target), e);
  });
}

void FlashRuntime::mouseMove(double x, double y) {
  mouseX = x;
  mouseY = y;
  Object* now = pickAt(x, y);
  if (!now) now = stage;
  if (now != hovered) {
    Object* was = hovered;
    hovered = now;
    std::vector<Object*> left = chainOf(vm, was), entered = chainOf(vm, now);
    auto within = [](const std::vector<Object*>& v, Object* o) { return std::find(v.begin(), v.end(), o) != v.end(); };
    if (was && was != stage) sendMouse(was, "mouseOut", true, now);
    for (Object* o : left)
      if (o != stage && !within(entered, o)) sendMouse(o, "rollOut", false, now);
    if (now != stage) sendMouse(now, "mouseOver", true, was);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it)
      if (*it != stage && !within(left, *it)) sendMouse(*it, "rollOver", false, was);
  }
  sendMouse(now, "mouseMove", true);
}

void FlashRuntime::mouseDown(double x, double y) {
  mouseMove(x, y);
  buttonDown = true;
  pressed = hovered;
  sendMouse(pressed, "mouseDown", true);
  focusByPress(pressed);
}

void FlashRuntime::mouseUp(double x, double y) {
  mouseMove(x, y);
  buttonDown = false;
  Object* was = pressed;
  pressed = nullptr;
  sendMouse(hovered, "mouseUp", true);
  if (was && was == hovered) sendMouse(hovered, "click", true);
}

void FlashRuntime::keyEvent(bool down, int keyCode, uint32_t charCode) {
  if (keyCode == 16) shiftDown = down;
  if (keyCode == 17) ctrlDown = down;
  if (!stage) return;
  vm.guard([&] {
    Value focus = vm.getPublic(Value::object(stage), "focus");
    Object* target = focus.isObject() && displayOf(vm, focus) ? focus.o : stage;
    Value args[] = {Value::string(down ? "keyDown" : "keyUp"), Value::boolean(true), Value::boolean(false),
                    Value::integer(int32_t(charCode)), Value::integer(keyCode)};
    Value e = vm.constructInstance(vm.findClass("flash.events.KeyboardEvent"), args, 5);
    dispatchEvent(vm, Value::object(target), e);
  });
  if (down && keyCode == 9) tabFocus(shiftDown);
}

bool FlashRuntime::pressableAt(double x, double y) {
  Object* o = pickAt(x, y);
  return listensAnywhere(vm, o ? o : stage, {"mouseDown", "mouseUp", "click", "doubleClick"}) ||
         (o && flag(vm, o, "buttonMode", false));
}

}  // namespace swf::avm2
