// End to end: a folder batch builds projectors from the real templates of the build, and
// one of them is started as a real process under Wine and shows its movie on the virtual
// display as the engine renders it. The process is ended by its handle on every path.
#include <gtest/gtest.h>

#include <functional>

#include "converter/work/builder.h"
#include "converter/work/tests/work_harness.h"
#include "testing/child_process.h"
#include "testing/screen_pixels.h"

namespace work_test {
namespace {

// A started program, terminated when the test is done with it unless it has ended.
using Child = testing_windows::ChildProcess;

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
  EXPECT_TRUE(testing_windows::ScreenShows(area, expected));
}

}  // namespace
}  // namespace work_test
