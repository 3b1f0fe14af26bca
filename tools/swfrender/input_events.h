// The corpus's input.json: a list of input events, delivered after each tick up to the next
// Wait. Only what the player takes is kept (mouse moves, presses, releases and the wheel, keys, the
// window's focus).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

struct InputEvent {
  enum class Kind {
    Wait,
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    MouseWheel,
    FocusLost,
    FocusGained,
    TextInput,     // keyCode/charCode for the focused text field, without key events
    SetClipboard,  // text: the clipboard's new contents
  } kind = Kind::Wait;
  float x = 0, y = 0;      // stage pixels
  int keyCode = 0;         // the player's key code
  uint32_t charCode = 0;   // the character a key types, 0 for none
  bool leftButton = true;  // MouseDown/MouseUp: the left button (the others press nothing)
  int wheelLines = 0;      // MouseWheel: lines, positive away from the user
  std::string text;        // SetClipboard
};

// False with *error set when the text is not such a list.
bool parseInputEvents(const std::string& json, std::vector<InputEvent>& out, std::string* error);

}  // namespace swfrender
