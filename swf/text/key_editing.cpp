#include "swf/text/key_editing.h"

#include <algorithm>

namespace swf::text {
namespace {

enum Key : int {
  kBackspace = 8,
  kEnter = 13,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kDelete = 46,
};

// The caret one line up or down, at the same distance from the line's start.
size_t lineMove(TextField& f, FontLibrary& fonts, size_t caret, int lines) {
  const TextLayout& l = f.layout(fonts);
  if (l.lines.empty()) return caret;
  size_t line = 0;
  while (line + 1 < l.lines.size() && l.lines[line + 1].begin <= caret) ++line;
  long target = long(line) + lines;
  if (target < 0) return 0;
  if (size_t(target) >= l.lines.size()) return f.length();
  const LineBox& from = l.lines[line];
  const LineBox& to = l.lines[size_t(target)];
  return std::min(to.begin + (caret - from.begin), to.end);
}

// Moves the caret for a navigation key; false for any other key.
bool navigate(TextField& f, FontLibrary& fonts, int keyCode, bool shift) {
  size_t caret = f.caret(), n = f.length();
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
      caret = lineMove(f, fonts, caret, keyCode == kUp ? -1 : 1);
      break;
    default:
      return false;
  }
  f.setSelection(shift ? f.anchor() : caret, caret);
  return true;
}

}  // namespace

KeyEdit editByKey(TextField& f, FontLibrary& fonts, int keyCode, uint32_t charCode, HeldKeys held, ClipboardPort* clip,
                  const std::function<bool(const std::string&)>& allow) {
  KeyEdit r;
  if (!f.selectable && !f.editable) return r;
  auto type = [&](const std::string& s) { return (!allow || allow(s)) && f.typeText(s); };
  r.took = true;
  if (navigate(f, fonts, keyCode, held.shift)) return r;
  char k = charCode >= 1 && charCode <= 26 ? char('A' + charCode - 1) : held.ctrl ? char(keyCode) : 0;
  switch (k) {
    case 'A':
      f.setSelection(0, f.length());
      return r;
    case 'C':
    case 'X':
      if (f.selectionBegin() == f.selectionEnd()) return r;
      // A password field gives nothing away.
      if (clip && !f.password) clip->setText(f.selectedText());
      if (k == 'X' && f.editable && !f.password) r.changed = f.erase(false);
      return r;
    case 'V':
      // Nothing to paste leaves the selection as it was.
      if (clip && f.editable && !clip->text().empty()) r.changed = type(clip->text());
      return r;
    default:
      break;
  }
  if (!f.editable) {
    r.took = false;
  } else if (keyCode == kBackspace || charCode == 8) {
    r.changed = f.erase(false);
  } else if (keyCode == kDelete || charCode == 127) {
    r.changed = f.erase(true);
  } else if (keyCode == kEnter || charCode == '\r' || charCode == '\n') {
    r.took = f.multiline;
    if (r.took) r.changed = type("\r");
  } else if (charCode >= 0x20) {
    r.changed = type(toUtf8(std::u32string(1, char32_t(charCode))));
  } else {
    r.took = false;
  }
  return r;
}

}  // namespace swf::text
