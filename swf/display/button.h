// Buttons: the children a button shows in each state and the transitions of its state
// machine.
//
// Design: a button instance is a display object with a timeline of its own that never
// plays; its children are the records of the state it shows (up, over or down), placed by
// this code as script-placed children so the timeline's frames leave them alone. A child
// that the new state has at the same depth with the same character is kept (a sprite in it
// keeps playing), others are replaced. The hit state is never shown: hit testing reads its
// records (hit_test.h).
//
// The mouse moves a button through four states (idle, over-up, over-down, out-down); each
// move between them is one of nine transitions, which are the conditions of the button's
// actions and the events of its script object.
#pragma once

#include <cstdint>

#include "swf/movie/timeline.h"

namespace swf::display {

// What the mouse does to an interactive object.
enum class MouseState : uint8_t { Idle, OverUp, OverDown, OutDown };

// The transitions, numbered as the bits of a button action's conditions.
enum class Transition : uint8_t {
  IdleToOverUp = 0,       // roll over
  OverUpToIdle = 1,       // roll out
  OverUpToOverDown = 2,   // press
  OverDownToOverUp = 3,   // release
  OverDownToOutDown = 4,  // drag out
  OutDownToOverDown = 5,  // drag over
  OutDownToIdle = 6,      // release outside
  IdleToOverDown = 7,     // drag over (menus)
  OverDownToIdle = 8,     // drag out (menus)
};

// The state a button shows: record bits of ButtonRecord.
enum class ShownState : uint8_t { Up = 1, Over = 2, Down = 4 };

// Where the audio layer hears of a button's transitions (DefineButtonSound plays on them).
class ButtonSoundHook {
 public:
  virtual ~ButtonSoundHook() = default;
  virtual void buttonTransition(uint16_t buttonId, Transition t) = 0;
};

// Shows `state` on the button `obj` (kind Button, with its timeline).
void showButtonState(DisplayObject& obj, ShownState state, PlayContext& ctx);
// The state a button shows for a mouse state.
ShownState shownFor(MouseState s, bool trackAsMenu);
// The code a button action's key-press condition names a key by: ASCII for a character,
// 1-19 for the special keys; 0 when no condition can name it.
int buttonKeyCode(int keyCode, uint32_t charCode);

}  // namespace swf::display
