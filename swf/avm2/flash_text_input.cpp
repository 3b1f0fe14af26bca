// The keyboard focus and typing into ActionScript 3 text fields. stage.focus names the
// object keys go to; moving it sends focusOut to the object that had it and focusIn to the
// new one (each naming the other), and an object that leaves the stage loses it. A
// character or text control reaches the focused field, edited by the text layer as
// ActionScript 1/2 fields are: what a key is about to type is offered first as a
// cancelable textInput event, and a change event follows. A press on a selectable field
// gives it the focus.
#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/flash_text.h"
#include "swf/text/key_editing.h"

namespace swf::avm2 {

namespace {

constexpr const char* kFocusKey = "\x01" "focus";
constexpr const char* kSeenKey = "\x01" "focusSeen";  // the focused object has been on the stage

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

}  // namespace

void installFocus(Vm& vm) {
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
