// Input reaching scripts: the Mouse and Key broadcasters' listeners, clip events and the
// onMouse.../onKey... methods of clips, in stage order.
#include <algorithm>

#include "swf/avm1/machine.h"

namespace swf::avm1 {
namespace {

void allSprites(Timeline* t, std::vector<std::shared_ptr<TimelineRef>>& out, int depth = 0) {
  if (!t || depth > kMaxSpriteNesting) return;
  for (auto it = t->objects().rbegin(); it != t->objects().rend(); ++it)
    if (it->second.timeline) allSprites(it->second.timeline.get(), out, depth + 1);
  out.push_back(t->ref);
}

}  // namespace

void Machine::mouseEvent(MouseEvent e, double x, double y) {
  mouseX = x;
  mouseY = y;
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

void Machine::wheelEvent(int delta) {
  Value mouse = getOf(global_, "Mouse");
  if (mouse.isObject()) callMethod(mouse, "broadcastMessage", {Value("onMouseWheel"), Value(double(delta))});
  runQueue();
}

void Machine::keyEvent(bool down, int keyCode, uint32_t charCode) {
  if (down) {
    lastKeyCode = keyCode;
    lastChar = charCode;
    if (std::find(keysDown.begin(), keysDown.end(), keyCode) == keysDown.end()) keysDown.push_back(keyCode);
  } else {
    keysDown.erase(std::remove(keysDown.begin(), keysDown.end(), keyCode), keysDown.end());
  }
  std::vector<std::shared_ptr<TimelineRef>> sprites;
  allSprites(root_, sprites);
  for (auto& r : sprites)
    if (r->timeline) fireClipEvent(r->timeline, down ? ClipAction::KeyDown : ClipAction::KeyUp, nullptr);
  Value key = getOf(global_, "Key");
  if (key.isObject()) callMethod(key, "broadcastMessage", {Value(down ? "onKeyDown" : "onKeyUp")});
  runQueue();
}

}  // namespace swf::avm1
