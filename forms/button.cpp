#include "forms/button.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

Font MakeCharsetFont(const CharsetFont& f, bool bold) {
  return Font(CreateFontW(-f.height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, f.charset,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          f.face));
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
