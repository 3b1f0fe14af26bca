#include "player/dozeward/command_line.h"

#include <cwctype>

namespace dozeward {
namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

// The decimal number that starts `text` after any ':' and spaces; 0 when there is none.
uintptr_t WindowNumber(const std::wstring& text, size_t at) {
  while (at < text.size() && (text[at] == L':' || IsSpace(text[at]))) ++at;
  uintptr_t value = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) value = value * 10 + (text[at] - L'0');
  return value;
}

}  // namespace

Command ParseCommand(const std::wstring& arguments) {
  size_t at = 0;
  while (at < arguments.size() && (IsSpace(arguments[at]) || arguments[at] == L'"')) ++at;
  if (at == arguments.size()) return {Mode::Configure, 0};
  if ((arguments[at] != L'/' && arguments[at] != L'-') || at + 1 == arguments.size()) return {Mode::Configure, 0};
  wchar_t letter = wchar_t(std::towlower(arguments[at + 1]));
  uintptr_t window = WindowNumber(arguments, at + 2);
  switch (letter) {
    case L's':
      return {Mode::Run, window};
    case L'p':
      return {Mode::Preview, window};
    default:
      return {Mode::Configure, window};
  }
}

}  // namespace dozeward
