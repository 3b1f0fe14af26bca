#include "player/tests/player_harness.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdlib>
#include <memory>

#include "container/payload.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace player_test {
namespace {

using DllEntry = HRESULT(STDAPICALLTYPE*)();

struct Session {
  HMODULE control = nullptr;
  Recorder recorder;
};
Session* g_session = nullptr;

HRESULT CallEntry(HMODULE library, const char* name) {
  auto entry = reinterpret_cast<DllEntry>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return entry ? entry() : E_NOTIMPL;
}

// The control registered from dist/ for the whole run, so the players started by the tests
// find it too.
class PlayerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    g_session = new Session;
    g_session->control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
    ASSERT_NE(g_session->control, nullptr) << "no " << DistFile("flash.ocx");
    ASSERT_EQ(CallEntry(g_session->control, "DllRegisterServer"), S_OK);
    forms::SetDialogs(&g_session->recorder);
  }

  void TearDown() override {
    if (!g_session) return;
    forms::SetDialogs(nullptr);
    EXPECT_EQ(CallEntry(g_session->control, "DllUnregisterServer"), S_OK);
    FreeLibrary(g_session->control);
    OleUninitialize();
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

}  // namespace

void Recorder::ShowMessage(const std::string& text) { calls.push_back("message: " + text); }
void Recorder::ShowError(const std::string& text) { calls.push_back("error: " + text); }

int Recorder::Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  lastOwner = owner;
  calls.push_back("box: " + caption + " | " + text);
  return IDOK;
}

void Recorder::ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                            const std::string& directory, int show) {
  lastOwner = owner;
  calls.push_back("shell: " + verb + " | " + file + " | " + parameters + " | " + directory + " | " +
                  std::to_string(show));
}

void Recorder::AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) {
  lastOwner = owner;
  calls.push_back("about: " + app + " | " + otherText + " | " + (icon ? "icon" : "no icon"));
}

Recorder& Boxes() { return g_session->recorder; }

Bytes FixtureMovie(int frames, int width, int height, size_t padding) {
  swfwriter::Header header;
  header.stage = {0, width * 20, 0, height * 20};
  header.frameRate = 24;
  swfwriter::MovieWriter m(header);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  swfwriter::ShapeBuilder triangle;
  triangle.fill1(triangle.addFill(swfwriter::solidFill({0x20, 0xC0, 0x40, 255})));
  triangle.moveTo(0, 1800).lineTo(600, 200).lineTo(1300, 1700).lineTo(0, 1800);
  m.defineShape(1, triangle.build());
  if (padding) m.rawTag(77, Bytes(padding, 0));  // Metadata: kept, never shown
  for (int f = 0; f < frames; ++f) {
    swfwriter::Place p;
    p.depth = 1;
    if (f == 0)
      p.character = 1;
    else
      p.move = true;
    p.matrix = swf::Matrix::translate(float(f * 400), 0);
    m.placeObject(p);
    m.showFrame();
  }
  return m.finish();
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

// The build passes dist/ on the build machine; Wine sees that file system as Z:.
std::string DistFile(const std::string& name) {
  std::string path = "Z:" + std::string(REELPACK_DIST_DIR) + "/" + name;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

Pixels EngineFrame(const Bytes& movie, int frame, int width, int height) {
  std::string error;
  std::unique_ptr<swf::Player> player = swf::Player::load(movie.data(), movie.size(), &error);
  if (!player) {
    ADD_FAILURE() << "the engine cannot load the movie: " << error;
    return {};
  }
  player->gotoFrame(frame);
  Pixels pixels(size_t(width) * height);
  player->render({pixels.data(), width, height, width}, swf::Quality::High, {});
  return pixels;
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

size_t DifferentPixels(const Pixels& a, const Pixels& b, int tolerance) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > tolerance) {
        ++n;
        break;
      }
    }
  }
  return n;
}

void PumpMessages(int ms) {
  DWORD end = GetTickCount() + DWORD(ms);
  for (int left = ms; left > 0; left = int(end - GetTickCount())) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
  }
}

}  // namespace player_test
