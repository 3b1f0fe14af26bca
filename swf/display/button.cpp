#include "swf/display/button.h"

#include <vector>

namespace swf::display {

void showButtonState(DisplayObject& obj, ShownState state, PlayContext& ctx) {
  if (!obj.timeline || !ctx.library) return;
  const ButtonDef* def = obj.timeline->libraryIn(ctx).button(obj.place.characterId);
  if (!def) return;
  Timeline& t = *obj.timeline;
  obj.buttonShown = uint8_t(state);
  std::vector<const ButtonRecord*> wanted;
  for (const ButtonRecord& r : def->records)
    if (r.states & uint8_t(state)) wanted.push_back(&r);
  // Children the new state doesn't have at their depth with their character go first.
  std::vector<Depth> gone;
  for (const auto& [depth, child] : t.objects()) {
    bool kept = false;
    for (const ButtonRecord* r : wanted)
      if (Depth(r->depth) == depth && r->characterId == child.place.characterId) kept = true;
    if (!kept) gone.push_back(depth);
  }
  for (Depth d : gone) t.removeAt(d, ctx);
  for (const ButtonRecord* r : wanted) {
    DisplayObject* child = nullptr;
    auto it = t.objects().find(Depth(r->depth));
    if (it != t.objects().end())
      child = &it->second;
    else
      child = t.placeByScript(Depth(r->depth), r->characterId, "", ctx);
    if (!child) continue;
    child->place.matrix = r->matrix;
    child->place.colorTransform =
        def->version >= 2 ? r->colorTransform : def->colorTransform.value_or(ColorTransform{});
  }
}

ShownState shownFor(MouseState s, bool trackAsMenu) {
  switch (s) {
    case MouseState::Idle:
      return ShownState::Up;
    case MouseState::OverUp:
      return ShownState::Over;
    case MouseState::OverDown:
      return ShownState::Down;
    case MouseState::OutDown:
      return trackAsMenu ? ShownState::Up : ShownState::Over;
  }
  return ShownState::Up;
}

int buttonKeyCode(int keyCode, uint32_t charCode) {
  switch (keyCode) {
    case 37:
      return 1;  // left
    case 39:
      return 2;  // right
    case 36:
      return 3;  // home
    case 35:
      return 4;  // end
    case 45:
      return 5;  // insert
    case 46:
      return 6;  // delete
    case 8:
      return 8;  // backspace
    case 13:
      return 13;  // enter
    case 38:
      return 14;  // up
    case 40:
      return 15;  // down
    case 33:
      return 16;  // page up
    case 34:
      return 17;  // page down
    case 9:
      return 18;  // tab
    case 27:
      return 19;  // escape
    default:
      break;
  }
  return charCode >= 32 && charCode < 128 ? int(charCode) : 0;
}

}  // namespace swf::display
