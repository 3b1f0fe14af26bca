// The basic player in process: its window for a projector in a scratch folder, its menu and
// its two commands, with the recorder in place of the system About box.
#include <gtest/gtest.h>

#include "forms/application.h"
#include "player/flash/flash_frm.h"
#include "player/tests/player_harness.h"
#include "win/utf16.h"

namespace player_test {
namespace {

// The client area shrinks from its design size (552 x 293) to the movie control's bounds (550 x
// 291), and Position::Designed keeps the window at its designed left and top.
TEST(FlashPlayer, OpensAtItsDesignedPlaceFittedToTheMovie) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("clip.exe"), FixtureMovie(3)));
  auto form = flashplayer::CreateForm(dir.File("clip.exe"));
  EXPECT_EQ(form->ClientWidth(), 550);
  EXPECT_EQ(form->ClientHeight(), 291);
  EXPECT_EQ(form->ShockwaveFlash.Flash().TotalFrames(), 3);
  EXPECT_FALSE(testing_support::FileExists(dir.File("clip.QXM")));
  form->Show();
  RECT r;
  GetWindowRect(form->hwnd, &r);
  EXPECT_EQ(r.left, 241);
  EXPECT_EQ(r.top, 139);
  wchar_t caption[64];
  GetWindowTextW(form->hwnd, caption, 64);
  EXPECT_EQ(win::Narrow(caption), "Glintplay 1.0");
}

// An empty movie leaves LoadOwnMovie nothing to load, so the design size stays and no temporary
// file is left.
TEST(FlashPlayer, WithoutAMovieKeepsItsDesignedSize) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("flash.exe"), {}));
  auto form = flashplayer::CreateForm(dir.File("flash.exe"));
  EXPECT_EQ(form->ClientWidth(), 552);
  EXPECT_EQ(form->ClientHeight(), 293);
  EXPECT_FALSE(testing_support::FileExists(dir.File("flash.QXM")));
}

TEST(FlashPlayer, MenuHasAboutAndExitAndAboutIsTheSystemBox) {
  testing_support::TempDir dir;
  ASSERT_TRUE(MakeProjector("", dir.File("clip.exe"), FixtureMovie(3)));
  auto form = flashplayer::CreateForm(dir.File("clip.exe"));
  HMENU menu = form->InfoPM.Handle();
  // Three items: the two commands with a separator between them at position 1.
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  wchar_t text[64];
  GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
  EXPECT_EQ(win::Narrow(text), "关于本程序");
  EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
  GetMenuStringW(menu, 2, text, 64, MF_BYPOSITION);
  EXPECT_EQ(win::Narrow(text), "退出程序");

  // Cleared so the one recorded call is the About box's.
  Boxes().calls.clear();
  form->N1->Click();
  ASSERT_EQ(Boxes().calls.size(), 1u);
  // The recorder writes the title, the credits with their carriage return, and whether an icon was
  // given.
  EXPECT_EQ(Boxes().calls[0],
            "about: Glintplay 1.0 | Glintora, https://www.glintora.example\rsupport@glintora.example | icon");
  // N1Click passes the application's window as owner, not the form's.
  EXPECT_EQ(Boxes().lastOwner, forms::App().Handle());
}

}  // namespace
}  // namespace player_test
