#include "forms/panel.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void Panel::Create(const CreateArgs& args) {
  caption_ = win::Widen(args.caption);
  bevel_ = args.bevelWidth;
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, RegisterFormsClass(L"ReelpackPanel"), caption_.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The panel cannot be created.");
  Attach(window, args.parent);
  align = args.align;
  if (align != Align::None) parent->Realign();
}

RECT Panel::AlignArea() const {
  RECT r = Control::AlignArea();
  InflateRect(&r, -bevel_, -bevel_);
  return r;
}

void Panel::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Two pixels of bevel: a lowered outer edge around the raised inner one.
  DrawEdge(dc, &r, bevel_ >= 2 ? BDR_SUNKENOUTER | BDR_RAISEDINNER : BDR_RAISEDINNER, BF_RECT);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, caption_.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

bool Panel::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_ERASEBKGND) {
    result = 1;
    return true;
  }
  if (msg == WM_PRINTCLIENT) {
    Paint(reinterpret_cast<HDC>(wp));
    return true;
  }
  if (msg != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Paint(dc);
  EndPaint(hwnd, &ps);
  return true;
}

}  // namespace forms
