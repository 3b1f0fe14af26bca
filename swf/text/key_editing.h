// Keys typed into a focused text field, whichever script machine owns it: characters,
// Backspace and Delete, moving the caret and the selection (Shift extends it), and the
// clipboard (Ctrl+A, C, X, V by key code or by the control character a key types).
//
// The machines decide what follows a change (ActionScript 1/2's onChanged, ActionScript
// 3's change event); ActionScript 3 also sees the text about to be typed first and may
// refuse it, which `allow` answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "swf/host.h"
#include "swf/text/text_field.h"

namespace swf::text {

struct KeyEdit {
  bool took = false;     // the field used the key
  bool changed = false;  // its text changed
};

struct HeldKeys {
  bool shift = false, ctrl = false;
};

// `allow`: asked with the text a key is about to type or paste (none: always typed).
KeyEdit editByKey(TextField& f, FontLibrary& fonts, int keyCode, uint32_t charCode, HeldKeys held,
                  ClipboardPort* clipboard, const std::function<bool(const std::string&)>& allow = nullptr);

}  // namespace swf::text
