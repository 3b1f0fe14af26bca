#include "forms/label.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void Label::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  // SS_NOPREFIX: the caption is shown as written, '&' included.
  HWND window = CreateWindowExW(0, L"STATIC", win::Widen(args.caption).c_str(),
                                WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX | SS_LEFT, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The label cannot be created.");
  Attach(window, args.parent);
  color = args.color;
  font_ = MakeFont(args.font);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

std::string Label::Caption() const {
  wchar_t text[512];
  GetWindowTextW(hwnd, text, 512);
  return win::Narrow(text);
}

void Label::OnCommand(WORD notification) {
  if (notification == STN_CLICKED && onClick) onClick();
}

HBRUSH Label::OnColor(HDC dc) {
  SetTextColor(dc, color);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace forms
