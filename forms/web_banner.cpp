#include "forms/web_banner.h"

#include <stdexcept>

#include "forms/gdi.h"
#include "win/utf16.h"

namespace forms {

void WebBanner::Create(const CreateArgs& args) {
  title_ = win::Widen(args.title);
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, RegisterFormsClass(L"ReelpackBanner"), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                b.x, b.y, b.width, b.height, args.parent->hwnd, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (!window) throw std::runtime_error("The banner cannot be created.");
  Attach(window, args.parent);
  align = args.align;
  if (align != Align::None) parent->Realign();
}

void WebBanner::Navigate(const std::string& address) {
  address_ = address;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A dark band with a lighter stripe, the title large at the left and the address below it.
void WebBanner::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  Brush band(CreateSolidBrush(RGB(0x1d, 0x3f, 0x8a)));
  FillRect(dc, &r, band.Get());
  RECT stripe{r.left, r.bottom - r.bottom / 5, r.right, r.bottom};
  Brush accent(CreateSolidBrush(RGB(0xe8, 0x56, 0x2a)));
  FillRect(dc, &stripe, accent.Get());
  SetBkMode(dc, TRANSPARENT);
  Font big = MakeFont({L"Arial", 40, true});
  Font small = MakeFont({L"Arial", 16});
  HGDIOBJ old = SelectObject(dc, big.Get());
  SetTextColor(dc, RGB(0xf2, 0xf4, 0xf8));
  RECT title{24, 8, r.right - 24, stripe.top};
  DrawTextW(dc, title_.c_str(), -1, &title, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, small.Get());
  std::wstring address = win::Widen(address_);
  RECT line{24, 8, r.right - 24, stripe.top - 4};
  DrawTextW(dc, address.c_str(), -1, &line, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

bool WebBanner::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wp));
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return true;
    }
  }
  return false;
}

}  // namespace forms
