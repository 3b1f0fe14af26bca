#include "player/dozeward/preview_window.h"

#include "player/dozeward/movie_file.h"

namespace dozeward {
namespace {

constexpr wchar_t kPreviewClass[] = L"DozewardPreview";
// The parent lives in another process, whose end may not reach us as a message: it is
// also looked for at this interval.
constexpr UINT kParentCheckMs = 250;

LRESULT CALLBACK PreviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return 1;
    }
    case WM_TIMER:
      if (!IsWindow(GetParent(hwnd))) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

HWND CreatePreviewWindow(HWND parent, const RECT& area) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PreviewProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kPreviewClass;
  RegisterClassW(&wc);
  // Disabled: clicks and keys stay with the settings dialog.
  return CreateWindowExW(0, kPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPCHILDREN, 0, 0,
                         area.right, area.bottom, parent, nullptr, wc.hInstance, nullptr);
}

}  // namespace

Preview::~Preview() {
  control.reset();
  if (IsWindow(window)) DestroyWindow(window);
}

std::unique_ptr<Preview> CreatePreview(HWND parent, const std::string& exePath) {
  RECT area;
  GetClientRect(parent, &area);
  auto preview = std::make_unique<Preview>();
  preview->window = CreatePreviewWindow(parent, area);
  if (!preview->window) return nullptr;
  try {
    preview->control = std::make_unique<moviecontrol::TShockwaveFlash>(
        preview->window, moviecontrol::ControlBounds{0, 0, int(area.right), int(area.bottom)});
    EnableWindow(preview->control->Handle(), FALSE);
    preview->hasMovie = LoadAppendedMovie(*preview->control, exePath);
    if (!preview->hasMovie) ShowWindow(preview->control->Handle(), SW_HIDE);
  } catch (const moviecontrol::ControlError& e) {
    OutputDebugStringA(("Screen saver preview: " + std::string(e.what()) + "\n").c_str());
  }
  return preview;
}

int RunPreview(HWND parent, const std::string& exePath) {
  if (!parent || !IsWindow(parent)) return 0;
  std::unique_ptr<Preview> preview = CreatePreview(parent, exePath);
  if (!preview) return 0;
  SetTimer(preview->window, 1, kParentCheckMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace dozeward
