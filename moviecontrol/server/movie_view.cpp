#include "moviecontrol/server/movie_view.h"

#include <mmsystem.h>

#include <algorithm>
#include <exception>

#include "moviecontrol/server/module.h"

namespace moviecontrol {
namespace {

constexpr wchar_t kWindowClass[] = L"ReelpackMovieView";
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kCommandsPosted = WM_APP + 1;
constexpr float kMaxZoom = 64;
constexpr uint32_t kNoMovieColour = 0xFFFFFFFF;

bool RegisterWindowClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(ModuleInstance(), kWindowClass, &wc)) return true;
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = ModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0;
}

int64_t Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

int64_t Frequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

}  // namespace

void UnregisterViewClass() { UnregisterClassW(kWindowClass, ModuleInstance()); }

MovieView::~MovieView() {
  StopTimer();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool MovieView::Create(HWND parent, const RECT& bounds, std::string* error) {
  if (hwnd_) {
    *error = "the control already has a window";
    return false;
  }
  if (!RegisterWindowClass(&MovieView::WindowProc)) {
    *error = "its window class could not be registered";
    return false;
  }
  HWND hwnd =
      CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, bounds.left, bounds.top,
                      bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr, ModuleInstance(), this);
  if (!hwnd) {
    hwnd_ = nullptr;
    *error = "its window could not be created";
    return false;
  }
  UpdateTimer();
  return true;
}

bool MovieView::SetBounds(const RECT& r) {
  if (!hwnd_) return false;
  return MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE) != FALSE;
}

void MovieView::Load(std::unique_ptr<swf::Player> player, bool play, bool loop) {
  StopTimer();
  player_ = std::move(player);
  ResetView();
  if (player_) {
    player_->setLoop(loop);
    // A new movie plays by itself; its first frame may have stopped it already, and that
    // stays so.
    if (!play) player_->stop();
  }
  PictureChanged();
  UpdateTimer();
}

void MovieView::Play() {
  if (!player_) return;
  player_->play();
  UpdateTimer();
}

void MovieView::Stop() {
  if (!player_) return;
  player_->stop();
  UpdateTimer();
}

void MovieView::SetLoop(bool on) {
  if (player_) player_->setLoop(on);
}

void MovieView::Back() {
  if (!player_) return;
  player_->prevFrame();
  PictureChanged();
  UpdateTimer();
}

void MovieView::Forward() {
  if (!player_) return;
  player_->nextFrame();
  PictureChanged();
  UpdateTimer();
}

void MovieView::Rewind() {
  if (!player_) return;
  player_->rewind();
  PictureChanged();
  UpdateTimer();
}

void MovieView::GotoFrame(int frame) {
  if (!player_) return;
  player_->stop();
  player_->gotoFrame(frame);
  PictureChanged();
  UpdateTimer();
}

void MovieView::SetQuality(swf::Quality quality) {
  if (quality == quality_) return;
  quality_ = quality;
  PictureChanged();
}

void MovieView::Zoom(int percent) {
  if (percent == 0 || !player_) {
    ResetView();
    PictureChanged();
    return;
  }
  if (view_.zoom <= 1) {
    swf::Rect stage = player_->stage();
    view_.centerX = (stage.xmin + stage.xmax) / 2.f;
    view_.centerY = (stage.ymin + stage.ymax) / 2.f;
  }
  view_.zoom = std::clamp(view_.zoom * float(percent) / 100.f, 1.f, kMaxZoom);
  PictureChanged();
}

void MovieView::PostCommands() {
  if (!hwnd_ || !PostMessageW(hwnd_, kCommandsPosted, 0, 0)) {
    if (onCommandsPosted) onCommandsPosted();
  }
}

// Zoom and centre back to the whole movie; the scale mode stays.
void MovieView::ResetView() {
  bool noScale = view_.noScale;
  view_ = {};
  view_.noScale = noScale;
}

void MovieView::SetNoScale(bool on) {
  if (view_.noScale == on) return;
  view_.noScale = on;
  PictureChanged();
}

void MovieView::PictureChanged() {
  dirty_ = true;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void MovieView::Paint(HDC dc) {
  if (buffer_.Empty()) return;
  if (dirty_) {
    GdiFlush();  // GDI must be done with the bits before the engine writes them
    if (player_)
      player_->render(buffer_.Canvas(), quality_, view_);
    else
      buffer_.Fill(kNoMovieColour);
    dirty_ = false;
  }
  buffer_.Blit(dc);
}

// The timer runs exactly while a movie in a window needs ticks: while it plays, or while its
// scripts and clips go on under a stopped timeline. A movie without either that stops itself
// (at its end, without Loop) stops the timer on the next wake-up.
void MovieView::UpdateTimer() {
  bool wanted = hwnd_ && Animating();
  if (wanted == timerRunning_) return;
  if (!wanted) {
    StopTimer();
    return;
  }
  // One-millisecond timer resolution while playing, so wake-ups land near the due times.
  timeBeginPeriod(1);
  timerRunning_ = true;
  clock_.start(Now(), Frequency(), player_->frameRate());
  ArmTimer();
}

void MovieView::ArmTimer() {
  unsigned ms = std::max(1u, clock_.waitMilliseconds(Now()));
  SetTimer(hwnd_, kFrameTimer, ms, nullptr);
}

void MovieView::StopTimer() {
  if (!timerRunning_) return;
  if (hwnd_) KillTimer(hwnd_, kFrameTimer);
  timeEndPeriod(1);
  timerRunning_ = false;
}

void MovieView::OnFrameTimer() {
  if (!Animating()) {
    UpdateTimer();
    return;
  }
  int frames = clock_.advance(Now());
  for (int i = 0; i < frames; ++i) player_->tick();
  if (frames > 0) PictureChanged();
  if (!Animating()) {
    UpdateTimer();
    return;
  }
  ArmTimer();
}

LRESULT CALLBACK MovieView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* view = static_cast<MovieView*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    view->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<MovieView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!view) return DefWindowProcW(hwnd, msg, wp, lp);
  // Nothing may unwind through the system's dispatch. The engine raises no exceptions, but
  // a frame can run out of memory: the movie then stops where it is.
  try {
    return view->HandleMessage(msg, wp, lp);
  } catch (const std::exception&) {
    view->Stop();
    return 0;
  }
}

LRESULT MovieView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = hwnd_;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole window
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_PRINT:
      if ((lp & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
      if (lp & PRF_CLIENT) Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_SIZE:
      buffer_.Resize(LOWORD(lp), HIWORD(lp));
      PictureChanged();
      return 0;
    case WM_TIMER:
      if (wp != kFrameTimer) break;
      OnFrameTimer();
      return 0;
    case kCommandsPosted:
      if (onCommandsPosted) onCommandsPosted();
      return 0;
    case WM_NCDESTROY:
      // The host destroyed the window (or its parent): the view outlives it without one.
      StopTimer();
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      break;
    default: {
      LRESULT result = 0;
      if (HandleInput(msg, wp, lp, result)) return result;
      break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace moviecontrol
