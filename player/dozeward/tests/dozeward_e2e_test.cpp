// The screen saver end to end: ".scr" files made from the built template by the converter's
// builder in a scratch folder, started as the system starts them, read back from the screen
// and ended with real input (SendInput). Every process started here is ended by its handle
// on every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "converter/work/builder.h"
#include "player/tests/player_harness.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "win/utf16.h"

namespace player_test {
namespace {

constexpr wchar_t kFormClass[] = L"ReelpackForm";
constexpr wchar_t kBoxClass[] = L"#32770";

// A started screen saver, terminated when the test is done with it unless it has ended.
using Saver = testing_windows::ChildProcess;

void Send(INPUT input) { SendInput(1, &input, sizeof(input)); }

void MouseTo(POINT p) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = LONG(p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = LONG(p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(in);
  Sleep(50);
}

void Key(WORD vk) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  Send(in);
  in.ki.dwFlags = KEYEVENTF_KEYUP;
  Send(in);
  Sleep(100);
}

RECT VirtualScreen() {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Retries `check` until it holds or `ms` pass: the screen lags the window by a frame or two.
bool Eventually(const std::function<bool()>& check, int ms = 5000) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < DWORD(ms); Sleep(100))
    if (check()) return true;
  return check();
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// A point of the 200 x 100 fixture movie where the screen shows it whole, centred.
POINT OnScreen(const RECT& screen, double x, double y) {
  double w = screen.right - screen.left, h = screen.bottom - screen.top;
  double scale = std::min(w / 200, h / 100);
  return {LONG(screen.left + (w - 200 * scale) / 2 + x * scale), LONG(screen.top + (h - 100 * scale) / 2 + y * scale)};
}

uint32_t PixelAt(POINT p) { return ScreenPixels({p.x, p.y, p.x + 1, p.y + 1}).at(0); }

constexpr uint32_t kTriangle = 0xFF20C040;

// The screen saver's files in the user's temporary folder.
std::vector<std::string> SaverTempFiles() {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((std::wstring(folder) + L"dzw*.tmp").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(win::Narrow(found.cFileName));
  while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

class SaverRun : public ::testing::Test {
 protected:
  // The screen saver the converter builds from `movie` (the template alone when empty),
  // as it lies beside the movie.
  std::string ScreenSaver(const std::string& name, const Bytes& movie) {
    std::string path = dir_.File(name);
    if (movie.empty()) {
      EXPECT_TRUE(MakeProjector(DistFile("dozeward.exe"), path, movie));
      return path;
    }
    std::string moviePath = path.substr(0, path.rfind('.')) + ".swf";
    EXPECT_TRUE(testing_support::WriteFileBytes(moviePath, movie));
    work::BuildContext context;
    context.templateFolder = DistFile("");
    context.windowsDir = windows_.Path();
    context.dialogs = &Boxes();
    EXPECT_TRUE(work::MakeScreenSaver(moviePath, context));
    return path;
  }

  testing_support::TempDir dir_, windows_;
};

TEST_F(SaverRun, RunsItsMovieOverTheWholeScreenAndEndsOnAKey) {
  Saver saver(ScreenSaver("waves.scr", FixtureMovie(1, 200, 100)), L"/s");
  ASSERT_TRUE(saver.Started());
  HWND form = saver.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  RECT shown, screen = VirtualScreen();
  GetWindowRect(form, &shown);
  EXPECT_TRUE(EqualRect(&shown, &screen));
  EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(testing_support::FileExists(dir_.File("waves.QXM")));
  // Background at two places, the triangle inside its three corners (0,90), (30,10), (65,85).
  const std::pair<POINT, uint32_t> samples[] = {{OnScreen(screen, 150, 50), kBackground},
                                                {OnScreen(screen, 190, 8), kBackground},
                                                {OnScreen(screen, 32, 62), kTriangle},
                                                {OnScreen(screen, 20, 80), kTriangle}};
  for (const auto& [at, colour] : samples) {
    EXPECT_TRUE(Eventually([&] { return Near(PixelAt(at), colour, 8); }))
        << "at " << at.x << "," << at.y << ": " << std::hex << PixelAt(at) << " for " << colour;
  }
  Key(VK_SPACE);
  EXPECT_EQ(saver.WaitForExit(5000), 0);
}

TEST_F(SaverRun, TemplateAloneShowsBlackAndEndsWhenTheMouseTravels) {
  RECT screen = VirtualScreen();
  POINT start{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
  MouseTo(start);
  Saver saver(ScreenSaver("dozeward.scr", {}), L"/s");
  HWND form = saver.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(testing_support::FileExists(dir_.File("dozeward.QXM")));
  // The bare display is black too, so the screen is read once the window has had time to
  // paint whatever it would.
  Sleep(1000);
  Pixels shown = ScreenPixels({start.x - 20, start.y - 20, start.x + 20, start.y + 20});
  EXPECT_EQ(DifferentPixels(shown, Pixels(shown.size(), 0xFF000000), 0), 0u);
  MouseTo({start.x + 2, start.y + 1});
  Sleep(300);
  EXPECT_EQ(saver.WaitForExit(0), -1) << "a drift of two pixels ended it";
  MouseTo({start.x + 60, start.y + 40});
  EXPECT_EQ(saver.WaitForExit(5000), 0);
}

// Where the system keeps screen savers, a program without elevation can't create files. Wine
// run as root ignores a read-only folder, so the old temporary name beside the saver is made
// uncreatable by a folder of that name.
TEST_F(SaverRun, FromAFolderItCannotWriteItShowsItsMovieAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(CreateDirectoryW(win::Widen(dir_.File("waves.QXM")).c_str(), nullptr));
  std::vector<std::string> before = SaverTempFiles();
  Bytes movie = FixtureMovie(1, 200, 100);
  std::string scr = ScreenSaver("waves.scr", movie);
  ASSERT_TRUE(testing_support::FileExists(windows_.File("waves.scr"))) << "no copy in the Windows directory";
  RECT screen = VirtualScreen();
  POINT start{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
  MouseTo(start);
  Saver saver(scr, L"/s");
  HWND form = saver.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  Pixels expected = EngineFrame(movie, 0, screen.right - screen.left, screen.bottom - screen.top);
  EXPECT_TRUE(ScreenShows(screen, expected));
  EXPECT_EQ(SaverTempFiles(), before);
  MouseTo({start.x + 60, start.y + 40});
  EXPECT_EQ(saver.WaitForExit(5000), 0);
  EXPECT_EQ(SaverTempFiles(), before);
}

TEST_F(SaverRun, APayloadThatIsNotAMovieShowsBlackWithoutABoxAndEndsOnAKey) {
  std::vector<std::string> before = SaverTempFiles();
  Saver saver(ScreenSaver("broken.scr", Bytes(5000, 0x5A)), L"/s");
  HWND form = saver.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  Sleep(1000);
  EXPECT_EQ(saver.FindWindowOf(kBoxClass), nullptr);
  RECT screen = VirtualScreen();
  POINT c{(screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2};
  Pixels shown = ScreenPixels({c.x - 20, c.y - 20, c.x + 20, c.y + 20});
  EXPECT_EQ(DifferentPixels(shown, Pixels(shown.size(), 0xFF000000), 0), 0u);
  EXPECT_EQ(SaverTempFiles(), before);
  Key(VK_SPACE);
  EXPECT_EQ(saver.WaitForExit(5000), 0);
}

LRESULT CALLBACK PreviewParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// The display settings' preview: a window of ours stands in for the dialog's little screen.
// Wine does not put a child window of another process on the screen, so the picture is
// checked in process; here the saver's child, its place and its lifetime.
TEST_F(SaverRun, PreviewPlacesItsWindowInsideTheGivenOneAndEndsWithIt) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PreviewParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SaverPreviewParent";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, L"preview", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100,
                                240, 120, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(parent, nullptr);
  Saver preview(ScreenSaver("waves.scr", FixtureMovie(1, 200, 100)),
                L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(parent)));
  ASSERT_TRUE(preview.Started());
  HWND child = nullptr;
  EXPECT_TRUE(Eventually([&] {
    PumpMessages(50);
    child = FindWindowExW(parent, nullptr, nullptr, nullptr);
    return child != nullptr;
  })) << "no preview inside the window";
  if (child) {
    DWORD pid = 0;
    GetWindowThreadProcessId(child, &pid);
    EXPECT_EQ(pid, preview.Pid());
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 340);
    EXPECT_EQ(r.bottom, 220);
    EXPECT_FALSE(IsWindowEnabled(child)) << "the preview takes input";
    EXPECT_TRUE(Eventually([&] {
      HWND control = FindWindowExW(child, nullptr, nullptr, nullptr);
      return control && IsWindowVisible(control);
    })) << "no movie shown in the preview";
  }
  EXPECT_EQ(preview.FindWindowOf(kFormClass), nullptr) << "the preview opened a window of its own";
  DestroyWindow(parent);
  EXPECT_EQ(preview.WaitForExit(5000), 0);
}

TEST_F(SaverRun, APreviewForNoWindowEndsAtOnceAndSettingsShowOneBox) {
  std::string scr = ScreenSaver("waves.scr", FixtureMovie(1));
  Saver preview(scr, L"/p 12345");
  EXPECT_EQ(preview.WaitForExit(10000), 0);
  // The system runs a screen saver without arguments for its settings.
  for (const wchar_t* arguments : {L"/c", L""}) {
    Saver settings(scr, arguments);
    HWND box = settings.WaitForWindow(kBoxClass);
    ASSERT_NE(box, nullptr) << testing::PrintToString(std::wstring(arguments));
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    EXPECT_EQ(win::Narrow(caption), "Glintplay 1.0");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(settings.WaitForExit(5000), 0);
  }
}

}  // namespace
}  // namespace player_test
