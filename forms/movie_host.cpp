#include "forms/movie_host.h"

#include <commctrl.h>
#include <windowsx.h>

#include "forms/application.h"

namespace forms {
namespace {

constexpr UINT_PTR kSubclassId = 0x4D48;  // "MH"

// Whether the movie takes a press at `lp` (client coordinates): its buttons and text fields
// get the mouse; everywhere else the host's own cursor and drag apply.
bool MovieTakesPress(HWND control, LPARAM lp) {
  return SendMessageW(control, moviecontrol::TakesPressMessage(), 0, lp) != 0;
}

LPARAM CursorPoint(HWND control) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(control, &p);
  return MAKELPARAM(p.x, p.y);
}

}  // namespace

MovieHost::~MovieHost() {
  if (!hwnd) return;
  RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
  RemovePropW(hwnd, L"forms.Control");
  hwnd = nullptr;  // the control destroys its own window when released
}

void MovieHost::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  flash_ = std::make_unique<moviecontrol::TShockwaveFlash>(
      args.parent->hwnd, moviecontrol::ControlBounds{b.x, b.y, b.width, b.height}, args.converterSettings);
  Attach(flash_->Handle(), args.parent);
  cursor_ = LoadCursorW(nullptr, args.cursor);
  dragMode_ = args.dragMode;
  SetWindowSubclass(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  align = args.align;
  if (align != Align::None) parent->Realign();
}

LRESULT CALLBACK MovieHost::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  LRESULT result = 0;
  if (reinterpret_cast<MovieHost*>(self)->Intercept(msg, wp, lp, result)) return result;
  return DefSubclassProc(hwnd, msg, wp, lp);
}

bool MovieHost::Intercept(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SETCURSOR:
      if (LOWORD(lp) != HTCLIENT || MovieTakesPress(hwnd, CursorPoint(hwnd))) return false;
      SetCursor(cursor_);
      result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (dragMode_ != DragMode::Automatic || MovieTakesPress(hwnd, lp)) return false;
      dragging_ = true;
      SetCapture(hwnd);
      RaiseDragOver(lp, DragState::Enter);
      return true;
    case WM_MOUSEMOVE:
      if (!dragging_) return false;
      RaiseDragOver(lp, DragState::Move);
      return true;
    case WM_LBUTTONUP:
      if (!dragging_) return false;
      dragging_ = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return true;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return false;
  }
  return false;
}

void MovieHost::RaiseDragOver(LPARAM lp, DragState state) {
  if (!onDragOver) return;
  bool accept = false;
  App().Call([&] { onDragOver(*this, *this, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), state, accept); });
}

}  // namespace forms
