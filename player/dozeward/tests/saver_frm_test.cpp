// The saver's window in process: it covers the screen it is given with the movie, shows
// black without one, leaves no temporary file, ends on input but not on a small mouse
// drift, and its settings command shows the one box through the recorder.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "player/dozeward/preview_window.h"
#include "player/dozeward/saver_frm.h"
#include "player/tests/player_harness.h"
#include "win/utf16.h"

namespace player_test {
namespace {

constexpr RECT kScreen{-40, 10, 600, 490};

MSG Input(UINT message, POINT at = {}) {
  MSG msg{};
  msg.message = message;
  msg.pt = at;
  return msg;
}

bool Ends(dozeward::TSaverFrm& form, MSG msg) {
  bool handled = false;
  form.AppMessage(msg, handled);
  return handled;
}

TEST(Dozeward, ABrokenPayloadGivesNoMovieAndNoBox) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("broken.scr"), Bytes(3000, 0x33)));
  Boxes().calls.clear();
  auto form = dozeward::CreateForm(dir.File("broken.scr"), kScreen);
  EXPECT_FALSE(form->HasMovie());
  EXPECT_FALSE(IsWindowVisible(form->ShockwaveFlash.hwnd));
  EXPECT_TRUE(Boxes().calls.empty()) << Boxes().calls.at(0);
}

TEST(Dozeward, CoversTheGivenScreenWithTheMovieAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("waves.scr"), FixtureMovie(3)));
  auto form = dozeward::CreateForm(dir.File("waves.scr"), kScreen);
  EXPECT_TRUE(form->HasMovie());
  EXPECT_EQ(form->ShockwaveFlash.Flash().TotalFrames(), 3);
  EXPECT_EQ(form->ShockwaveFlash.Flash().Scale(), "ShowAll");
  EXPECT_FALSE(testing_support::FileExists(dir.File("waves.QXM")));
  form->Show();
  RECT r;
  GetWindowRect(form->hwnd, &r);
  EXPECT_TRUE(EqualRect(&r, &kScreen)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  forms::Bounds movie = form->ShockwaveFlash.GetBounds();
  EXPECT_EQ(movie.width, 640);
  EXPECT_EQ(movie.height, 480);
  EXPECT_TRUE(form->StayOnTop());
  wchar_t caption[64];
  GetWindowTextW(form->hwnd, caption, 64);
  EXPECT_EQ(win::Narrow(caption), "Glintplay 1.0");
  EXPECT_NE(form->IconHandle(), nullptr);
}

TEST(Dozeward, WithoutAMovieTheScreenIsBlack) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("dozeward.exe"), {}));
  auto form = dozeward::CreateForm(dir.File("dozeward.exe"), kScreen);
  EXPECT_FALSE(form->HasMovie());
  EXPECT_FALSE(IsWindowVisible(form->ShockwaveFlash.hwnd));
  EXPECT_FALSE(testing_support::FileExists(dir.File("dozeward.QXM")));
  form->Show();
  PumpMessages(100);
  Pixels shown = PrintedPixels(form->hwnd, 640, 480);
  EXPECT_EQ(DifferentPixels(shown, Pixels(shown.size(), 0xFF000000), 0), 0u);
}

TEST(Dozeward, KeysButtonsAndMouseTravelEndItButASmallDriftDoesNot) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("waves.scr"), FixtureMovie(1)));
  const MSG ending[] = {Input(WM_KEYDOWN),     Input(WM_SYSKEYDOWN),  Input(WM_LBUTTONDOWN),
                        Input(WM_RBUTTONDOWN), Input(WM_MBUTTONDOWN), Input(WM_XBUTTONDOWN)};
  for (const MSG& msg : ending) {
    auto form = dozeward::CreateForm(dir.File("waves.scr"), kScreen);
    EXPECT_TRUE(Ends(*form, msg)) << "message " << msg.message;
  }
  auto form = dozeward::CreateForm(dir.File("waves.scr"), kScreen);
  form->Show();
  EXPECT_FALSE(Ends(*form, Input(WM_MOUSEMOVE, {300, 200})));
  EXPECT_FALSE(Ends(*form, Input(WM_MOUSEMOVE, {304, 196})));
  EXPECT_FALSE(Ends(*form, Input(WM_KEYUP)));
  EXPECT_TRUE(IsWindowVisible(form->hwnd));
  EXPECT_TRUE(Ends(*form, Input(WM_MOUSEMOVE, {305, 200})));
  EXPECT_FALSE(IsWindowVisible(form->hwnd));
  EXPECT_TRUE(forms::App().Terminated());
  PumpMessages(50);  // takes the quit message the closing main form posted
}

TEST(Dozeward, AnotherProgramBecomingActiveEndsItButNotBeforeItWasActive) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("waves.scr"), FixtureMovie(1)));
  auto form = dozeward::CreateForm(dir.File("waves.scr"), kScreen);
  int closes = 0;
  form->onClose = [&](forms::CloseAction&) { ++closes; };
  LRESULT result = 0;
  form->OnMessage(WM_ACTIVATEAPP, FALSE, 0, result);
  EXPECT_EQ(closes, 0) << "ended before it was ever active";
  form->OnMessage(WM_ACTIVATEAPP, TRUE, 0, result);
  form->OnMessage(WM_ACTIVATEAPP, FALSE, 0, result);
  EXPECT_EQ(closes, 1);
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

// The display settings' little screen, as a window of the test's.
HWND PreviewParent() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"SaverPreviewParent";
  RegisterClassW(&wc);
  return CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"preview", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100,
                         100, 240, 120, nullptr, nullptr, wc.hInstance, nullptr);
}

TEST(DozewardPreview, DrawsTheMovieOverTheParentsClientAreaWithoutTakingInput) {
  testing_support::TempDir dir;
  Bytes movie = FixtureMovie(1, 200, 100);
  ASSERT_TRUE(MakeProjector("", dir.File("waves.scr"), movie));
  HWND parent = PreviewParent();
  ASSERT_NE(parent, nullptr);
  {
    auto preview = dozeward::CreatePreview(parent, dir.File("waves.scr"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->hasMovie);
    EXPECT_EQ(GetParent(preview->window), parent);
    EXPECT_FALSE(IsWindowEnabled(preview->window));
    Pixels expected = EngineFrame(movie, 0, 240, 120);
    size_t differing = 0;
    for (int i = 0; i < 50; ++i) {
      PumpMessages(50);
      differing = DifferentPixels(ScreenPixels({100, 100, 340, 220}), expected, 2);
      if (differing <= expected.size() / 1000) break;
    }
    EXPECT_LE(differing, expected.size() / 1000) << "of " << expected.size() << " pixels";
  }
  DestroyWindow(parent);
  PumpMessages(50);  // takes the quit message the preview's end posted
}

TEST(DozewardPreview, ABrokenPayloadLeavesThePreviewBlack) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("broken.scr"), Bytes(3000, 0x33)));
  HWND parent = PreviewParent();
  {
    auto preview = dozeward::CreatePreview(parent, dir.File("broken.scr"));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->hasMovie);
    PumpMessages(200);
    Pixels shown = ScreenPixels({100, 100, 340, 220});
    EXPECT_EQ(DifferentPixels(shown, Pixels(shown.size(), 0xFF000000), 0), 0u);
  }
  DestroyWindow(parent);
  PumpMessages(50);
}

TEST(Dozeward, SettingsSayThereAreNone) {
  Boxes().calls.clear();
  dozeward::ShowSettings(nullptr);
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0], "box: Glintplay 1.0 | This screen saver has no settings.");
  EXPECT_EQ(Boxes().lastOwner, forms::App().Handle());
}

}  // namespace
}  // namespace player_test
