// The players end to end: projectors made from the built templates in a scratch folder,
// started as real processes, driven with real input (SendInput) on the virtual display and
// read back from the screen. Every process started here is ended by its handle on every
// path, and every box it opens is closed by the test.
#include <gtest/gtest.h>
#include <windows.h>
// needs the types windows.h declares
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "converter/work/builder.h"
#include "player/tests/player_harness.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "tools/swfwriter/abc_writer.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "win/utf16.h"

namespace player_test {
namespace {

// A started player, terminated when the test is done with it unless it has ended.
using Child = testing_windows::ChildProcess;

constexpr wchar_t kFormClass[] = L"ReelpackForm";
constexpr wchar_t kMenuClass[] = L"#32768";
constexpr wchar_t kBoxClass[] = L"#32770";

void Send(INPUT input) { SendInput(1, &input, sizeof(input)); }

void MouseTo(POINT p) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = LONG(p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  in.mi.dy = LONG(p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(in);
  Sleep(30);
}

void MouseButton(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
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

// A click made by the X server (xdotool), arriving as a user's click does: through Wine's
// display driver, not injected into Wine's own input queue. Wine runs the Unix program
// itself; it ends on its own, and its process can't be waited on, so the caller waits for
// what the click shows.
void RealClick(POINT p) {
  std::wstring command = L"Z:\\usr\\bin\\xdotool mousemove --sync " + std::to_wstring(p.x) + L" " +
                         std::to_wstring(p.y) + L" click 1";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &started))
      << "xdotool: " << GetLastError();
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  Sleep(300);
}

RECT ClientOnScreen(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::pair<int, int> ClientSize(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return {r.right, r.bottom};
}

// The control's area: the client area inside the panel's one-pixel bevel.
RECT MovieArea(HWND form) {
  RECT r = ClientOnScreen(form);
  InflateRect(&r, -1, -1);
  return r;
}

// Retries `check` until it holds or `ms` pass: the screen lags the window by a frame or two.
bool Eventually(const std::function<bool()>& check, int ms = 5000) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < DWORD(ms); Sleep(100))
    if (check()) return true;
  return check();
}

// An empty control is one colour from edge to edge.
bool IsOneColour(const Pixels& shown) {
  return !shown.empty() && DifferentPixels(shown, Pixels(shown.size(), shown[0]), 0) == 0;
}

// Whether the control's class is registered anywhere COM would look.
bool ControlClassRegistered() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\{2B3FFC2B-09B5-4833-BF4F-84CD1397FBBA}", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

// Whether the process has loaded a module of this file name.
bool HasModule(DWORD pid, const std::wstring& name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  bool found = false;
  for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
    found = lstrcmpiW(entry.szModule, name.c_str()) == 0;
  CloseHandle(snapshot);
  return found;
}

class PlayerRun : public ::testing::Test {
 protected:
  // A projector of the template named `templateName`, called `name`, with `movie` appended
  // (nothing when empty).
  std::string Projector(const std::string& templateName, const std::string& name, const Bytes& movie) {
    std::string path = dir_.File(name);
    EXPECT_TRUE(MakeProjector(DistFile(templateName), path, movie));
    return path;
  }
  bool TempExists(const std::string& name) { return testing_support::FileExists(dir_.File(name)); }

  testing_support::TempDir dir_;
};

// Nothing is registered in this run: the projector plays through the control it carries, and
// registers nothing either.
TEST_F(PlayerRun, BoxplayProjectorShowsItsMovieFittedAndLeavesNoTemporaryFile) {
  ASSERT_FALSE(ControlClassRegistered());
  Bytes movie = FixtureMovie(1, 200, 150);
  Child player(Projector("boxplay.exe", "intro.exe", movie));
  ASSERT_TRUE(player.Started());
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(HasModule(player.Pid(), L"flash.ocx"));
  EXPECT_FALSE(ControlClassRegistered());
  EXPECT_EQ(ClientSize(form), std::make_pair(651, 486));
  EXPECT_FALSE(TempExists("intro.QXM"));
  RECT area = MovieArea(form);
  Pixels expected = EngineFrame(movie, 0, area.right - area.left, area.bottom - area.top);
  EXPECT_TRUE(ScreenShows(area, expected));
}

TEST_F(PlayerRun, WithTheControlRegisteredTheProjectorCreatesItThroughCom) {
  ASSERT_TRUE(RegisterBuiltControl(true));
  {
    Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(1, 200, 150)));
    HWND form = player.WaitForWindow(kFormClass);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ClientSize(form), std::make_pair(651, 486));
    EXPECT_TRUE(HasModule(player.Pid(), L"flash.ocx")) << "the registered server was not loaded";
  }
  EXPECT_TRUE(RegisterBuiltControl(false));
}

TEST_F(PlayerRun, BoxplayTemplateAloneOpensEmptyAtItsDesignSize) {
  Child player(Projector("boxplay.exe", "Boxplay.exe", {}));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ClientSize(form), std::make_pair(653, 488));
  EXPECT_FALSE(TempExists("Boxplay.QXM"));
  EXPECT_TRUE(Eventually([&] { return IsOneColour(ScreenPixels(MovieArea(form))); }));
}

// Wine run as root ignores a read-only folder, so the temporary name is made uncreatable
// by a folder of that name.
TEST_F(PlayerRun, BoxplayProjectorThatCannotWriteItsTemporaryFileShowsNoMovie) {
  ASSERT_TRUE(CreateDirectoryW(win::Widen(dir_.File("intro.QXM")).c_str(), nullptr));
  Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(1)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ClientSize(form), std::make_pair(653, 488));
  EXPECT_TRUE(Eventually([&] { return IsOneColour(ScreenPixels(MovieArea(form))); })) << "a movie is shown";
}

TEST_F(PlayerRun, BoxplayOverwritesAStaleTemporaryFileAndDeletesIt) {
  ASSERT_TRUE(testing_support::WriteFileBytes(dir_.File("intro.QXM"), Bytes(100000, 0x55)));
  Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(1)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ClientSize(form), std::make_pair(651, 486));
  EXPECT_FALSE(TempExists("intro.QXM"));
}

// Opens the menu with a right click on the movie; true once it is open and ready for keys.
bool OpenMenu(const Child& player, HWND form) {
  // A menu closed a moment ago may still be on its way out.
  if (!Eventually([&] { return player.FindWindowOf(kMenuClass) == nullptr; })) return false;
  MouseTo(Centre(MovieArea(form)));
  MouseButton(MOUSEEVENTF_RIGHTDOWN);
  MouseButton(MOUSEEVENTF_RIGHTUP);
  if (!player.WaitForWindow(kMenuClass, 5000)) return false;
  Sleep(300);
  return true;
}

// The menu's items are read in process; here the keyboard walks it as a user would. From
// nothing selected, Up wraps to the last item.
TEST_F(PlayerRun, BoxplayRightClickOpensTheMenuWithAboutAndExitLast) {
  Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(10)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(OpenMenu(player, form)) << "no menu opened";
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_RETURN);  // "about"
  HWND about = nullptr;
  ASSERT_TRUE(Eventually([&] {
    HWND w = player.FindWindowOf(kFormClass);
    wchar_t caption[64] = {};
    if (w) GetWindowTextW(w, caption, 64);
    if (win::Narrow(caption) == "Quenmoor") about = w;
    return about != nullptr;
  })) << "no About box";
  EXPECT_FALSE(IsWindowEnabled(form)) << "the About box is modal";
  HWND ok = FindWindowExW(about, nullptr, L"Button", L"OK");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(about) && IsWindowEnabled(form); }));

  ASSERT_TRUE(OpenMenu(player, form)) << "no menu opened";
  Key(VK_UP);
  Key(VK_RETURN);  // "exit"
  EXPECT_EQ(player.WaitForExit(10000), 0);
}

TEST_F(PlayerRun, BoxplayEscapeShowsTheBoxThenEnds) {
  Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(10)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  Sleep(200);
  Key(VK_ESCAPE);
  HWND box = player.WaitForWindow(kBoxClass, 5000);
  ASSERT_NE(box, nullptr) << "no box after Escape";
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  EXPECT_EQ(win::Narrow(caption), "Glintplay 1.0");
  EXPECT_NE(FindWindowExW(box, nullptr, L"Static", L"VK_ESCAPE"), nullptr);
  EXPECT_FALSE(player.Ended()) << "ended before the box was closed";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(player.WaitForExit(10000), 0);
}

TEST_F(PlayerRun, BoxplayWindowIsDraggedByTheMovie) {
  Child player(Projector("boxplay.exe", "intro.exe", FixtureMovie(10)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  RECT before;
  GetWindowRect(form, &before);
  POINT p = Centre(MovieArea(form));
  MouseTo(p);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 10; ++step) MouseTo({p.x + 8 * step, p.y + 5 * step});
  MouseButton(MOUSEEVENTF_LEFTUP);
  RECT after{};
  EXPECT_TRUE(Eventually([&] {
    GetWindowRect(form, &after);
    return after.left == before.left + 80 && after.top == before.top + 50;
  })) << "moved by "
      << after.left - before.left << ", " << after.top - before.top;
}

using swfwriter::ActionWriter;
using swfwriter::Op;

// A 200 x 100 movie that stops on its dark blue first frame, where `script` runs; its second
// frame is red from edge to edge.
Bytes ScriptedMovie(ActionWriter script) {
  swfwriter::Header h;
  h.stage = {0, 4000, 0, 2000};
  h.frameRate = 24;
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  script.op(Op::Stop);
  m.doAction(script.finish());
  m.showFrame();
  m.defineShape(1, swfwriter::rectShape(0, 0, 4000, 2000, {255, 0, 0, 255}));
  swfwriter::Place red;
  red.depth = 1;
  red.character = 1;
  m.placeObject(red);
  m.showFrame();
  return m.finish();
}

uint32_t ScreenPixel(POINT p) { return ScreenPixels({p.x, p.y, p.x + 1, p.y + 1})[0]; }

// Keys reach the movie in both players: the first key shows the red frame, the next one
// asks the projector to quit, which ends it with exit code 0.
TEST_F(PlayerRun, KeysReachTheMovieAndItsQuitEndsTheProjector) {
  ActionWriter onKey, script;
  auto quit = onKey.newLabel(), done = onKey.newLabel();
  onKey.push("_currentframe").op(Op::GetVariable).push(1).op(Op::Equals2).op(Op::Not).ifTrue(quit);
  onKey.gotoFrame(1).jump(done);
  onKey.place(quit).getUrl("FSCommand:quit", "");
  onKey.place(done).op(Op::Stop);
  script.push({"keys", 0}).op(Op::InitObject).op(Op::SetVariable);
  script.push("keys").op(Op::GetVariable).push("onKeyDown").defineFunction("", {}, onKey).op(Op::SetMember);
  script.push("keys").op(Op::GetVariable).push(1).push("Key").op(Op::GetVariable).push("addListener");
  script.op(Op::CallMethod).op(Op::Pop);
  Bytes movie = ScriptedMovie(script);
  for (const char* templateName : {"boxplay.exe", "flash.exe"}) {
    SCOPED_TRACE(templateName);
    Child player(Projector(templateName, "keys.exe", movie));
    HWND form = player.WaitForWindow(kFormClass);
    ASSERT_NE(form, nullptr);
    SetForegroundWindow(form);
    POINT centre = Centre(MovieArea(form));
    ASSERT_TRUE(Eventually([&] { return ScreenPixel(centre) == kBackground; }));
    Key('B');
    EXPECT_TRUE(Eventually([&] { return ScreenPixel(centre) == 0xFFFF0000; })) << std::hex << ScreenPixel(centre);
    Key('Q');
    EXPECT_EQ(player.WaitForExit(10000), 0);
  }
}

// A 200 x 100 movie stopped on its first frame with a green button at stage (20, 20)-(80, 80)
// whose release shows the second frame, red from edge to edge.
Bytes ButtonMovie() {
  swfwriter::Header h;
  h.stage = {0, 4000, 0, 2000};
  h.frameRate = 24;
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  m.defineShape(1, swfwriter::rectShape(400, 400, 1200, 1200, {0x20, 0xC0, 0x40, 255}));
  ActionWriter release;
  release.gotoFrame(1);
  swfwriter::ButtonPart part;
  part.states = 0x0F;  // up, over, down and hit
  part.character = 1;
  swfwriter::ButtonActions onRelease;
  onRelease.conditions = 1 << 3;  // OverDownToOverUp
  onRelease.actions = release.finish();
  m.defineButton2(2, {part}, {onRelease});
  ActionWriter stop;
  stop.op(Op::Stop);
  m.doAction(stop.finish());
  swfwriter::Place button;
  button.depth = 1;
  button.character = 2;
  m.placeObject(button);
  m.showFrame();
  m.defineShape(3, swfwriter::rectShape(0, 0, 4000, 2000, {255, 0, 0, 255}));
  swfwriter::Place red;
  red.depth = 2;
  red.character = 3;
  m.placeObject(red);
  m.showFrame();
  return m.finish();
}

// Where stage pixel (x, y) of a 200 x 100 stage shows in `area`, fitted and letterboxed.
POINT StagePointOnScreen(const RECT& area, double x, double y) {
  double w = area.right - area.left, h = area.bottom - area.top;
  double scale = std::min(w / 200, h / 100);
  return {LONG(area.left + (w - 200 * scale) / 2 + x * scale), LONG(area.top + (h - 100 * scale) / 2 + y * scale)};
}

// In the rectangular player a press on the movie's button presses it, and a press beside it
// still drags the window.
TEST_F(PlayerRun, BoxplayPressesOnButtonsReachTheMovieAndElsewhereDragTheWindow) {
  Child player(Projector("boxplay.exe", "button.exe", ButtonMovie()));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  RECT area = MovieArea(form);
  POINT button = StagePointOnScreen(area, 50, 50);
  ASSERT_TRUE(Eventually([&] { return ScreenPixel(button) == 0xFF20C040; })) << std::hex << ScreenPixel(button);

  RECT before{}, after{};
  GetWindowRect(form, &before);
  POINT beside = StagePointOnScreen(area, 150, 50);
  MouseTo(beside);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  for (int step = 1; step <= 5; ++step) MouseTo({beside.x + 4 * step, beside.y + 2 * step});
  MouseButton(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Eventually([&] {
    GetWindowRect(form, &after);
    return after.left == before.left + 20 && after.top == before.top + 10;
  })) << "moved by "
      << after.left - before.left << ", " << after.top - before.top;

  button = StagePointOnScreen(MovieArea(form), 50, 50);
  RealClick(button);
  EXPECT_TRUE(Eventually([&] { return ScreenPixel(button) == 0xFFFF0000; })) << std::hex << ScreenPixel(button);
  RECT still{};
  GetWindowRect(form, &still);
  EXPECT_TRUE(EqualRect(&still, &after)) << "a press on the button moves no window";
}

TEST_F(PlayerRun, FullScreenFillsTheScreenWithTheMovie) {
  ActionWriter script;
  script.getUrl("FSCommand:fullscreen", "true");
  Child player(Projector("boxplay.exe", "full.exe", ScriptedMovie(script)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  RECT r{};
  EXPECT_TRUE(Eventually([&] {
    GetWindowRect(form, &r);
    return r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom == GetSystemMetrics(SM_CYSCREEN);
  })) << r.left
      << "," << r.top << " " << r.right << "x" << r.bottom;
  POINT corner{5, GetSystemMetrics(SM_CYSCREEN) / 2};  // the letterbox band, in the movie's background
  EXPECT_TRUE(Eventually([&] { return ScreenPixel(corner) == kBackground; })) << std::hex << ScreenPixel(corner);
}

// An ActionScript 3 movie (550 x 400, white) whose document class draws a green left half
// and listens for clicks on itself; a click paints the whole stage red.
Bytes DrawingMovie() {
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  auto name = [&](const char* n) { return abc.publicName(n); };
  auto fill = [&](Code& c, uint8_t getGraphics, int32_t colour, int32_t w) {
    c.op(getGraphics).op(0x66).u30(name("graphics")).op(0x2D).u30(abc.integer(colour));
    c.op(0x4F).u30(name("beginFill")).u30(1);
    c.op(getGraphics).op(0x66).u30(name("graphics")).op(0x24).u8(0).op(0x24).u8(0);
    c.op(0x2D).u30(abc.integer(w)).op(0x2D).u30(abc.integer(400)).op(0x4F).u30(name("drawRect")).u30(4);
  };
  // function (e) { e.currentTarget.graphics: red, the whole stage }
  uint32_t onClick = abc.method(1);
  Code click;
  click.op(0xD1).op(0x66).u30(name("currentTarget")).op(0xD6);  // setlocal2
  fill(click, 0xD2, 0xFF0000, 550);
  click.op(0x47);
  abc.body(onClick, click, 6, 3, 1);
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);  // super()
  fill(ctor, 0xD0, 0x00FF00, 275);
  ctor.op(0xD0).op(0x2C).u30(abc.string("click")).op(0x40).u30(onClick);
  ctor.op(0x4F).u30(name("addEventListener")).u30(2).op(0x47);
  abc.body(iinit, ctor, 6, 1, 2);
  return swfwriter::documentClassMovie(abc, abc.qname(abc.ns(0x16, "flash.display"), "MovieClip"), iinit);
}

TEST_F(PlayerRun, AnActionScript3ProjectorShowsItsDrawingAndHearsAClick) {
  Child player(Projector("boxplay.exe", "drawing.exe", DrawingMovie()));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  SetForegroundWindow(form);
  RECT area = MovieArea(form);
  POINT left{area.left + (area.right - area.left) / 4, (area.top + area.bottom) / 2};
  POINT right{area.right - (area.right - area.left) / 4, left.y};
  ASSERT_TRUE(Eventually([&] { return ScreenPixel(left) == 0xFF00FF00; })) << std::hex << ScreenPixel(left);
  EXPECT_EQ(ScreenPixel(right), 0xFFFFFFFF);
  RECT before{};
  GetWindowRect(form, &before);
  RealClick(left);
  EXPECT_TRUE(Eventually([&] { return ScreenPixel(right) == 0xFFFF0000; })) << std::hex << ScreenPixel(right);
  RECT after{};
  GetWindowRect(form, &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << "a press the movie listens for moves no window";
}

// Where a projector called `exeName` keeps its movie's shared objects: the user's
// application data, one folder per movie file.
std::string SavesOf(const std::string& exeName) {
  wchar_t appData[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  return win::Narrow(appData) + "\\Reelpack\\SharedObjects\\" + exeName.substr(0, exeName.rfind('.')) + ".QXM";
}

// A game saved in one run loads in the next: the first run finds no save, records its level
// without flushing and quits; the movie's shared objects are written as it closes, and the
// second run finds the level and shows the red frame.
TEST_F(PlayerRun, ASharedObjectSavedInOneRunIsReadInTheNext) {
  ActionWriter script;
  auto fresh = script.newLabel(), done = script.newLabel();
  script.push("so").push({"progress", 1}).push("SharedObject").op(Op::GetVariable).push("getLocal");
  script.op(Op::CallMethod).op(Op::SetVariable);
  script.push("so").op(Op::GetVariable).push("data").op(Op::GetMember).push("level").op(Op::GetMember);
  script.push(3).op(Op::Equals2).op(Op::Not).ifTrue(fresh);
  script.gotoFrame(1).jump(done);
  script.place(fresh).push("so").op(Op::GetVariable).push("data").op(Op::GetMember).push({"level", 3});
  script.op(Op::SetMember).getUrl("FSCommand:quit", "");
  script.place(done);
  const std::string saves = SavesOf("savegame.exe");
  testing_support::RemoveTree(saves);
  std::string exe = Projector("boxplay.exe", "savegame.exe", ScriptedMovie(script));
  {
    Child first(exe);
    ASSERT_EQ(first.WaitForExit(15000), 0) << "the first run quits after saving";
  }
  {
    Child second(exe);
    HWND form = second.WaitForWindow(kFormClass);
    ASSERT_NE(form, nullptr);
    POINT centre = Centre(MovieArea(form));
    EXPECT_TRUE(Eventually([&] { return ScreenPixel(centre) == 0xFFFF0000; })) << std::hex << ScreenPixel(centre);
  }
  testing_support::RemoveTree(saves);
}

TEST_F(PlayerRun, FlashProjectorOpensAtItsPlaceAndOffersAboutThenExit) {
  Child player(Projector("flash.exe", "clip.exe", FixtureMovie(10)));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ClientSize(form), std::make_pair(550, 291));
  RECT r;
  GetWindowRect(form, &r);
  EXPECT_EQ(r.left, 241);
  EXPECT_EQ(r.top, 139);
  EXPECT_FALSE(TempExists("clip.QXM"));
  // Down from nothing: the first item, the system About box.
  ASSERT_TRUE(OpenMenu(player, form)) << "no menu opened";
  Key(VK_DOWN);
  Key(VK_RETURN);
  HWND box = player.WaitForWindow(kBoxClass, 15000);
  ASSERT_NE(box, nullptr) << "no About box; the menu is " << (player.FindWindowOf(kMenuClass) ? "open" : "closed");
  wchar_t caption[128] = {};
  GetWindowTextW(box, caption, 128);
  EXPECT_NE(win::Narrow(caption).find("Glintplay 1.0"), std::string::npos) << win::Narrow(caption);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(Eventually([&] { return player.FindWindowOf(kBoxClass) == nullptr; }));
  // Up from nothing: the last command, exit.
  ASSERT_TRUE(OpenMenu(player, form)) << "no menu opened";
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(player.WaitForExit(10000), 0);
}

TEST_F(PlayerRun, FlashTemplateAloneOpensAtItsDesignSize) {
  Child player(Projector("flash.exe", "flash.exe", {}));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ClientSize(form), std::make_pair(552, 293));
  EXPECT_FALSE(TempExists("flash.QXM"));
  // Escape does not end the basic player.
  SetForegroundWindow(form);
  Key(VK_ESCAPE);
  Sleep(500);
  EXPECT_FALSE(player.Ended());
  EXPECT_EQ(player.FindWindowOf(kBoxClass), nullptr);
}

// Projectors and screen savers as the converter's builder makes them, run where nothing of
// ours is registered. CTest also runs these in a fresh prefix of their own, where the
// converter never ran.
class Standalone : public PlayerRun {
 protected:
  std::string Build(const std::string& name, const Bytes& movie, bool screenSaver) {
    std::string moviePath = dir_.File(name + ".swf");
    EXPECT_TRUE(testing_support::WriteFileBytes(moviePath, movie));
    work::BuildContext context;
    context.templateFolder = DistFile("");
    context.playerForm = [] { return work::PlayerForm{true, false}; };
    context.windowsDir = windows_.Path();
    context.dialogs = &Boxes();
    bool built = screenSaver ? work::MakeScreenSaver(moviePath, context) : work::MakeProjector(moviePath, context);
    EXPECT_TRUE(built);
    return dir_.File(name + (screenSaver ? ".scr" : ".exe"));
  }

  testing_support::TempDir windows_;
};

TEST_F(Standalone, AProjectorShowsItsMovieAndItsMenuWithNothingRegistered) {
  ASSERT_FALSE(ControlClassRegistered());
  Bytes movie = FixtureMovie(1, 200, 150);
  Child player(Build("intro", movie, false));
  HWND form = player.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr) << (player.FindWindowOf(kBoxClass) ? "a box instead of the window" : "no window");
  RECT area = MovieArea(form);
  Pixels expected = EngineFrame(movie, 0, area.right - area.left, area.bottom - area.top);
  EXPECT_TRUE(ScreenShows(area, expected));
  ASSERT_TRUE(OpenMenu(player, form)) << "no menu opened";
  Key(VK_UP);
  Key(VK_RETURN);  // "exit"
  EXPECT_EQ(player.WaitForExit(10000), 0);
  EXPECT_FALSE(ControlClassRegistered());
}

TEST_F(Standalone, AScreenSaverRunsItsMovieWithNothingRegistered) {
  Bytes movie = FixtureMovie(1, 200, 100);
  Child saver(Build("waves", movie, true), L"/s");
  HWND form = saver.WaitForWindow(kFormClass);
  ASSERT_NE(form, nullptr);
  RECT screen;
  GetWindowRect(form, &screen);
  Pixels expected = EngineFrame(movie, 0, screen.right - screen.left, screen.bottom - screen.top);
  EXPECT_TRUE(ScreenShows(screen, expected));
  Key(VK_SPACE);
  EXPECT_EQ(saver.WaitForExit(5000), 0);
  EXPECT_FALSE(ControlClassRegistered());
}

}  // namespace
}  // namespace player_test
