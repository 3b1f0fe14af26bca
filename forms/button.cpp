#include "forms/button.h"

#include <stdexcept>

#include "forms/named_font.h"
#include "win/utf16.h"

namespace forms {

Font MakeCharsetFont(const CharsetFont& f, bool bold) {
  NamedFont named;
  named.face = f.face;
  named.height = f.height;
  named.weight = bold ? FW_BOLD : FW_NORMAL;
  named.charset = f.charset;
  return MakeNamedFont(named);
}

void Button::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, L"BUTTON", win::Widen(args.caption).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The button cannot be created.");
  Attach(window, args.parent);
  font_ = MakeCharsetFont(args.font);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

std::string Button::Caption() const {
  wchar_t text[256];
  GetWindowTextW(hwnd, text, 256);
  return win::Narrow(text);
}

void Button::OnCommand(WORD notification) {
  if (notification == BN_CLICKED && onClick) onClick();
}

}  // namespace forms
