// Keys typed into the focused text field: characters, deleting, moving the caret and the
// selection, and the clipboard. The field's script object hears onChanged after each
// change the keys make, and its variable follows the text.
#include <algorithm>

#include "swf/avm1/machine.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {
namespace {

enum Key : int {
  kBackspace = 8,
  kEnter = 13,
  kShift = 16,
  kControl = 17,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kDelete = 46,
};

bool held(const Machine& m, int key) {
  return std::find(m.keysDown.begin(), m.keysDown.end(), key) != m.keysDown.end();
}

// The caret one line up or down, at the same distance from the line's start.
size_t lineMove(text::TextField& f, text::FontLibrary& fonts, size_t caret, int lines) {
  const text::TextLayout& l = f.layout(fonts);
  if (l.lines.empty()) return caret;
  size_t line = 0;
  while (line + 1 < l.lines.size() && l.lines[line + 1].begin <= caret) ++line;
  long target = long(line) + lines;
  if (target < 0) return 0;
  if (size_t(target) >= l.lines.size()) return f.length();
  const text::LineBox& from = l.lines[line];
  const text::LineBox& to = l.lines[size_t(target)];
  return std::min(to.begin + (caret - from.begin), to.end);
}

// Moves the caret for a navigation key; false for any other key.
bool navigate(Machine& m, text::TextField& f, int keyCode) {
  size_t caret = f.caret(), n = f.length();
  bool shift = held(m, kShift);
  switch (keyCode) {
    case kLeft:
      caret = !shift && f.selectionBegin() != f.selectionEnd() ? f.selectionBegin() : caret > 0 ? caret - 1 : 0;
      break;
    case kRight:
      caret = !shift && f.selectionBegin() != f.selectionEnd() ? f.selectionEnd() : std::min(caret + 1, n);
      break;
    case kHome:
      caret = 0;
      break;
    case kEnd:
      caret = n;
      break;
    case kUp:
    case kDown:
      caret = lineMove(f, m.context().library->fonts(), caret, keyCode == kUp ? -1 : 1);
      break;
    default:
      return false;
  }
  f.setSelection(shift ? f.anchor() : caret, caret);
  return true;
}

// Ctrl+A, C, X, V by key code or by the control character the key types.
bool clipboardKey(Machine& m, text::TextField& f, int keyCode, uint32_t charCode, bool& changed) {
  bool ctrl = held(m, kControl);
  char k = charCode >= 1 && charCode <= 26 ? char('A' + charCode - 1) : ctrl ? char(keyCode) : 0;
  ClipboardPort* clip = m.ports().clipboard;
  switch (k) {
    case 'A':
      f.setSelection(0, f.length());
      return true;
    case 'C':
    case 'X':
      if (f.selectionBegin() == f.selectionEnd()) return true;
      // A password field gives nothing away.
      if (clip && !f.password) clip->setText(f.selectedText());
      if (k == 'X' && f.editable && !f.password) changed = f.erase(false);
      return true;
    case 'V':
      // Nothing to paste leaves the selection as it was.
      if (clip && f.editable && !clip->text().empty()) changed = f.typeText(clip->text());
      return true;
    default:
      return false;
  }
}

}  // namespace

bool Machine::editText(DisplayObject& field, int keyCode, uint32_t charCode) {
  if (!field.field) return false;
  text::TextField& f = *field.field;
  if (!f.selectable && !f.editable) return false;
  bool changed = false, took = true;
  if (navigate(*this, f, keyCode)) {
  } else if (clipboardKey(*this, f, keyCode, charCode, changed)) {
  } else if (!f.editable) {
    took = false;
  } else if (keyCode == kBackspace || charCode == 8) {
    changed = f.erase(false);
  } else if (keyCode == kDelete || charCode == 127) {
    changed = f.erase(true);
  } else if (keyCode == kEnter || charCode == '\r' || charCode == '\n') {
    took = f.multiline;
    if (took) changed = f.typeText("\r");
  } else if (charCode >= 0x20) {
    std::u32string c(1, char32_t(charCode));
    changed = f.typeText(text::toUtf8(c));
  } else {
    took = false;
  }
  if (changed) {
    textChanged(*this, field);
    if (Object* o = fieldObject(*this, field)) callMethod(Value(o), "broadcastMessage", {Value("onChanged"), Value(o)});
  }
  return took;
}

}  // namespace swf::avm1
