// The rectangular player in process: its window created for a projector made in a scratch
// folder, with the recorder in place of every box; the handlers called as the menu calls
// them and their effect read back from the window, the menu and the movie control.
#include "player/boxplay/boxplay.h"

#include <gtest/gtest.h>

#include <memory>

#include "forms/application.h"
#include "player/projector_start.h"
#include "player/tests/player_harness.h"
#include "testing/temp_dir.h"
#include "win/utf16.h"

namespace player_test {
namespace {

using boxplay::TFlashFrm_rec;

// Each case takes a different branch: a dot only in the folder (My.Movies) lies before the file
// name, so .QXM is appended; a trailing dot is replaced, leaving intro.QXM; a name that is all
// extension keeps only the folder; an upper-case EXE is replaced, and non-ASCII names pass through
// because only slashes and dots are searched.
TEST(TempMovieName, ReplacesTheExtensionOfTheFileName) {
  struct Case {
    const char* exe;
    const char* temp;
  } cases[] = {
      {"C:\\Movies\\intro.exe", "C:\\Movies\\intro.QXM"},
      {"C:\\Movies\\intro.final.exe", "C:\\Movies\\intro.final.QXM"},
      {"C:\\Movies\\intro", "C:\\Movies\\intro.QXM"},
      {"C:\\My.Movies\\intro", "C:\\My.Movies\\intro.QXM"},
      {"C:\\Movies\\intro.", "C:\\Movies\\intro.QXM"},
      {"C:\\Movies\\.exe", "C:\\Movies\\.QXM"},
      {"C:\\Фильмы\\ролик.EXE", "C:\\Фильмы\\ролик.QXM"},
  };
  for (const Case& c : cases) EXPECT_EQ(player::TempMovieName(c.exe), c.temp) << c.exe;
}

// Each test gets a fresh scratch folder holding intro.exe, a projector with a ten-frame movie
// appended, and the player's forms created from it, still hidden.
class BoxplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    movie_ = FixtureMovie(10);
    projector_ = dir_.File("intro.exe");
    ASSERT_TRUE(MakeProjector("", projector_, movie_));
    // Cleared before the forms are made, so anything recorded afterwards comes from creation or
    // the test itself.
    Boxes().calls.clear();
    forms_ = boxplay::CreateForms(projector_);
    // Borrowed from forms_, which owns the window for the fixture's lifetime.
    form_ = forms_.FlashFrm_rec.get();
  }

  moviecontrol::TShockwaveFlash& Flash() { return form_->ShockwaveFlash.Flash(); }

  // Reads the five checkable items in a fixed order, so expected lists name captions in that
  // order, the quality item before Loop.
  std::vector<std::string> CheckedItems() {
    std::vector<std::string> checked;
    for (forms::MenuItem* item : {form_->Alwaysontop1, form_->Low1, form_->Medium1, form_->High1, form_->Loop1})
      if (item->Checked()) checked.push_back(item->Caption());
    return checked;
  }

  testing_support::TempDir dir_;
  Bytes movie_;
  std::string projector_;
  boxplay::Forms forms_;
  TFlashFrm_rec* form_ = nullptr;
};

TEST_F(BoxplayTest, StartLoadsTheMovieFitsTheWindowAndDeletesTheTemporaryFile) {
  // Two pixels smaller each way than the template alone (653 x 488), because LoadOwnMovie fits the
  // client area to the movie control.
  EXPECT_EQ(form_->ClientWidth(), 651);
  EXPECT_EQ(form_->ClientHeight(), 486);
  EXPECT_EQ(Flash().Movie(), dir_.File("intro.QXM"));
  EXPECT_EQ(Flash().TotalFrames(), 10);
  EXPECT_FALSE(testing_support::FileExists(dir_.File("intro.QXM")));
  EXPECT_FALSE(IsWindowVisible(form_->hwnd)) << "shown only when the loop starts";
  EXPECT_EQ(forms::App().Title(), "Glintplay 1.0");
  EXPECT_EQ(forms::App().MainForm(), form_);
  EXPECT_TRUE(Boxes().calls.empty());
}

TEST_F(BoxplayTest, TheMenuReadsAsDesignedWithOnlyHighAndLoopChecked) {
  // Separators carry no text, so they are reported as "-" from their state; text is read into a
  // 64-character buffer.
  auto texts = [](HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
      bool separator = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR;
      items.push_back(separator ? "-" : win::Narrow(text));
    }
    return items;
  };
  EXPECT_EQ(texts(form_->InfoPM.Handle()),
            (std::vector<std::string>{"Always on top", "-", "Zoom In", "Zoom Out", "100%", "-", "Quality", "-", "Play",
                                      "Loop", "-", "Maximize", "Minimize", "Restore", "-", "about", "exit"}));
  EXPECT_EQ(texts(form_->Quality1->Submenu()), (std::vector<std::string>{"Low", "Medium", "High"}));
  EXPECT_EQ(texts(form_->Play1->Submenu()), (std::vector<std::string>{"Back", "Forward", "Rewind", "End", "Stop"}));
  EXPECT_EQ(CheckedItems(), (std::vector<std::string>{"High", "Loop"}));
}

TEST_F(BoxplayTest, QualityCommandsMarkOnlyTheChosenItemAndSetTheValue) {
  struct Case {
    void (TFlashFrm_rec::*command)();
    const char* marked;
    int quality;
  } cases[] = {
      {&TFlashFrm_rec::Low1Click, "Low", 0},
      {&TFlashFrm_rec::Medium1Click, "Medium", 3},
      {&TFlashFrm_rec::High1Click, "High", 1},
      {&TFlashFrm_rec::Medium1Click, "Medium", 3},
  };
  for (const Case& c : cases) {
    (form_->*c.command)();
    EXPECT_EQ(CheckedItems(), (std::vector<std::string>{c.marked, "Loop"}));
    EXPECT_EQ(Flash().Quality(), c.quality) << c.marked;
  }
}

TEST_F(BoxplayTest, AlwaysOnTopAndMaximizeEachSwitchTheStyleAndItsMark) {
  auto state = [&] { return std::make_pair(form_->StayOnTop(), form_->Alwaysontop1->Checked()); };
  EXPECT_EQ(state(), std::make_pair(false, false));
  // A click toggles both the stay-on-top style and the item's mark; two clicks return to the
  // start.
  form_->Alwaysontop1->Click();
  EXPECT_EQ(state(), std::make_pair(true, true));
  form_->Alwaysontop1->Click();
  EXPECT_EQ(state(), std::make_pair(false, false));

  // Shown first because creation leaves the window hidden.
  form_->Show();
  form_->Maximize1->Click();
  EXPECT_EQ(form_->State(), forms::WindowState::Maximized);
  // Maximize also turns on stay-on-top and the Always on top mark, and the real window style
  // follows.
  EXPECT_EQ(state(), std::make_pair(true, true));
  EXPECT_TRUE(GetWindowLongPtrW(form_->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetFocus(), form_->ShockwaveFlash.hwnd);
  // The control still fills the panel inside its bevel, whatever the saved bounds said.
  RECT client;
  GetClientRect(form_->hwnd, &client);
  forms::Bounds b = form_->ShockwaveFlash.GetBounds();
  EXPECT_EQ(b.x, 1);
  EXPECT_EQ(b.y, 1);
  // Width and height are the client size less one pixel of bevel on each side.
  EXPECT_EQ(b.width, client.right - 2);
  EXPECT_EQ(b.height, client.bottom - 2);
  form_->Maximize1->Click();
  // A second Maximize click clears the stay-on-top style and mark again.
  EXPECT_EQ(state(), std::make_pair(false, false));
  EXPECT_FALSE(GetWindowLongPtrW(form_->hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  form_->Minimize1->Click();
  EXPECT_EQ(form_->State(), forms::WindowState::Minimized);
  form_->Restore1->Click();
  EXPECT_EQ(form_->State(), forms::WindowState::Normal);
}

TEST_F(BoxplayTest, ShowingTheWindowSetsTheSavedBounds) {
  EXPECT_EQ(form_->SavedTop + form_->SavedLeft + form_->SavedHeight + form_->SavedWidth, 0);
  form_->Show();
  EXPECT_EQ(form_->SavedTop, 139);
  EXPECT_EQ(form_->SavedLeft, 241);
  // The saved size is not the fitted client size (651 x 486); the centring checked below uses the
  // fitted one.
  EXPECT_EQ(form_->SavedHeight, 515);
  EXPECT_EQ(form_->SavedWidth, 661);
  // Centred on the desktop.
  RECT r;
  GetWindowRect(form_->hwnd, &r);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 651) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 486) / 2);
}

// Frames are counted from 0, so "End" goes to frame 9 of 10.
TEST_F(BoxplayTest, PlaybackCommands) {
  struct Case {
    const char* name;
    int startFrame;
    bool startPlaying;
    void (TFlashFrm_rec::*command)();
    int frame;
    bool playing;
  } cases[] = {
      {"Back then Play", 5, false, &TFlashFrm_rec::Back2Click, 4, true},
      {"Forward then Play", 5, false, &TFlashFrm_rec::Forward2Click, 6, true},
      {"Rewind only", 5, false, &TFlashFrm_rec::Rewind2Click, 0, false},
      {"End only", 3, false, &TFlashFrm_rec::End1Click, 9, false},
      {"Stop rewinds", 5, true, &TFlashFrm_rec::Stop1Click, 0, false},
      {"Play (opening its submenu)", 5, false, &TFlashFrm_rec::Play1Click, 5, true},
  };
  for (const Case& c : cases) {
    // The start frame is set each time, so the expected frame follows from it alone: Back from 5
    // gives 4, Forward 6, Rewind 0 and End 9.
    Flash().GotoFrame(c.startFrame);
    if (c.startPlaying) Flash().Play();
    (form_->*c.command)();
    EXPECT_EQ(Flash().CurrentFrame(), c.frame) << c.name;
    EXPECT_EQ(Flash().Playing(), c.playing) << c.name;
  }
}

TEST_F(BoxplayTest, OpeningThePlaySubmenuRunsPlayEachTime) {
  Flash().GotoFrame(2);
  ASSERT_FALSE(Flash().Playing());
  // wParam carries the submenu's handle and lParam its position in the pop-up menu: Play is item 8
  // and Quality item 6, counting separators, as the menu test lists them.
  SendMessageW(form_->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(form_->Play1->Submenu()), 8);
  EXPECT_TRUE(Flash().Playing());
  Flash().Stop();
  SendMessageW(form_->hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(form_->Quality1->Submenu()), 6);
  EXPECT_FALSE(Flash().Playing()) << "Quality has no command of its own";
}

TEST_F(BoxplayTest, LoopChangesNothing) {
  Flash().GotoFrame(4);
  form_->Loop1->Click();
  // Loop starts checked, so the click leaves it checked; the unchanged frame and the stopped state
  // show the click neither moved nor started the movie.
  EXPECT_TRUE(form_->Loop1->Checked());
  EXPECT_TRUE(Flash().Loop());
  EXPECT_EQ(Flash().CurrentFrame(), 4);
  EXPECT_FALSE(Flash().Playing());
  EXPECT_TRUE(Boxes().calls.empty());
}

// The zoom commands show the same picture as the control zoomed directly by the value each
// is meant to pass.
TEST_F(BoxplayTest, ZoomCommandsPassTheirValues) {
  std::string copy = dir_.File("reference.swf");
  ASSERT_TRUE(testing_support::WriteFileBytes(copy, movie_));
  forms::Bounds b = form_->ShockwaveFlash.GetBounds();
  // A second control on the same panel, the size of the player's, zoomed directly to serve as the
  // reference.
  moviecontrol::TShockwaveFlash reference(form_->Panel1.hwnd, {0, 0, b.width, b.height});
  reference.SetMovie(copy);
  reference.GotoFrame(3);
  Flash().GotoFrame(3);
  auto same = [&] {
    return DifferentPixels(PrintedPixels(form_->ShockwaveFlash.hwnd, b.width, b.height),
                           PrintedPixels(reference.Handle(), b.width, b.height), 0) == 0;
  };
  ASSERT_TRUE(same());
  struct Case {
    void (TFlashFrm_rec::*command)();
    int percent;
  } cases[] = {{&TFlashFrm_rec::ZoomIn1Click, 200}, {&TFlashFrm_rec::ZoomIn1Click, 200},
               {&TFlashFrm_rec::ZoomOut1Click, 50}, {&TFlashFrm_rec::N1001Click, 0},
               {&TFlashFrm_rec::ZoomIn1Click, 200}, {&TFlashFrm_rec::N1001Click, 0}};
  // The reference's picture before any zoom, against which sawZoom detects that some zoom changed
  // what is shown.
  Pixels unzoomed = PrintedPixels(reference.Handle(), b.width, b.height);
  bool sawZoom = false;
  for (const Case& c : cases) {
    (form_->*c.command)();
    // The reference gets the same value each step, so repeated zooms build up alike on both
    // controls; the 100% command is matched by Zoom(0).
    reference.Zoom(c.percent);
    EXPECT_TRUE(same()) << "after Zoom(" << c.percent << ")";
    sawZoom |= DifferentPixels(PrintedPixels(reference.Handle(), b.width, b.height), unzoomed, 0) > 0;
  }
  EXPECT_TRUE(sawZoom) << "the zoom never changed the picture, so the check proves nothing";
}

// The timer procedure takes no user data, so the test hands it this through a window property on
// the About box.
struct Probe {
  HWND owner, ok;
  bool* disabled;
};

// Runs inside the About box's loop: notes whether the player is disabled, then clicks OK.
void CALLBACK ProbeAboutBox(HWND box, UINT, UINT_PTR id, DWORD) {
  // Killed first so the check runs only once.
  KillTimer(box, id);
  auto* p = static_cast<Probe*>(GetPropW(box, L"probe"));
  *p->disabled = IsWindowVisible(box) && !IsWindowEnabled(p->owner);
  // Clicking OK ends the box's modal loop, which lets N1->Click return.
  SendMessageW(p->ok, BM_CLICK, 0, 0);
}

TEST_F(BoxplayTest, AboutShowsTheBoxModallyUntilOk) {
  boxplay::TF_about& about = *forms_.F_about;
  EXPECT_FALSE(IsWindowVisible(about.hwnd));
  wchar_t caption[64];
  GetWindowTextW(about.hwnd, caption, 64);
  EXPECT_EQ(win::Narrow(caption), "Quenmoor");
  EXPECT_EQ(about.ClientWidth(), 257);
  EXPECT_EQ(about.ClientHeight(), 129);
  form_->Show();
  bool ownerDisabledWhileShown = false;
  // Checked and closed from inside the box's own loop.
  Probe probe{form_->hwnd, about.BitBtn1.hwnd, &ownerDisabledWhileShown};
  SetPropW(about.hwnd, L"probe", &probe);
  // Armed before the click, because Click does not return until the box closes; the timer fires
  // 100 ms into the box's loop.
  SetTimer(about.hwnd, 77, 100, ProbeAboutBox);
  form_->N1->Click();
  // Removed so the property does not outlive probe, a local.
  RemovePropW(about.hwnd, L"probe");
  EXPECT_TRUE(ownerDisabledWhileShown);
  EXPECT_EQ(about.modalResult, forms::ModalResult::Ok);
  EXPECT_FALSE(IsWindowVisible(about.hwnd));
  EXPECT_TRUE(IsWindowEnabled(form_->hwnd));
}

TEST_F(BoxplayTest, AboutBoxLabelsAndButtonAreDressedAsDesigned) {
  boxplay::TF_about& about = *forms_.F_about;
  for (forms::Label* label : {&about.Label1, &about.Label2}) {
    LOGFONTW font{};
    GetObjectW(label->FontHandle(), sizeof(font), &font);
    // A negative LOGFONT height gives the character height, here 13 pixels.
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(bool(font.lfUnderline), label == &about.Label2);
    EXPECT_EQ(label->color, RGB(0, 0, 255));
  }
  EXPECT_EQ(about.Label1.GetBounds().x, 2);
  EXPECT_EQ(about.Label2.GetBounds().y, 48);
  forms::Bounds ok = about.BitBtn1.GetBounds();
  EXPECT_EQ((std::vector<int>{ok.x, ok.y, ok.width, ok.height}), (std::vector<int>{78, 80, 87, 39}));
  EXPECT_NE(SendMessageW(about.BitBtn1.hwnd, BM_GETIMAGE, IMAGE_ICON, 0), 0) << "the OK button has no picture";
}

// Automatic drag: a left-button press on the movie starts the drag and raises the drag-over
// event for the control itself; the release ends it. The pointer over the movie is a hand.
TEST_F(BoxplayTest, APressOnTheMovieStartsADragAndTheCursorIsAHand) {
  forms::MovieHost& movie = form_->ShockwaveFlash;
  std::vector<std::string> events;
  // Each event is recorded as its point, whether sender and source are the movie, and Enter when
  // it starts a drag.
  movie.onDragOver = [&](forms::Control& sender, forms::Control& source, int x, int y, forms::DragState state,
                         bool& accept) {
    events.push_back(std::to_string(x) + "," + std::to_string(y) + (&sender == &movie ? " self" : " other") +
                     (&source == &movie ? " self" : " other") + (state == forms::DragState::Enter ? " enter" : ""));
  };
  form_->Show();
  SendMessageW(movie.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));
  EXPECT_TRUE(movie.Dragging());
  SendMessageW(movie.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 20));
  EXPECT_FALSE(movie.Dragging());
  // Exactly one event: the drag-over that entered at the press point.
  EXPECT_EQ(events, std::vector<std::string>{"30,20 self self enter"});

  // HTCLIENT in the low word asks for the client-area cursor.
  SendMessageW(movie.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(movie.hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(BoxplayTest, TheSupportAddressOpensInTheBrowser) {
  boxplay::TF_about& about = *forms_.F_about;
  EXPECT_EQ(about.Label2.Caption(), "https://www.glintora.example/support");
  // Simulates a click on the static label the way it notifies its parent: WM_COMMAND with
  // STN_CLICKED and the label's handle.
  SendMessageW(about.hwnd, WM_COMMAND, MAKEWPARAM(0, STN_CLICKED), reinterpret_cast<LPARAM>(about.Label2.hwnd));
  ASSERT_EQ(Boxes().calls.size(), 1u);
  // The recorder's shell line lists operation, file, parameters, folder and show command;
  // SW_SHOWNORMAL is 1, and no owner window is passed.
  EXPECT_EQ(Boxes().calls[0], "shell: open | https://www.glintora.example/support |  |  | 1");
  EXPECT_EQ(Boxes().lastOwner, nullptr);
}

// The projector's fscommands act on the window and the movie control; exec runs only what
// lies in the "fscommand" folder beside the projector.
TEST_F(BoxplayTest, ProjectorCommandsActOnTheWindowAndTheMovie) {
  player::ProjectorCommands& commands = form_->Commands;
  RECT before{}, full{}, after{};
  GetWindowRect(form_->hwnd, &before);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(form_->hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
  // Mixed case checks that command names are matched after lowering.
  commands.Handle("FullScreen", "true");
  GetWindowRect(form_->hwnd, &full);
  EXPECT_TRUE(EqualRect(&full, &monitor.rcMonitor));
  EXPECT_TRUE(commands.FullScreen());
  commands.Handle("fullscreen", "false");
  GetWindowRect(form_->hwnd, &after);
  // Leaving full screen restores exactly the rectangle saved on entering it.
  EXPECT_TRUE(EqualRect(&after, &before));

  commands.Handle("allowscale", "false");
  EXPECT_EQ(Flash().Scale(), "NoScale");
  commands.Handle("allowscale", "1");
  EXPECT_EQ(Flash().Scale(), "ShowAll");
  commands.Handle("showmenu", "false");
  EXPECT_FALSE(commands.ShowMenu());

  // The first three hold a separator and ".." is refused by name; "con" and "" pass those checks,
  // so PortableName must refuse them.
  for (const char* refused : {"..\\evil.exe", "C:\\Windows\\notepad.exe", "sub/tool.exe", "con", "..", ""})
    commands.Handle("exec", refused);
  EXPECT_TRUE(Boxes().calls.empty());
  commands.Handle("exec", "tool.exe");
  std::string folder = dir_.File("fscommand");
  ASSERT_EQ(Boxes().calls.size(), 1u);
  // The working folder is the fscommand folder itself, beside intro.exe.
  EXPECT_EQ(Boxes().calls[0], "shell: open | " + folder + "\\tool.exe |  | " + folder + " | 1");

  commands.Handle("quit", "");
  MSG close{};
  // PM_REMOVE also takes the posted WM_CLOSE off the queue, so it cannot close the window later in
  // the fixture.
  EXPECT_TRUE(PeekMessageW(&close, form_->hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "quit closes the window";
}

// With trapallkeys on, Escape is the movie's key: the player neither reports it nor ends.
TEST_F(BoxplayTest, TrapAllKeysGivesEscapeToTheMovie) {
  form_->Commands.Handle("trapallkeys", "true");
  MSG escape{};
  escape.hwnd = form_->ShockwaveFlash.hwnd;
  escape.message = WM_KEYDOWN;
  escape.wParam = VK_ESCAPE;
  bool handled = false;
  // Fed straight to the hook as the message loop would feed it.
  form_->AppMessage(escape, handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(Boxes().calls.empty());
}

// Set by the timer procedure, which takes no user data.
bool g_menuOpened = false;

// Runs inside the menu's loop, if one is open.
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
  // A thread timer, set with no window, so it is killed with no window; killed first so it fires
  // once.
  KillTimer(nullptr, id);
  // #32768 is the system class of menu windows; one existing means the pop-up is open.
  g_menuOpened = FindWindowW(L"#32768", nullptr) != nullptr;
  EndMenu();
}

// The hook, fed messages as the loop would: a right-button press on the movie is taken and
// opens the menu (closed again by a timer inside the menu loop); elsewhere nothing happens.
TEST_F(BoxplayTest, TheHookTakesARightClickOnTheMovieOnly) {
  form_->Show();
  struct Case {
    HWND window;
    UINT message;
    bool handled;
  } cases[] = {{form_->ShockwaveFlash.hwnd, WM_RBUTTONDOWN, true},
               {form_->Panel1.hwnd, WM_RBUTTONDOWN, false},
               {form_->ShockwaveFlash.hwnd, WM_LBUTTONDOWN, false}};
  for (const Case& c : cases) {
    g_menuOpened = false;
    // Armed before the hook runs, because the pop-up menu's loop runs inside AppMessage and the
    // timer must fire there to close it.
    SetTimer(nullptr, 0, 200, CloseMenu);
    MSG msg{c.window, c.message, 0, 0, 0, {}};
    bool handled = false;
    form_->AppMessage(msg, handled);
    EXPECT_EQ(handled, c.handled);
    if (c.handled) {
      EXPECT_TRUE(g_menuOpened);
    }
    PumpMessages(300);  // lets a timer that no menu took fire here
  }
  EXPECT_TRUE(Boxes().calls.empty());
}

TEST(BoxplayTemplate, WithoutAMovieKeepsItsDesignSizeAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  // An empty movie makes a projector with nothing appended.
  ASSERT_TRUE(MakeProjector("", dir.File("Boxplay.exe"), {}));
  boxplay::Forms forms = boxplay::CreateForms(dir.File("Boxplay.exe"));
  // The template's design size, since LoadOwnMovie changes nothing without a movie.
  EXPECT_EQ(forms.FlashFrm_rec->ClientWidth(), 653);
  EXPECT_EQ(forms.FlashFrm_rec->ClientHeight(), 488);
  EXPECT_EQ(forms.FlashFrm_rec->ShockwaveFlash.Flash().Movie(), "");
  EXPECT_FALSE(testing_support::FileExists(dir.File("Boxplay.QXM")));
}

}  // namespace
}  // namespace player_test
