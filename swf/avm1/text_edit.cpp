// Keys typed into the focused text field (the text layer's editByKey does the editing):
// the field's script object hears onChanged after each change the keys make, and its
// variable follows the text.
#include <algorithm>

#include "swf/avm1/machine.h"
#include "swf/avm1/text_fields.h"
#include "swf/text/key_editing.h"

namespace swf::avm1 {
namespace {

constexpr int kShift = 16, kControl = 17;

bool held(const Machine& m, int key) {
  return std::find(m.keysDown.begin(), m.keysDown.end(), key) != m.keysDown.end();
}

}  // namespace

bool Machine::editText(DisplayObject& field, int keyCode, uint32_t charCode) {
  if (!field.field) return false;
  text::HeldKeys keys{held(*this, kShift), held(*this, kControl)};
  text::KeyEdit edit =
      text::editByKey(*field.field, context().library->fonts(), keyCode, charCode, keys, ports().clipboard);
  bool changed = edit.changed, took = edit.took;
  if (changed) {
    textChanged(*this, field);
    if (Object* o = fieldObject(*this, field)) callMethod(Value(o), "broadcastMessage", {Value("onChanged"), Value(o)});
  }
  return took;
}

}  // namespace swf::avm1
