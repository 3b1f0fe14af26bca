// The corpus's input.json: a list of input events, delivered after each tick up to the next
// Wait. Only what the player takes is kept (mouse moves, presses and releases, keys).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

struct InputEvent {
  enum class Kind { Wait, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp } kind = Kind::Wait;
  float x = 0, y = 0;     // stage pixels
  int keyCode = 0;        // the player's key code
  uint32_t charCode = 0;  // the character a key types, 0 for none
};

// False with *error set when the text is not such a list.
bool parseInputEvents(const std::string& json, std::vector<InputEvent>& out, std::string* error);

}  // namespace swfrender
