// Editing a text field: the restrict filter, typing over the selection, deleting.
//
// Restrict is a list of characters and ranges ("a-z"); '^' switches between letting in
// and keeping out what follows, and '\' takes the next character as itself. An empty
// list lets nothing in; a list that starts with '^' lets in everything it does not name.
// Typing honours maxChars by cutting what is typed, never what is there.
#include <algorithm>

#include "swf/text/text_field.h"

namespace swf::text {

// A dash with no character before it in the list reaches from the first character up to
// the one after it ("-b"); a run of dashes, or a dash at the end, names nothing. A range
// written backwards ("b-a") names only its first character, and a backslash at the end nothing.
bool TextField::allows(char32_t c) const {
  if (!restrict_) return true;
  std::u32string r = fromUtf8(*restrict_);
  if (r.empty()) return false;
  bool include = true, allowed = r[0] == U'^';
  auto escaped = [&](size_t& i, char32_t& out) {  // r[i] as itself; false past the end
    if (r[i] == U'\\' && ++i >= r.size()) return false;
    out = r[i];
    return true;
  };
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] == U'^') {
      include = !include;
      continue;
    }
    char32_t first = 0, last = 0;
    if (r[i] == U'-') {
      if (i + 1 >= r.size() || r[i + 1] == U'-') continue;
      if (!escaped(++i, last)) break;
    } else {
      if (!escaped(i, first)) break;
      last = first;
      if (i + 2 < r.size() && r[i + 1] == U'-') {
        size_t j = i + 2;
        char32_t end = 0;
        if (escaped(j, end) && end >= first) last = end;
        i = j;
      }
    }
    if (c >= first && c <= last) allowed = include;
  }
  return allowed;
}

std::string TextField::selectedText() const {
  return toUtf8(content_.text.substr(selectionBegin(), selectionEnd() - selectionBegin()));
}

bool TextField::typeText(const std::string& utf8) {
  std::u32string typed;
  for (char32_t c : fromUtf8(utf8)) {
    if (c == U'\n') c = U'\r';
    if (c == U'\r' && !multiline) continue;
    if (c < 0x20 && c != U'\r' && c != U'\t') continue;
    if (allows(c)) {
      typed.push_back(c);
      continue;
    }
    // A letter restrict keeps out comes in as its other case when that one is let in
    // (ASCII letters only, as the player does).
    char32_t other = c >= U'a' && c <= U'z' ? c - 32 : c >= U'A' && c <= U'Z' ? c + 32 : c;
    if (other != c && allows(other)) typed.push_back(other);
  }
  size_t begin = selectionBegin(), end = selectionEnd();
  if (maxChars && *maxChars > 0) {
    size_t kept = length() - (end - begin);
    size_t room = *maxChars > kept ? *maxChars - kept : 0;
    if (typed.size() > room) typed.resize(room);
  }
  if (typed.empty() && begin == end) return false;
  replaceText(begin, end, toUtf8(typed));
  caret_ = anchor_ = begin + typed.size();
  return true;
}

bool TextField::erase(bool forward) {
  size_t begin = selectionBegin(), end = selectionEnd();
  if (begin == end) {
    if (forward && end < length())
      ++end;
    else if (!forward && begin > 0)
      --begin;
    else
      return false;
  }
  replaceText(begin, end, "");
  caret_ = anchor_ = begin;
  return true;
}

}  // namespace swf::text
