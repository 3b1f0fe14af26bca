#include "forms/radio_button.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void RadioButton::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (args.firstOfGroup ? WS_GROUP : 0);
  HWND window = CreateWindowExW(0, L"BUTTON", win::Widen(args.caption).c_str(), style, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The radio button cannot be created.");
  Attach(window, args.parent);
  font_ = MakeCharsetFont(args.font);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  SetChecked(args.checked);
}

bool RadioButton::Checked() const { return SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RadioButton::SetChecked(bool on) { SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

std::string RadioButton::Caption() const {
  wchar_t text[256];
  GetWindowTextW(hwnd, text, 256);
  return win::Narrow(text);
}

HBRUSH RadioButton::OnColor(HDC dc) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace forms
