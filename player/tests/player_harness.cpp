#include "player/tests/player_harness.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>

#include "container/payload.h"
#include "testing/fixture_movie.h"
#include "win/utf16.h"

namespace player_test {
namespace {

using testing_windows::CallControlEntry;

struct Session {
  HMODULE control = nullptr;
  Recorder recorder{/*aboutIcon=*/true};
};
Session* g_session = nullptr;

// Nothing is registered for the run: the players carry the control inside them, as on a
// machine where the converter never ran. Tests of the registered path register it.
class PlayerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    g_session = new Session;
    forms::SetDialogs(&g_session->recorder);
  }

  void TearDown() override {
    if (!g_session) return;
    forms::SetDialogs(nullptr);
    if (g_session->control) {
      CallControlEntry(g_session->control, "DllUnregisterServer");
      FreeLibrary(g_session->control);
    }
    OleUninitialize();
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

}  // namespace

Recorder& Boxes() { return g_session->recorder; }

bool RegisterBuiltControl(bool on) {
  if (!g_session->control) g_session->control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
  if (!g_session->control) return false;
  return CallControlEntry(g_session->control, on ? "DllRegisterServer" : "DllUnregisterServer") == S_OK;
}

Bytes FixtureMovie(int frames, int width, int height, size_t padding) {
  return testing_windows::TriangleMovie(frames, width, height, padding);
}

bool MakeProjector(const std::string& templateFile, const std::string& projector, const Bytes& movie) {
  if (templateFile.empty()) {
    // A stand-in executable image ending in zeros, as a linked template does.
    if (!testing_support::WriteFileBytes(projector, Bytes(4096, 0))) return false;
  } else if (!CopyFileW(win::Widen(templateFile).c_str(), win::Widen(projector).c_str(), FALSE)) {
    return false;
  }
  if (movie.empty()) return true;
  std::string moviePath = projector + ".movie";
  if (!testing_support::WriteFileBytes(moviePath, movie)) return false;
  bool ok = container::AppendPayload(moviePath, projector);
  DeleteFileW(win::Widen(moviePath).c_str());
  return ok;
}

Pixels EngineFrame(const Bytes& movie, int frame, int width, int height) {
  return testing_windows::EngineRender(movie, frame, width, height);
}

namespace {

// Runs `draw` into a 32-bit top-down DIB of width x height and returns its pixels.
template <typename Draw>
Pixels CapturePixels(int width, int height, Draw draw) {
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
  for (uint32_t& px : pixels) px |= 0xFF000000;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return pixels;
}

}  // namespace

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

}  // namespace player_test
