// Editing a text field: the restrict filter, typing over the selection, deleting.
//
// Restrict is a list of characters and ranges ("a-z"); '^' switches between letting in
// and keeping out what follows, and '\' takes the next character as itself. An empty
// list lets nothing in; a list that starts with '^' lets in everything it does not name.
// Typing honours maxChars by cutting what is typed, never what is there.
#include <algorithm>

#include "swf/text/text_field.h"

namespace swf::text {

bool TextField::allows(char32_t c) const {
  if (!restrict_) return true;
  std::u32string r = fromUtf8(*restrict_);
  if (r.empty()) return false;
  bool include = true, allowed = r[0] == U'^';
  for (size_t i = 0; i < r.size(); ++i) {
    char32_t first = r[i];
    if (first == U'^') {
      include = !include;
      continue;
    }
    if (first == U'\\' && i + 1 < r.size()) first = r[++i];
    char32_t last = first;
    if (i + 2 < r.size() && r[i + 1] == U'-') {
      last = r[i + 2];
      if (last == U'\\' && i + 3 < r.size()) ++i, last = r[i + 2];
      i += 2;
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
