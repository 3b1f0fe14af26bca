#include "player/dozeward/saver_frm.h"

#include <cstdlib>

#include "forms/application.h"
#include "forms/dialogs.h"
#include "player/dozeward/movie_file.h"
#include "player/res/resource.h"

namespace dozeward {

using forms::App;

TSaverFrm::TSaverFrm(const std::string& exePath, const RECT& screen) : exePath_(exePath) {
  onCreate = [this] { FormCreate(); };
  onShow = [this] { FormShow(); };
  Form::CreateArgs args;
  args.caption = kTitle;
  args.border = forms::BorderStyle::None;
  args.left = screen.left;
  args.top = screen.top;
  args.clientWidth = screen.right - screen.left;
  args.clientHeight = screen.bottom - screen.top;
  args.iconResource = IDI_GLINTPLAY;
  Create(args, [this, &args] {
    forms::MovieHost::CreateArgs movie;
    movie.parent = this;
    movie.bounds = {0, 0, args.clientWidth, args.clientHeight};
    movie.align = forms::Align::Client;
    movie.cursor = nullptr;  // no cursor over the movie
    ShockwaveFlash.Create(movie);
    activeControl = ShockwaveFlash.hwnd;
  });
}

void TSaverFrm::FormCreate() {
  App().SetOnMessage([this](MSG& msg, bool& handled) { AppMessage(msg, handled); });
  SetStayOnTop(true);
  // The control fills the window and the movie is letterboxed in it. The control shows white
  // without a movie; the window's own black shows instead.
  hasMovie_ = LoadAppendedMovie(ShockwaveFlash.Flash(), exePath_);
  if (!hasMovie_) ShowWindow(ShockwaveFlash.hwnd, SW_HIDE);
}

void TSaverFrm::FormShow() {
  if (cursorHidden_) return;
  cursorHidden_ = true;
  ShowCursor(FALSE);
}

void TSaverFrm::AppMessage(MSG& msg, bool& handled) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      break;
    case WM_MOUSEMOVE:
      // The system sends a move when the window appears under a still mouse: only distance
      // from the first position seen counts.
      if (!firstMouse_) {
        firstMouse_ = msg.pt;
        return;
      }
      if (abs(msg.pt.x - firstMouse_->x) <= kMouseSlack && abs(msg.pt.y - firstMouse_->y) <= kMouseSlack) return;
      break;
    default:
      return;
  }
  handled = true;
  Close();
}

bool TSaverFrm::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    result = 1;
    return true;
  }
  // Another program taking the foreground ends the saver, as the user's return would; the
  // first activation is the saver's own.
  if (msg == WM_ACTIVATEAPP) {
    if (wp) activated_ = true;
    if (!wp && activated_) Close();
  }
  if (msg == WM_SETCURSOR) {
    SetCursor(nullptr);
    result = TRUE;
    return true;
  }
  return Form::OnMessage(msg, wp, lp, result);
}

RECT SaverScreen() {
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + width, top + height};
}

std::unique_ptr<TSaverFrm> CreateForm(const std::string& exePath, const RECT& screen) {
  App().SetTitle(kTitle);
  return std::make_unique<TSaverFrm>(exePath, screen);
}

void ShowSettings(HWND owner) {
  App().SetTitle(kTitle);
  forms::Dialogs().Box(owner ? owner : App().Handle(), kNoSettings, kTitle, MB_OK | MB_ICONINFORMATION);
}

}  // namespace dozeward
