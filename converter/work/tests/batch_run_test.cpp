// End to end: a folder batch builds projectors from the real templates of the build, and
// one of them is started as a real process under Wine and shows its movie on the virtual
// display as the engine renders it. The process is ended by its handle on every path.
#include <gtest/gtest.h>

#include <functional>

#include "converter/work/builder.h"
#include "converter/work/tests/work_harness.h"
#include "testing/child_process.h"

namespace work_test {
namespace {

// A started program, terminated when the test is done with it unless it has ended.
using Child = testing_windows::ChildProcess;

// The screen's pixels of `r` as 0x00RRGGBB.
Pixels ScreenPixels(const RECT& r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Pixels pixels(size_t(w) * h);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(dc, old);
  GetDIBits(dc, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  for (uint32_t& px : pixels) px &= 0x00FFFFFF;
  return pixels;
}

// The movie's area: the player's client area inside its panel's one-pixel bevel.
RECT MovieArea(HWND form) {
  RECT r;
  GetClientRect(form, &r);
  MapWindowPoints(form, nullptr, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -1, -1);
  return r;
}

TEST(BatchRun, ProjectorsOfABatchRunAndShowTheirMovie) {
  testing_support::TempDir movies;
  Bytes movie = FixtureMovie(1, 200, 150);
  for (const char* name : {"intro.swf", "Outro.SWF"})
    ASSERT_TRUE(testing_support::WriteFileBytes(movies.File(name), movie));
  Boxes().calls.clear();
  work::BuildContext context;
  context.templateFolder = DistFile("");
  context.playerForm = [] { return work::PlayerForm{true, false}; };
  context.windowsDir = movies.Path();
  context.dialogs = &Boxes();
  work::ConvertFolder(movies.Path() + "\\*.SWF", work::BuildTarget::Projector, context);
  EXPECT_TRUE(Boxes().calls.empty());
  ASSERT_TRUE(testing_support::FileExists(movies.File("Outro.exe")));

  Child player(movies.File("intro.exe"));
  ASSERT_TRUE(player.Started());
  HWND form = player.WaitForWindow(L"ReelpackForm");
  ASSERT_NE(form, nullptr) << "the projector shows no window";
  RECT area = MovieArea(form);
  Pixels expected = EngineFrame(movie, 0, area.right - area.left, area.bottom - area.top);
  size_t differing = expected.size();
  for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(100)) {
    differing = DifferentPixels(ScreenPixels(area), expected, 2);
    if (differing <= expected.size() / 1000) break;
  }
  EXPECT_LE(differing, expected.size() / 1000) << differing << " of " << expected.size() << " pixels differ";
}

}  // namespace
}  // namespace work_test
