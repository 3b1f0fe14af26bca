// The keyboard focus and typing into ActionScript 3 text fields. stage.focus names the
// object keys go to; moving it sends focusOut to the object that had it and focusIn to the
// new one (each naming the other), and an object that leaves the stage loses it. A
// character or text control reaches the focused field, edited by the text layer as
// ActionScript 1/2 fields are: what a key is about to type is offered first as a
// cancelable textInput event, and a change event follows. A press on a selectable field
// gives it the focus. Tab moves the focus along the order the display layer computes for
// ActionScript 1/2 too, after a cancelable keyFocusChange on the object that has it.
#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/flash_text.h"
#include "swf/display/focus_order.h"
#include "swf/text/key_editing.h"
#include "swf/text/text_field.h"

namespace swf::avm2 {

namespace {

constexpr const char* kFocusKey =
    "\x01"
    "focus";
constexpr const char* kSeenKey =
    "\x01"
    "focusSeen";  // the focused object has been on the stage

bool onStage(Vm& vm, Object* o) {
  FlashRuntime* rt = runtimeOf(vm);
  for (int guard = 0; o && rt && guard < 100000; ++guard) {
    if (o == rt->stage) return true;
    DisplayData* d = displayOf(vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  return false;
}

void keep(Object* stage, const char* key, const Value& v) {
  stage->dyn.set(key, v);
  stage->dyn.setDontEnum(key, true);
}

// An object given the focus off the stage keeps it until it has been on the stage and
// left it (read here, when scripts ask, rather than at every removal).
Value getFocus(Vm& vm, const Value& stage, const Value*, int) {
  const Value* v = stage.o->dyn.find(kFocusKey);
  if (!v || !v->isObject()) return Value::null();
  Value focus = *v;
  const Value* seen = stage.o->dyn.find(kSeenKey);
  if (onStage(vm, focus.o)) {
    keep(stage.o, kSeenKey, Value::boolean(true));
    return focus;
  }
  if (seen && vm.toBoolean(*seen)) {
    keep(stage.o, kFocusKey, Value::null());
    return Value::null();
  }
  return focus;
}

void sendFocus(Vm& vm, const Value& target, const char* type, const Value& related) {
  if (!target.isObject()) return;
  Value args[] = {Value::string(type), Value::boolean(true), Value::boolean(false), related};
  dispatchEvent(vm, target, vm.constructInstance(vm.findClass("flash.events.FocusEvent"), args, 4));
}

Value setFocus(Vm& vm, const Value& stage, const Value* a, int c) {
  Value now = arg(a, c, 0);
  if (!now.isObject() || !displayOf(vm, now)) now = Value::null();
  Value was = getFocus(vm, stage, nullptr, 0);
  if (now.isObject() && was.isObject() && now.o == was.o) return Value();
  keep(stage.o, kFocusKey, now);
  keep(stage.o, kSeenKey, Value::boolean(now.isObject() && onStage(vm, now.o)));
  sendFocus(vm, was, "focusOut", now);
  sendFocus(vm, now, "focusIn", was);
  return Value();
}

// tabEnabled as scripts set it; unset when they have not.
std::optional<bool> ownTabEnabled(Vm& vm, Object* o) {
  const Value* v = o->dyn.find(
      "\x01"
      "tabEnabled");
  if (!v) return std::nullopt;
  return vm.toBoolean(*v);
}

// An input field is in the order unless a script took it out.
Value fieldTabEnabled(Vm& vm, const Value& s, const Value*, int) {
  if (auto set = ownTabEnabled(vm, s.o)) return Value::boolean(*set);
  text::TextField* f = textFieldOf(vm, s);
  return Value::boolean(f && f->editable);
}

class TabCollector {
 public:
  explicit TabCollector(Vm& vm)
      : vm_(vm),
        button_(vm.findClass("flash.display.SimpleButton")),
        container_(vm.findClass("flash.display.DisplayObjectContainer")) {}

  void visit(Object* o, const Value& stage, int depth) {
    DisplayData* d = displayOf(vm_, Value::object(o));
    if (!d || depth > 256) return;
    for (Object* c : d->children) {
      DisplayData* cd = displayOf(vm_, Value::object(c));
      if (!cd || !cd->visible) continue;
      add(c, stage);
      if (isA(c, container_) && !isA(c, button_) && vm_.toBoolean(vm_.getPublic(Value::object(c), "tabChildren")))
        visit(c, stage, depth + 1);
    }
  }

  std::vector<Object*> objects;
  std::vector<display::TabCandidate> candidates;

 private:
  bool isA(Object* o, ClassObject* cls) { return cls && o->cls && o->cls->isSubclassOf(cls); }

  void add(Object* o, const Value& stage) {
    text::TextField* field = textFieldOf(vm_, Value::object(o));
    bool byDefault =
        field ? field->editable : isA(o, button_) || vm_.toBoolean(vm_.getPublic(Value::object(o), "buttonMode"));
    std::optional<bool> enabled = ownTabEnabled(vm_, o);
    double index = vm_.toNumber(vm_.getPublic(Value::object(o), "tabIndex"));
    display::TabCandidate c;
    if (index >= 0) c.tabIndex = index;
    // Only an input field takes the focus from Tab, whatever its tabEnabled says.
    c.automatic = field ? byDefault && enabled.value_or(true) : enabled.value_or(byDefault);
    c.indexed = c.tabIndex && (field ? c.automatic : enabled.value_or(true));
    if (!c.automatic && !c.indexed) return;
    Value box = vm_.callPublic(Value::object(o), "getBounds", {stage});
    c.x = vm_.toNumber(vm_.getPublic(box, "x")) * 20;
    c.y = vm_.toNumber(vm_.getPublic(box, "y")) * 20;
    objects.push_back(o);
    candidates.push_back(c);
  }

  Vm& vm_;
  ClassObject* button_;
  ClassObject* container_;
};

}  // namespace

void FlashRuntime::tabFocus(bool backwards) {
  if (!stage) return;
  vm.guard([&] {
    Value st = Value::object(stage);
    TabCollector collect(vm);
    if (vm.toBoolean(vm.getPublic(st, "tabChildren"))) collect.visit(stage, st, 0);
    std::vector<size_t> order = display::orderCandidates(collect.candidates);
    if (order.empty()) return;
    Value focus = getFocus(vm, st, nullptr, 0);
    size_t at = order.size();
    for (size_t i = 0; i < order.size(); ++i)
      if (focus.isObject() && collect.objects[order[i]] == focus.o) at = i;
    size_t n = order.size();
    size_t next = at == n ? (backwards ? n - 1 : 0) : backwards ? (at + n - 1) % n : (at + 1) % n;
    Value target = Value::object(collect.objects[order[next]]);
    Value args[] = {Value::string("keyFocusChange"), Value::boolean(true), Value::boolean(true), target,
                    Value::boolean(backwards),       Value::integer(9)};
    Value e = vm.constructInstance(vm.findClass("flash.events.FocusEvent"), args, 6);
    if (!dispatchEvent(vm, focus.isObject() ? focus : st, e)) return;
    setFocus(vm, st, &target, 1);
  });
}

void installFocus(Vm& vm) {
  if (ClassObject* field = vm.findClass("flash.text.TextField")) vm.getter(field, "tabEnabled", fieldTabEnabled);
  ClassObject* stage = vm.findClass("flash.display.Stage");
  if (!stage) return;
  vm.getter(stage, "focus", getFocus);
  vm.setter(stage, "focus", setFocus);
}

void FlashRuntime::textInput(int keyCode, uint32_t charCode) {
  if (!stage) return;
  vm.guard([&] {
    Value focus = vm.getPublic(Value::object(stage), "focus");
    text::TextField* f = textFieldOf(vm, focus);
    if (!f) return;
    // Text the scripts let through counts as a change even when restrict or maxChars
    // then keep all of it out.
    bool offered = false;
    auto allow = [&](const std::string& typed) {
      Value args[] = {Value::string("textInput"), Value::boolean(true), Value::boolean(true), Value::string(typed)};
      Value e = vm.constructInstance(vm.findClass("flash.events.TextEvent"), args, 4);
      offered = dispatchEvent(vm, focus, e);
      return offered;
    };
    text::KeyEdit edit = text::editByKey(*f, fontsOf(vm), keyCode, charCode, {shiftDown, ctrlDown}, clipboard, allow);
    if (edit.changed || offered) dispatchSafely(vm, focus.o, "change", true);
  });
}

void FlashRuntime::focusByPress(Object* pressed) {
  text::TextField* f = textFieldOf(vm, Value::object(pressed));
  if (!f || (!f->selectable && !f->editable)) return;
  vm.guard([&] { vm.setPublic(Value::object(stage), "focus", Value::object(pressed)); });
}

}  // namespace swf::avm2
