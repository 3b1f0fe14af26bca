#include "forms/drawn_bit_btn.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "win/utf16.h"

namespace forms {
namespace {

constexpr UINT_PTR kSubclassId = 0x4442;  // "DB"
constexpr int kMargin = 3, kSpacing = 2;

}  // namespace

DrawnBitBtn::~DrawnBitBtn() {
  if (hwnd) RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
}

void DrawnBitBtn::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, L"BUTTON", win::Widen(args.caption).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The button cannot be created.");
  Attach(window, args.parent);
  fontSpec_ = args.font;
  font_ = MakeCharsetFont(fontSpec_, bold_);
  iconSize_ = args.iconSize;
  if (args.iconResource)
    picture_.Reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(args.iconResource),
                                                 IMAGE_ICON, iconSize_, iconSize_, LR_DEFAULTCOLOR)));
  SetWindowSubclass(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

std::string DrawnBitBtn::Caption() const {
  wchar_t text[256];
  GetWindowTextW(hwnd, text, 256);
  return win::Narrow(text);
}

void DrawnBitBtn::SetFontColor(COLORREF color) {
  color_ = color;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void DrawnBitBtn::SetBold(bool bold) {
  if (bold_ == bold) return;
  bold_ = bold;
  font_ = MakeCharsetFont(fontSpec_, bold_);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void DrawnBitBtn::OnCommand(WORD notification) {
  if (notification == BN_CLICKED && onClick) onClick();
}

// The face and edge of a push button, then the picture and the caption centred together.
void DrawnBitBtn::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
  bool pushed = (state & BST_PUSHED) != 0;
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  wchar_t text[256];
  int length = GetWindowTextW(hwnd, text, 256);
  HGDIOBJ oldFont = SelectObject(dc, font_.Get());
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  int pictureWidth = picture_.Get() ? iconSize_ + kSpacing : 0;
  int x = std::max<int>(kMargin, (r.right - pictureWidth - extent.cx) / 2) + (pushed ? 1 : 0);
  int dy = pushed ? 1 : 0;
  if (picture_.Get())
    DrawIconEx(dc, x, (r.bottom - iconSize_) / 2 + dy, picture_.Get(), iconSize_, iconSize_, 0, nullptr, DI_NORMAL);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color_);
  RECT textRect{x + pictureWidth, dy, r.right, r.bottom + dy};
  DrawTextW(dc, text, length, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  if (GetFocus() == hwnd) {
    RECT focus = r;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

LRESULT CALLBACK DrawnBitBtn::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<DrawnBitBtn*>(data);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      self->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      self->Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
  // The system button repaints its face on these without WM_PAINT; paint ours over it.
  if (msg == BM_SETSTATE || msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == BM_SETSTYLE)
    InvalidateRect(hwnd, nullptr, FALSE);
  return result;
}

}  // namespace forms
