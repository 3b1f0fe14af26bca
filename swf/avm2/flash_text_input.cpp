// Typing into ActionScript 3 text fields: a character or text control reaches the field
// stage.focus holds, edited by the text layer as ActionScript 1/2 fields are. What a key
// is about to type is offered first as a cancelable textInput event; a change of the text
// follows as a change event. A press on a selectable field gives it the focus.
#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/flash_text.h"
#include "swf/text/key_editing.h"

namespace swf::avm2 {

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
