// The converter's start: the installation of the two libraries, table-driven on a program
// folder and a Windows directory that the test owns, then the start-up window and the main
// window in the order the user sees them, and the end of the program.
#include <gtest/gtest.h>

#include <memory>

#include "converter/auto_reg_active_x_frm.h"
#include "converter/installation.h"
#include "converter/tests/converter_harness.h"
#include "forms/application.h"
#include "testing/fixture_movie.h"
#include "testing/temp_dir.h"
#include "win/utf16.h"

namespace converter_test {
namespace {

using testing_support::Bytes;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The stand-in control: its registration writes "<path>.registered" beside itself.
std::string MarkerControl() {
  std::string path = "Z:" + std::string(REELPACK_MARKER_CONTROL);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

enum class SystemFolders { System32, SystemOnly, Neither };

class Installation : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }

  // A new scratch folder with an empty program folder and Windows directory.
  void Fresh() {
    Boxes().calls.clear();
    dir_.reset();
    dir_ = std::make_unique<testing_support::TempDir>();
    ASSERT_TRUE(CreateDirectoryW(win::Widen(Program()).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(Windows()).c_str(), nullptr));
  }

  std::string Program() const { return dir_->File("program"); }
  std::string Windows() const { return dir_->File("windows"); }
  converter::InstallPlaces Places() const {
    std::string windows = Windows();
    return {Program(), [windows] { return windows; }};
  }

  // Makes the system folders and returns the one the installation must choose.
  std::string MakeFolders(SystemFolders folders) {
    std::string chosen = Windows();
    if (folders == SystemFolders::System32) chosen = Windows() + "\\system32";
    if (folders == SystemFolders::SystemOnly) chosen = Windows() + "\\system";
    if (chosen != Windows()) { EXPECT_TRUE(CreateDirectoryW(win::Widen(chosen).c_str(), nullptr)); }
    // A "system" folder beside "system32" must not be chosen.
    if (folders == SystemFolders::System32) {
      EXPECT_TRUE(CreateDirectoryW(win::Widen(Windows() + "\\system").c_str(), nullptr));
    }
    return chosen;
  }

  void PutControl(const std::string& folder) {
    ASSERT_TRUE(CopyFileW(win::Widen(MarkerControl()).c_str(), win::Widen(folder + "\\flash.ocx").c_str(), FALSE));
  }

  std::unique_ptr<testing_support::TempDir> dir_;
  const Bytes runtime_ = Bytes(3000, 0x5A);
  const Bytes old_ = Bytes(10, 0x01);
};

TEST_F(Installation, MovesWhatIsMissingRegistersTheMovedControlAndDeletesLocalCopies) {
  struct Case {
    const char* what;
    SystemFolders folders;
    bool localControl, localRuntime;
    bool installedControl, installedRuntime;  // already in the system folder, older copies
  } cases[] = {
      {"both moved into system32", SystemFolders::System32, true, true, false, false},
      {"both already installed", SystemFolders::System32, true, true, true, true},
      {"neither in the program folder", SystemFolders::System32, false, false, false, false},
      {"only a system folder", SystemFolders::SystemOnly, true, true, false, false},
      {"neither system folder", SystemFolders::Neither, true, true, false, false},
      {"control installed, run-time library not", SystemFolders::System32, true, true, true, false},
      {"run-time library installed, control not", SystemFolders::System32, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    std::string system = MakeFolders(c.folders);
    if (c.localControl) PutControl(Program());
    if (c.localRuntime) {
      ASSERT_TRUE(WriteFileBytes(Program() + "\\qtintf70.dll", runtime_));
    }
    if (c.installedControl) {
      ASSERT_TRUE(WriteFileBytes(system + "\\flash.ocx", old_));
    }
    if (c.installedRuntime) {
      ASSERT_TRUE(WriteFileBytes(system + "\\qtintf70.dll", old_));
    }

    converter::InstallLibraries(Places());

    EXPECT_FALSE(FileExists(Program() + "\\flash.ocx"));
    EXPECT_FALSE(FileExists(Program() + "\\qtintf70.dll"));
    EXPECT_EQ(FileExists(system + "\\flash.ocx"), c.localControl || c.installedControl);
    if (c.installedControl) { EXPECT_EQ(ReadFileBytes(system + "\\flash.ocx"), old_); }
    if (c.localControl && !c.installedControl) {
      EXPECT_EQ(ReadFileBytes(system + "\\flash.ocx"), ReadFileBytes(MarkerControl()));
    EXPECT_EQ(FileExists(system + "\\qtintf70.dll"), c.localRuntime || c.installedRuntime);
    }
    EXPECT_EQ(ReadFileBytes(system + "\\qtintf70.dll"), c.installedRuntime ? old_ : c.localRuntime ? runtime_ : Bytes());
    EXPECT_EQ(FileExists(system + "\\flash.ocx.registered"), c.localControl && !c.installedControl);
    EXPECT_EQ(Boxes().calls, std::vector<std::string>{});
  }
}

TEST_F(Installation, SecondStartFindsNothingToDo) {
  std::string system = MakeFolders(SystemFolders::System32);
  PutControl(Program());
  ASSERT_TRUE(WriteFileBytes(Program() + "\\qtintf70.dll", runtime_));
  converter::InstallLibraries(Places());
  converter::InstallLibraries(Places());
  EXPECT_EQ(ReadFileBytes(system + "\\flash.ocx.registered"), Bytes({'r', 'e', 'g', 'i', 's', 't', 'e', 'r', 'e', 'd', '\n'}))
      << "registered once only";
  EXPECT_EQ(ReadFileBytes(system + "\\qtintf70.dll"), runtime_);
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{});
}

// The source held open without sharing: the control's stream can't be opened. The error is
// shown, the control stays where it was, and the run-time library is still installed.
TEST_F(Installation, MoveThatFailsIsReportedKeepsTheLocalCopyAndGoesOn) {
  std::string system = MakeFolders(SystemFolders::System32);
  PutControl(Program());
  ASSERT_TRUE(WriteFileBytes(Program() + "\\qtintf70.dll", runtime_));
  std::string source = Program() + "\\flash.ocx";
  HANDLE held = CreateFileW(win::Widen(source).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  converter::InstallLibraries(Places());
  CloseHandle(held);

  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot open file \"" + source + "\". ", 0), 0u) << Boxes().calls[0];
  EXPECT_TRUE(FileExists(source));
  EXPECT_FALSE(FileExists(system + "\\flash.ocx"));
  EXPECT_FALSE(FileExists(system + "\\flash.ocx.registered"));
  EXPECT_EQ(ReadFileBytes(system + "\\qtintf70.dll"), runtime_);
  EXPECT_FALSE(FileExists(Program() + "\\qtintf70.dll"));
}

// A target that can't be created (a folder of that name): the target's error, no
// registration, the source kept.
TEST_F(Installation, TargetThatCannotBeCreatedIsReported) {
  std::string system = MakeFolders(SystemFolders::System32);
  PutControl(Program());
  ASSERT_TRUE(CreateDirectoryW(win::Widen(system + "\\flash.ocx").c_str(), nullptr));
  converter::InstallLibraries(Places());
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot create file \"" + system + "\\flash.ocx\". ", 0), 0u)
      << Boxes().calls[0];
  EXPECT_TRUE(FileExists(Program() + "\\flash.ocx"));
}

// A system folder that may not be written (both targets made uncreatable, as root under Wine
// ignores permissions) fails both libraries: the user is told once.
TEST_F(Installation, ASystemFolderThatCannotBeWrittenIsReportedOnce) {
  std::string system = MakeFolders(SystemFolders::System32);
  PutControl(Program());
  ASSERT_TRUE(WriteFileBytes(Program() + "\\qtintf70.dll", runtime_));
  for (const char* name : {"\\flash.ocx", "\\qtintf70.dll"})
    ASSERT_TRUE(CreateDirectoryW(win::Widen(system + name).c_str(), nullptr));
  converter::InstallLibraries(Places());
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot create file \"" + system + "\\flash.ocx\". ", 0), 0u)
      << Boxes().calls[0];
  EXPECT_TRUE(FileExists(Program() + "\\flash.ocx"));
  EXPECT_TRUE(FileExists(Program() + "\\qtintf70.dll"));
}

TEST_F(Installation, LibraryWithoutRegistrationEntryOrNotALibraryGetsTheMailMessage) {
  struct Case {
    const char* what;
    std::string library;  // empty: bytes that are no library
  } cases[] = {{"no DllRegisterServer", DistFile("qtintf70.dll")}, {"not a library", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir scratch;
    converter::InstallPlaces places{scratch.Path(), [&] { return scratch.Path(); }};
    std::string source = scratch.File("flash.ocx");
    ASSERT_TRUE(CreateDirectoryW(win::Widen(scratch.File("system32")).c_str(), nullptr));
    if (c.library.empty())
      ASSERT_TRUE(WriteFileBytes(source, Bytes(500, 0x33)));
    else
      ASSERT_TRUE(CopyFileW(win::Widen(c.library).c_str(), win::Widen(source).c_str(), FALSE));
    Boxes().calls.clear();
    converter::InstallLibraries(places);
    std::string target = scratch.File("system32\\flash.ocx");
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(Boxes().calls,
              std::vector<std::string>{"message: " + target + " error.Please mail to support@glintora.example"});
  }
}

TEST(SystemFolder, IsAskedOfTheWindowsDirectoryForEachCandidate) {
  testing_support::TempDir scratch;
  int asked = 0;
  auto windows = [&] {
    ++asked;
    return scratch.Path();
  };
  EXPECT_EQ(converter::ChooseSystemFolder(windows), scratch.Path());
  EXPECT_EQ(asked, 3);
}

// The real start: the start-up window hidden while it installs and builds the main window,
// shown by the loop above the main window, hidden by the first tick; closing the main
// window ends the loop.
struct StartWatch {
  HWND startup = nullptr, main = nullptr;
  bool startupShownAfterMain = false;
  bool startupAbove = false;
  bool hiddenAfterTick = false;
  bool timerStopped = false;
  int ticks = 0;
};
StartWatch g_watch;

bool Above(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

void CALLBACK WatchTick(HWND, UINT, UINT_PTR id, DWORD) {
  ++g_watch.ticks;
  if (g_watch.ticks < 12) return;
  KillTimer(nullptr, id);
  // Hidden windows keep their place in the stack: the start-up window was shown above.
  g_watch.startupAbove = Above(g_watch.startup, g_watch.main);
  g_watch.hiddenAfterTick = !IsWindowVisible(g_watch.startup) && IsWindowVisible(g_watch.main);
  g_watch.timerStopped = converter::ReelpackFrm && !converter::ReelpackFrm->Timer1.Enabled();
  PostMessageW(g_watch.main, WM_CLOSE, 0, 0);
}

// Never hang: the loop is ended after a while whatever happens.
void CALLBACK Deadline(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  forms::App().Terminate();
}

TEST(StartUp, WindowsAppearInOrderAndClosingTheMainWindowEndsTheLoop) {
  testing_support::TempDir scratch;
  Boxes().calls.clear();
  converter::TAutoRegActiveXFrm startup({scratch.Path(), [&] { return scratch.Path(); }});
  ASSERT_NE(startup.MainWindow(), nullptr);
  EXPECT_EQ(converter::AutoRegActiveXFrm, &startup);
  EXPECT_EQ(converter::ReelpackFrm, startup.MainWindow());
  EXPECT_EQ(forms::App().MainForm(), &startup);
  EXPECT_FALSE(IsWindowVisible(startup.hwnd)) << "the start-up window shows only when the loop runs";
  EXPECT_TRUE(IsWindowVisible(startup.MainWindow()->hwnd));
  EXPECT_EQ(GetWindow(startup.MainWindow()->hwnd, GW_OWNER), forms::App().Handle());
  RECT r;
  GetClientRect(startup.hwnd, &r);
  EXPECT_EQ(r.right, 219);
  EXPECT_EQ(r.bottom, 68);

  g_watch = {startup.hwnd, startup.MainWindow()->hwnd};
  // The main window's first tick may come at once, so the showing is watched as it happens.
  startup.onShow = [&] { g_watch.startupShownAfterMain = IsWindowVisible(g_watch.main); };
  SetTimer(nullptr, 0, 10, WatchTick);
  UINT_PTR deadline = SetTimer(nullptr, 0, 20000, Deadline);
  forms::App().Run();
  KillTimer(nullptr, deadline);

  EXPECT_TRUE(g_watch.startupShownAfterMain);
  EXPECT_TRUE(g_watch.startupAbove);
  EXPECT_TRUE(g_watch.hiddenAfterTick);
  EXPECT_TRUE(g_watch.timerStopped);
  EXPECT_GE(g_watch.ticks, 12) << "the loop ended before the main window was closed";
  EXPECT_TRUE(forms::App().Terminated());
  EXPECT_FALSE(IsWindowVisible(startup.hwnd));
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{});
  startup.ReleaseMainWindow();
  EXPECT_EQ(converter::ReelpackFrm, nullptr);
  // The hook went with the window: a message for a released window is dispatched as usual.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  PostMessageW(forms::App().Handle(), WM_RBUTTONDOWN, 0, 0);
  EXPECT_TRUE(forms::App().ProcessMessage());
}

// A converter run from a copied folder without the rights to install the control: the
// error is told once, the main window opens all the same, and its previews play through the
// control built into the converter.
TEST(StartUp, WithAnUnwritableSystemFolderTheMainWindowOpensWithTheBuiltInControl) {
  using Entry = HRESULT(STDAPICALLTYPE*)();
  HMODULE control = LoadLibraryW(win::Widen(DistFile("flash.ocx")).c_str());
  ASSERT_NE(control, nullptr);
  auto entry = [&](const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(control, name)))();
  };
  ASSERT_EQ(entry("DllUnregisterServer"), S_OK);
  testing_support::TempDir scratch;
  for (const char* name : {"flash.ocx", "qtintf70.dll"}) {
    ASSERT_TRUE(CopyFileW(win::Widen(DistFile(name)).c_str(), win::Widen(scratch.File(name)).c_str(), FALSE));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(scratch.File("system32")).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectoryW(win::Widen(scratch.File(std::string("system32\\") + name)).c_str(), nullptr));
  }
  Boxes().calls.clear();
  {
    converter::TAutoRegActiveXFrm startup({scratch.Path(), [&] { return scratch.Path(); }});
    ASSERT_NE(startup.MainWindow(), nullptr);
    moviecontrol::TShockwaveFlash& preview = converter::ReelpackFrm->ShockwaveFlash.Flash();
    EXPECT_EQ(preview.Path(), moviecontrol::CreationPath::BuiltIn);
    EXPECT_EQ(converter::ReelpackFrm->ShockwaveFlash2.Flash().Path(), moviecontrol::CreationPath::BuiltIn);
    std::string movie = scratch.File("movie.swf");
    ASSERT_TRUE(WriteFileBytes(movie, testing_windows::TriangleMovie(4, 200, 100, 0)));
    preview.SetMovie(movie);
    EXPECT_EQ(preview.TotalFrames(), 4);
    startup.ReleaseMainWindow();
  }
  EXPECT_EQ(entry("DllRegisterServer"), S_OK);
  FreeLibrary(control);
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot create file ", 0), 0u) << Boxes().calls[0];
}

// The manifest embedded in a program file, as the system reads it before the program runs.
std::string EmbeddedManifest(const std::string& program) {
  HMODULE image = LoadLibraryExW(win::Widen(program).c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return "(not loadable)";
  std::string text = "(no manifest)";
  if (HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    HGLOBAL data = LoadResource(image, found);
    text.assign(static_cast<const char*>(LockResource(data)), SizeofResource(image, found));
  }
  FreeLibrary(image);
  return text;
}

// The converter previews arbitrary movies: no program of ours asks to run elevated (only the
// installer does).
TEST(Manifest, EveryProgramRunsWithTheRightsOfItsUser) {
  for (const char* program : {"Reelpack.exe", "boxplay.exe", "flash.exe", "dozeward.exe"}) {
    std::string manifest = EmbeddedManifest(DistFile(program));
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << program << ": " << manifest;
    EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos) << program;
    EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos) << program;
  }
}

}  // namespace
}  // namespace converter_test
