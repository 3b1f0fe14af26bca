#include "moviecontrol/tests/control_harness.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include "testing/fixture_movie.h"
#include "testing/screen_pixels.h"
#include "win/utf16.h"

namespace moviecontrol_test {
namespace {

// The build passes the DLL's path on the build machine; Wine sees that file system as Z:.
std::string BuiltControlPath() {
  std::string path = "Z:" + std::string(REELPACK_FLASH_OCX);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

int g_contextMenus = 0;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CONTEXTMENU) ++g_contextMenus;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

struct Session {
  testing_support::TempDir scratch;
  HMODULE library = nullptr;
  HWND parent = nullptr;
};
Session* g_session = nullptr;

class ControlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    g_session = new Session;
    std::string copy = g_session->scratch.File("flash.ocx");
    ASSERT_TRUE(CopyFileW(win::Widen(BuiltControlPath()).c_str(), win::Widen(copy).c_str(), FALSE))
        << "cannot copy " << BuiltControlPath();
    g_session->library = LoadLibraryW(win::Widen(copy).c_str());
    ASSERT_NE(g_session->library, nullptr);
    ASSERT_EQ(RegisterControl(), S_OK);

    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MovieControlTestParent";
    RegisterClassW(&wc);
    g_session->parent = CreateWindowExW(0, wc.lpszClassName, L"movie control test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                        0, 640, 480, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(g_session->parent, nullptr);
  }

  void TearDown() override {
    if (!g_session) return;
    EXPECT_EQ(UnregisterControl(), S_OK);
    DestroyWindow(g_session->parent);
    FreeLibrary(g_session->library);
    CoUninitialize();  // unloads the control, so the scratch folder can go
    delete g_session;
    g_session = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ControlEnvironment);

}  // namespace

const testing_support::TempDir& Scratch() { return g_session->scratch; }
HMODULE ControlLibrary() { return g_session->library; }
HRESULT RegisterControl() { return testing_windows::CallControlEntry(ControlLibrary(), "DllRegisterServer"); }
HRESULT UnregisterControl() { return testing_windows::CallControlEntry(ControlLibrary(), "DllUnregisterServer"); }
HWND ParentWindow() { return g_session->parent; }
int ContextMenuRequests() { return g_contextMenus; }

Pixels PaintToPixels(moviecontrol::TShockwaveFlash& control, int width, int height, int x, int y) {
  return testing_windows::CapturePixels(
      width, height, [&](HDC dc) { control.PaintTo(dc, x, y); }, false);
}

std::vector<uint8_t> FixtureMovie(int frames) { return testing_windows::TriangleMovie(frames, 200, 100, 0); }

std::string WriteScratchFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = Scratch().File(name);
  testing_support::WriteFileBytes(path, bytes);
  return path;
}

}  // namespace moviecontrol_test
