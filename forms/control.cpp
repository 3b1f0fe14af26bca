#include "forms/control.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/popup_menu.h"

namespace forms {
namespace {

constexpr wchar_t kObjectProp[] = L"forms.Control";

}  // namespace

Control::~Control() {
  if (parent) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Control* child : children) child->parent = nullptr;
  if (hwnd) {
    RemovePropW(hwnd, kObjectProp);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
}

Control* Control::FromHandle(HWND h) { return h ? static_cast<Control*>(GetPropW(h, kObjectProp)) : nullptr; }

void Control::Attach(HWND window, Control* parentControl) {
  hwnd = window;
  SetPropW(hwnd, kObjectProp, this);
  parent = parentControl;
  if (parent) parent->children.push_back(this);
}

Bounds Control::GetBounds() const {
  RECT r;
  GetWindowRect(hwnd, &r);
  POINT origin{r.left, r.top};
  if (parent) ScreenToClient(parent->hwnd, &origin);
  return {origin.x, origin.y, r.right - r.left, r.bottom - r.top};
}

void Control::SetBounds(const Bounds& b) {
  SetWindowPos(hwnd, nullptr, b.x, b.y, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (align != Align::None && parent) parent->Realign();
}

void Control::SetLeft(int x) {
  Bounds b = GetBounds();
  b.x = x;
  SetBounds(b);
}

void Control::SetTop(int y) {
  Bounds b = GetBounds();
  b.y = y;
  SetBounds(b);
}

void Control::SetWidth(int w) {
  Bounds b = GetBounds();
  b.width = w;
  SetBounds(b);
}

void Control::SetHeight(int h) {
  Bounds b = GetBounds();
  b.height = h;
  SetBounds(b);
}

RECT Control::AlignArea() const {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

void Control::Realign() {
  RECT area = AlignArea();
  StackAligned(Align::Top, area);
  StackAligned(Align::Left, area);
  for (Control* child : children)
    if (child->align == Align::Client) PlaceAligned(*child, area);
}

void Control::StackAligned(Align side, RECT& area) {
  std::vector<Control*> stacked;
  for (Control* child : children)
    if (child->align == side) stacked.push_back(child);
  auto position = [side](Control* c) {
    Bounds b = c->GetBounds();
    return side == Align::Top ? b.y : b.x;
  };
  std::stable_sort(stacked.begin(), stacked.end(), [&](Control* a, Control* b) { return position(a) < position(b); });
  for (Control* child : stacked) {
    Bounds b = child->GetBounds();
    RECT r = area;
    if (side == Align::Top) {
      r.bottom = std::min(area.bottom, area.top + b.height);
      area.top = r.bottom;
    } else {
      r.right = std::min(area.right, area.left + b.width);
      area.left = r.right;
    }
    PlaceAligned(*child, r);
  }
}

void Control::PlaceAligned(Control& child, const RECT& area) {
  SetWindowPos(child.hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  child.Realign();
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Control* self = Control::FromHandle(hwnd);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  bool handled = false;
  switch (msg) {
    case WM_COMMAND:
      if (Control* child = Control::FromHandle(reinterpret_cast<HWND>(lp))) {
        App().Call([&] { child->OnCommand(HIWORD(wp)); });
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (Control* child = Control::FromHandle(header->hwndFrom)) {
        bool done = false;
        App().Call([&] { done = child->OnNotify(*header, result); });
        if (done) return result;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (Control* child = Control::FromHandle(reinterpret_cast<HWND>(lp))) {
        if (HBRUSH brush = child->OnColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_INITMENUPOPUP:
      PopupMenu::SubmenuOpening(reinterpret_cast<HMENU>(wp));
      return 0;
    case WM_SIZE:
      self->Realign();
      break;
  }
  App().Call([&] { handled = self->OnMessage(msg, wp, lp, result); });
  return handled ? result : DefWindowProcW(hwnd, msg, wp, lp);
}

const wchar_t* RegisterFormsClass(const wchar_t* name, UINT style) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (GetClassInfoExW(instance, name, &wc)) return name;
  wc.style = style;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
  return name;
}

}  // namespace forms
