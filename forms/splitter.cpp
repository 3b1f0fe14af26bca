#include "forms/splitter.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

namespace forms {

void Splitter::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(0, RegisterFormsClass(L"ReelpackSplitter"), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                b.x, b.y, b.width, b.height, args.parent->hwnd, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  if (!window) throw std::runtime_error("The splitter cannot be created.");
  Attach(window, args.parent);
  color_ = args.color;
  minSize_ = args.minSize;
  cursor_ = LoadCursorW(nullptr, args.align == Align::Top ? IDC_SIZENS : IDC_SIZEWE);
  align = args.align;
  parent->Realign();
}

// The control aligned to the same side that lies just before the bar.
Control* Splitter::Resized() const {
  Bounds mine = GetBounds();
  Control* best = nullptr;
  int bestEdge = -1;
  for (Control* sibling : parent->children) {
    if (sibling == this || sibling->align != align) continue;
    Bounds b = sibling->GetBounds();
    int edge = align == Align::Top ? b.y + b.height : b.x + b.width;
    int myStart = align == Align::Top ? mine.y : mine.x;
    if (edge <= myStart && edge > bestEdge) {
      best = sibling;
      bestEdge = edge;
    }
  }
  return best;
}

void Splitter::DragTo(POINT p) {
  Control* target = Resized();
  if (!target) return;
  int delta = align == Align::Top ? p.y - start_.y : p.x - start_.x;
  int size = std::max(minSize_, startSize_ + delta);
  if (align == Align::Top)
    target->SetHeight(size);
  else
    target->SetWidth(size);
  parent->Realign();
}

bool Splitter::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH brush = CreateSolidBrush(color_);
      FillRect(reinterpret_cast<HDC>(wp), &r, brush);
      DeleteObject(brush);
      result = 1;
      return true;
    }
    case WM_SETCURSOR:
      SetCursor(cursor_);
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN: {
      Control* target = Resized();
      if (!target) return false;
      Bounds b = target->GetBounds();
      startSize_ = align == Align::Top ? b.height : b.width;
      start_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      MapWindowPoints(hwnd, parent->hwnd, &start_, 1);
      dragging_ = true;
      SetCapture(hwnd);
      return true;
    }
    case WM_MOUSEMOVE: {
      if (!dragging_) return false;
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      MapWindowPoints(hwnd, parent->hwnd, &p, 1);
      DragTo(p);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (!dragging_) return false;
      dragging_ = false;
      if (msg == WM_LBUTTONUP) ReleaseCapture();
      return true;
  }
  return false;
}

}  // namespace forms
