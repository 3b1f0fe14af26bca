// Input reaching scripts: the Mouse and Key broadcasters' listeners, clip events and the
// onMouse.../onKey... methods of clips, in stage order.
#include <algorithm>

#include "swf/avm1/machine.h"

namespace swf::avm1 {
namespace {

// Buttons hear no clip events; the clips inside their states do.
void allSprites(Timeline* t, std::vector<std::shared_ptr<TimelineRef>>& out, int depth = 0) {
  if (!t || depth > kMaxSpriteNesting) return;
  for (auto it = t->objects().rbegin(); it != t->objects().rend(); ++it)
    if (it->second.timeline) allSprites(it->second.timeline.get(), out, depth + 1);
  if (!t->self || t->self->kind != CharacterKind::Button) out.push_back(t->ref);
}

}  // namespace

void Machine::mouseEvent(MouseEvent e, double x, double y) {
  // The mouse hides it, even moved to where it was; from version 9 only a press does.
  if (version() < 9 || e == MouseEvent::Down) focusHighlight = false;
  if (e == MouseEvent::Down) noteLockKey(1);  // the left button's key code
  mouseX = x;
  mouseY = y;
  // A field pressed on takes the selection on to where the mouse goes, up to the release.
  if (e != MouseEvent::Down)
    if (DisplayObject* field = selectingField.get(); field && field->field) placeCaretAtMouse(*field, true);
  if (e == MouseEvent::Up) selectingField = {};
  static const uint32_t kClipEvent[] = {ClipAction::MouseMove, ClipAction::MouseDown, ClipAction::MouseUp};
  static const char* const kMethod[] = {"onMouseMove", "onMouseDown", "onMouseUp"};
  int i = int(e);
  std::vector<std::shared_ptr<TimelineRef>> sprites;
  allSprites(root_, sprites);
  for (auto& r : sprites)
    if (r->timeline) fireClipEvent(r->timeline, kClipEvent[i], kMethod[i]);
  Value mouse = getOf(global_, "Mouse");
  if (mouse.isObject()) callMethod(mouse, "broadcastMessage", {Value(kMethod[i])});
  runQueue();
}


void Machine::keyEvent(bool down, int keyCode, uint32_t charCode) {
  if (down) {
    lastKeyCode = keyCode;
    lastChar = charCode;
    if (std::find(keysDown.begin(), keysDown.end(), keyCode) == keysDown.end()) keysDown.push_back(keyCode);
    noteLockKey(keyCode);
  } else {
    lastKeyCode = keyCode;  // getCode answers the key let go of, too
    keysDown.erase(std::remove(keysDown.begin(), keysDown.end(), keyCode), keysDown.end());
  }
  // The focused clip or button hears the key first; a focused text field takes it last.
  focusKey(down, keyCode, charCode);
  std::vector<std::shared_ptr<TimelineRef>> sprites;
  allSprites(root_, sprites);
  for (auto& r : sprites)
    if (r->timeline) fireClipEvent(r->timeline, down ? ClipAction::KeyDown : ClipAction::KeyUp, nullptr);
  Value key = getOf(global_, "Key");
  if (key.isObject()) callMethod(key, "broadcastMessage", {Value(down ? "onKeyDown" : "onKeyUp")});
  runQueue();
  if (!down) return;
  // A button waiting for the key takes it; else Tab moves the focus. A host that types
  // through textInput has the character go there instead.
  uint32_t typed = keysType ? charCode : 0;
  bool taken = buttonKeyPress(keyCode, typed) || (!keysType && buttonKeyPress(keyCode, charCode, false));
  if (!taken && keysType)
    if (DisplayObject* field = focus.alive() && !focus.timeline() ? focus.get() : nullptr;
        field && field->kind == CharacterKind::EditText) {
      editText(*field, keyCode, charCode);
      runQueue();
    }
  if (keyCode == 9 && !taken) tabFocus(std::find(keysDown.begin(), keysDown.end(), 16) != keysDown.end());
  // Enter and Space, unless a button's key action took them, press the focused object.
  if ((keyCode == 13 || keyCode == 32) && !taken) pressFocused();
}

void Machine::wheelEvent(int delta) {
  Value target;
  if (router)
    if (Timeline* t = router->pick(mouseX, mouseY).timeline()) target = Value(clipObject(t));
  Value mouse = getOf(global_, "Mouse");
  if (mouse.isObject()) callMethod(mouse, "broadcastMessage", {Value("onMouseWheel"), Value(double(delta)), target});
  runQueue();
}

}  // namespace swf::avm1
