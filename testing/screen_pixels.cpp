#include "testing/screen_pixels.h"

namespace testing_windows {

Pixels CapturePixels(int width, int height, const std::function<void(HDC)>& draw, bool opaque) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!bitmap || !dc) {
    ADD_FAILURE() << "no bitmap to capture into";
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return {};
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  Pixels pixels(p, p + size_t(width) * height);
  if (opaque)
    for (uint32_t& px : pixels) px |= 0xFF000000;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return pixels;
}

Pixels ScreenPixels(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  return CapturePixels(w, h, [&](HDC dc) {
    HDC screen = GetDC(nullptr);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
  });
}

Pixels PrintedPixels(HWND window, int width, int height) {
  return CapturePixels(width, height, [&](HDC dc) {
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  });
}

::testing::AssertionResult ScreenShows(const RECT& area, const Pixels& expected, int ms) {
  size_t differing = expected.size();
  for (DWORD start = GetTickCount();; Sleep(100)) {
    differing = DifferentPixels(ScreenPixels(area), expected, 2);
    if (differing <= expected.size() / 1000) return ::testing::AssertionSuccess();
    if (GetTickCount() - start >= DWORD(ms)) break;
  }
  return ::testing::AssertionFailure() << differing << " of " << expected.size()
                                       << " pixels differ from the expected picture";
}

}  // namespace testing_windows
