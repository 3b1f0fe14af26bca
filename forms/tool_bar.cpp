#include "forms/tool_bar.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void ToolBar::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, RegisterFormsClass(L"ReelpackToolBar", CS_OWNDC), win::Widen(args.caption).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The tool bar cannot be created.");
  Attach(window, args.parent);
  buttonHeight_ = args.buttonHeight;
}

HDC ToolBar::Canvas() const { return GetDC(hwnd); }

bool ToolBar::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_ERASEBKGND) return false;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
  result = 1;
  return true;
}

}  // namespace forms
