#include "forms/bit_btn.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void BitBtn::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (args.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  HWND window = CreateWindowExW(0, L"BUTTON", win::Widen(args.caption).c_str(), style, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The button cannot be created.");
  Attach(window, args.parent);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  if (!args.iconResource) return;
  picture_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(args.iconResource),
                                               IMAGE_ICON, args.iconSize, args.iconSize, LR_DEFAULTCOLOR)));
  // With common controls 6 the button shows the picture and the caption side by side.
  SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(picture_.Get()));
}

void BitBtn::OnCommand(WORD notification) {
  if (notification == BN_CLICKED && onClick) onClick();
}

}  // namespace forms
