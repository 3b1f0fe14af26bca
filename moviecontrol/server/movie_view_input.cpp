// Mouse and keyboard input of the control's window, handed to the movie.
//
// Pointer positions become stage coordinates through the same fit, letterbox and zoom the
// picture is drawn with. Key codes are the window's virtual-key codes, which are the codes
// movies know (Key.getCode); the character a key types is the WM_CHAR that the message
// loop's translation posted just before the key's WM_KEYDOWN arrives. The window takes the
// keyboard focus on a press, and keeps every key, Tab and arrows included, while it has it.
//
// The control has no context menu of its own. It swallows the right-button release so that
// no WM_CONTEXTMENU is raised on it either: hosts show their own menu on the press, and must
// never see a second one on the release.
#include <windows.h>
// needs the types windows.h declares
#include <windowsx.h>

#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/movie_view.h"

namespace moviecontrol {
namespace {

// Lines the wheel scrolls per notch, as the user set it (3 unless changed).
int WheelLines(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  if (lines == WHEEL_PAGESCROLL) lines = 3;
  return delta * int(lines) / WHEEL_DELTA;
}

}  // namespace

bool MovieView::HandleInput(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_RBUTTONUP) return true;
  if (msg == moviecontrol::TakesPressMessage()) {
    result = TakesPress(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    return true;
  }
  switch (msg) {
    case WM_GETDLGCODE:
      result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
      return true;
    case WM_SETCURSOR:
      result = TRUE;
      return SetMovieCursor(lp);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return HandleKey(msg, wp);
  }
  return HandleMouse(msg, wp, lp);
}

bool MovieView::HandleMouse(UINT msg, WPARAM wp, LPARAM lp) {
  if (!player_) return false;
  float x = 0, y = 0;
  switch (msg) {
    case WM_MOUSEMOVE:
      StagePoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), &x, &y);
      player_->mouseMove(x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(hwnd_);
      SetCapture(hwnd_);
      StagePoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), &x, &y);
      player_->mouseMove(x, y);
      player_->mouseDown(x, y);
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd_) ReleaseCapture();
      StagePoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), &x, &y);
      player_->mouseUp(x, y);
      break;
    case WM_MOUSEWHEEL: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};  // the wheel reports screen coordinates
      ScreenToClient(hwnd_, &p);
      StagePoint(p.x, p.y, &x, &y);
      player_->mouseWheel(x, y, WheelLines(GET_WHEEL_DELTA_WPARAM(wp)));
      break;
    }
    default:
      return false;
  }
  AfterInput();
  return true;
}

bool MovieView::HandleKey(UINT msg, WPARAM wp) {
  if (!player_) return false;
  uint32_t typed = 0;
  MSG next;
  if (msg == WM_KEYDOWN && PeekMessageW(&next, hwnd_, WM_CHAR, WM_CHAR, PM_REMOVE)) typed = uint32_t(next.wParam);
  if (msg == WM_KEYDOWN)
    player_->keyDown(int(wp), typed);
  else
    player_->keyUp(int(wp), 0);
  AfterInput();
  return true;
}

void MovieView::StagePoint(int x, int y, float* stageX, float* stageY) const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  player_->canvasToStage(client.right, client.bottom, view_, float(x), float(y), stageX, stageY);
}

bool MovieView::TakesPress(int x, int y) const {
  if (!player_) return false;
  float sx = 0, sy = 0;
  StagePoint(x, y, &sx, &sy);
  return player_->interactiveAt(sx, sy);
}

// The movie's own cursor over its buttons and text; the window class's arrow elsewhere.
bool MovieView::SetMovieCursor(LPARAM lp) {
  if (LOWORD(lp) != HTCLIENT || !player_) return false;
  swf::Player::Cursor cursor = player_->cursor();
  if (cursor == swf::Player::Cursor::Arrow) return false;
  const wchar_t* name = cursor == swf::Player::Cursor::Hand ? MAKEINTRESOURCEW(32649)   // IDC_HAND
                                                            : MAKEINTRESOURCEW(32513);  // IDC_IBEAM
  SetCursor(LoadCursorW(nullptr, name));
  return true;
}

void MovieView::AfterInput() {
  PictureChanged();
  UpdateTimer();
}

}  // namespace moviecontrol
