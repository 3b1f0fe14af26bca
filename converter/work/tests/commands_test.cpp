// The eight commands on the converter's real main window: movies chosen in its shell lists
// and tree, the radio buttons set on page "0", and the effects read back from the files, the
// lists, the previews, the registry and the recorder. Templates, the Windows directory and
// the wallpaper's folder are the test's own.
#include "converter/work/commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "converter/auto_reg_active_x_frm.h"
#include "converter/reelpack_frm.h"
#include "converter/work/tests/work_harness.h"
#include "forms/application.h"
#include "win/utf16.h"

namespace work_test {
namespace {

using converter::TReelpackFrm;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// The refusal text. It is shown as a message box when nothing is selected and as a prompt when the
// first selected name is refused.
constexpr char kSelect[] = "Please select a flash file!";

// Reads a string under HKCU's desktop key. Any failure, absence included, gives "(none)", which
// DesktopValues also takes to mean absent.
std::string RegistryText(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS)
    return "(none)";
  return win::Narrow(buffer);
}

class Commands : public ::testing::Test {
 public:
  // Builds a movie folder and a program folder for each test, then the startup form whose main
  // window the commands run on.
  void SetUp() override {
    Boxes().calls.clear();
    // The names differ only in the case of the extension or in its dot. The tests show a.swf,
    // b.SWF and dswf accepted by the single-movie commands and c.Swf refused.
    for (const char* name : {"a.swf", "b.SWF", "c.Swf", "dswf"})
      ASSERT_TRUE(WriteFileBytes(movies_.File(name), movie_));
    // A folder named like a movie with a movie inside, which the folder batches must not build.
    ASSERT_TRUE(CreateDirectoryW(win::Widen(movies_.File("x.swf")).c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(movies_.File("x.swf\\inner.swf"), movie_));
    for (const char* name : {"boxplay.exe", "flash.exe", "dozeward.exe"})
      ASSERT_TRUE(WriteFileBytes(program_.File(name), Bytes(name, name + strlen(name))));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(program_.File("Windows")).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(program_.File("Keep")).c_str(), nullptr));
    // Both of the startup form's places point at the empty temp folder.
    startup_ = std::make_unique<converter::TAutoRegActiveXFrm>(
        converter::InstallPlaces{empty_.Path(), [this] { return empty_.Path(); }});
    form_ = startup_->MainWindow();
    ASSERT_NE(form_, nullptr);
  }
  // Destroys the startup form; form_ is not used after this.
  void TearDown() override { startup_.reset(); }

  // The window's controls with the test's places.
  work::WorkControls Controls() {
    work::WorkControls c = work::ControlsOf(*form_);
    // The template folder is given with a trailing backslash, the other places without one.
    c.places.templateFolder = [this] { return program_.Path() + "\\"; };
    c.places.windowsDir = [this] { return program_.File("Windows"); };
    c.places.wallpaperFolder = [this] { return program_.File("Keep"); };
    // Every box goes to the Boxes() recorder as one "kind: text" string, which the tests compare.
    c.places.dialogs = []() -> forms::DialogSeam& { return Boxes(); };
    return c;
  }
  // Runs a command as the window's dispatch does: an error escaping it is reported.
  void Run(void (*command)(const work::WorkControls&)) {
    work::WorkControls c = Controls();
    // c is captured by reference and lives until Call returns.
    forms::App().Call([&] { command(c); });
  }

  // Lists the movie folder in `list` through `tree` and selects `names` there.
  void Select(forms::ShellTreeView& tree, forms::ShellListView& list, std::vector<const char*> names) {
    // The list must follow the tree to the movie folder before names can be looked up in it.
    ASSERT_TRUE(tree.SelectPath(movies_.Path()));
    ASSERT_EQ(list.FolderPath(), movies_.Path());
    // Clears selections left by an earlier call, so only `names` end up selected. With no names
    // given, the list has no selection.
    for (int i = 0; i < list.Count(); ++i) list.SetSelected(i, false);
    for (const char* name : names) {
      int index = list.IndexOf(name);
      // A missing name fails this ASSERT, which returns from the helper only, not from the test.
      ASSERT_GE(index, 0) << name;
      list.SetSelected(index, true);
    }
  }
  void SelectOnPage0(std::vector<const char*> names) { Select(form_->ShellTreeView1, form_->ShellListView1, names); }
  void SelectOnPage1(std::vector<const char*> names) { Select(form_->ShellTreeView2, form_->ShellListView2, names); }
  void ChooseForm(bool rectangle, bool ellipse) {
    form_->Rectangle.SetChecked(rectangle);
    form_->Ellipse.SetChecked(ellipse);
  }
  std::string Preview() { return form_->ShockwaveFlash.Flash().Movie(); }
  // The expected output is the template's bytes, then the movie's bytes, then movie size + 4 as
  // four little-endian bytes. For example, a 100-byte movie ends in 0x68 0x00 0x00 0x00.
  Bytes Built(const char* templateName) {
    Bytes out(templateName, templateName + strlen(templateName));
    out.insert(out.end(), movie_.begin(), movie_.end());
    uint32_t n = uint32_t(movie_.size() + 4);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(n >> (8 * i)));
    return out;
  }

  Bytes movie_ = FixtureMovie();
  testing_support::TempDir empty_, movies_, program_;
  std::unique_ptr<converter::TAutoRegActiveXFrm> startup_;
  // Obtained from startup_'s main window and not deleted here.
  TReelpackFrm* form_ = nullptr;
};

// Every single-movie command checks its list's selection before anything else.
TEST_F(Commands, SingleMovieCommandsRefuseNoSelectionAndNamesNotEndingInSwfOrSWF) {
  using Command = void (*)(const work::WorkControls&);
  struct Page {
    const char* name;
    Command command;
    bool page0;
  } commands[] = {
      {"CovertSwrFileBtnClick", work::CovertSwrFileBtnClick, true},
      {"ShellListView1DblClick", work::ShellListView1DblClick, true},
      {"Button1Click", work::Button1Click, true},
      {"Button4Click", work::Button4Click, true},
      {"Button_scrClick", work::Button_scrClick, false},
      {"ShellListView2DblClick", work::ShellListView2DblClick, false},
  };
  struct Case {
    std::vector<const char*> selected;
    std::string box;
  } cases[] = {
      {{}, std::string("message: ") + kSelect},
      {{"c.Swf"}, std::string("prompt: ") + kSelect},
      {{"c.Swf", "dswf"}, std::string("prompt: ") + kSelect},  // the first selected counts
  };
  // Each command meets each case: an empty selection, a refused name, and a refused name ahead of
  // an accepted one.
  for (const Page& p : commands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " with " + std::to_string(c.selected.size()) + " selected");
      if (p.page0)
        SelectOnPage0(c.selected);
      else
        SelectOnPage1(c.selected);
      // Cleared after selecting, so only the command's own boxes are counted.
      Boxes().calls.clear();
      Run(p.command);
      EXPECT_EQ(Boxes().calls, std::vector<std::string>{c.box});
      // The preview stays empty, so the refusal comes before any movie is loaded.
      EXPECT_EQ(Preview(), "");
    }
  }
  // No output of any kind was written for the refused names.
  for (const char* name : {"c.exe", "c.scr", "c1.bmp", "dswf.exe"})
    EXPECT_FALSE(FileExists(movies_.File(name))) << name;
}

TEST_F(Commands, ProjectorUsesThePagesRadioButtonsPreviewsAndListsTheResult) {
  struct Case {
    bool rectangle, ellipse;
    const char* templateName;  // null: nothing built
  } cases[] = {{true, false, "boxplay.exe"}, {false, true, "flash.exe"}, {false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName ? c.templateName : "neither");
    // Removes the previous case's output and refreshes the list. Finding a.exe later then shows
    // that the command itself refreshed the list.
    DeleteFileW(win::Widen(movies_.File("a.exe")).c_str());
    form_->ShellListView1.Refresh();
    SelectOnPage0({"a.swf"});
    ChooseForm(c.rectangle, c.ellipse);
    Boxes().calls.clear();
    Run(work::CovertSwrFileBtnClick);
    EXPECT_TRUE(Boxes().calls.empty());
    EXPECT_EQ(Preview(), movies_.File("a.swf"));
    // With neither radio button checked, the preview still loads and no box appears, but no
    // projector is built.
    if (!c.templateName) {
      EXPECT_FALSE(FileExists(movies_.File("a.exe")));
      continue;
    }
    EXPECT_EQ(ReadFileBytes(movies_.File("a.exe")), Built(c.templateName));
    EXPECT_GE(form_->ShellListView1.IndexOf("a.exe"), 0) << "the list was not refreshed";
  }
}

TEST_F(Commands, DoubleClickBuildsTheProjectorOfTheMovieWithoutADot) {
  // ChooseForm is not called, so the window's initial radio state applies, and it yields the
  // boxplay.exe template.
  SelectOnPage0({"dswf"});
  Run(work::ShellListView1DblClick);
  EXPECT_TRUE(Boxes().calls.empty());
  EXPECT_EQ(ReadFileBytes(movies_.File("dswf.exe")), Built("boxplay.exe"));
}

TEST_F(Commands, ScreenSaverIsPreviewedOnPageZeroAndCopiedIntoTheWindowsDirectory) {
  // Both page 1 commands preview on page 0's ShockwaveFlash and leave ShockwaveFlash2 empty. Each
  // writes the screen saver beside the movie and copies it into the Windows directory.
  for (auto command : {work::Button_scrClick, work::ShellListView2DblClick}) {
    SelectOnPage1({"b.SWF"});
    DeleteFileW(win::Widen(movies_.File("b.scr")).c_str());
    Run(command);
    EXPECT_TRUE(Boxes().calls.empty());
    EXPECT_EQ(Preview(), movies_.File("b.SWF"));
    EXPECT_EQ(form_->ShockwaveFlash2.Flash().Movie(), "");
    // The output's extension is lowercase while the stem keeps its case, so b.SWF gives b.scr.
    EXPECT_EQ(ReadFileBytes(movies_.File("b.scr")), Built("dozeward.exe"));
    EXPECT_EQ(ReadFileBytes(program_.File("Windows\\b.scr")), Built("dozeward.exe"));
    EXPECT_GE(form_->ShellListView2.IndexOf("b.scr"), 0) << "the list was not refreshed";
  }
}

// The batches take each movie in the tree's folder. c.Swf, refused by the single-movie commands,
// is built here, while dswf, the x.swf folder and the movie inside it are not.
TEST_F(Commands, FolderBatchesBuildEveryMovieOfTheTreesFolderAndRefreshItsList) {
  ASSERT_TRUE(form_->ShellTreeView3.SelectPath(movies_.Path()));
  ChooseForm(false, true);  // page "0"'s choice holds for the batch
  // Button3 builds projectors and BitBtn5 builds screen savers, one after the other over the same
  // folder.
  Run(work::Button3Click);
  Run(work::BitBtn5Click);
  EXPECT_TRUE(Boxes().calls.empty());
  for (const char* name : {"a", "b", "c"}) {
    EXPECT_EQ(ReadFileBytes(movies_.File(std::string(name) + ".exe")), Built("flash.exe")) << name;
    EXPECT_EQ(ReadFileBytes(movies_.File(std::string(name) + ".scr")), Built("dozeward.exe")) << name;
    EXPECT_TRUE(FileExists(program_.File(std::string("Windows\\") + name + ".scr"))) << name;
    EXPECT_GE(form_->ShellListView3.IndexOf(std::string(name) + ".scr"), 0) << name;
  }
  for (const char* name : {"dswf.exe", "x.exe", "x.scr", "x.swf\\inner.exe"})
    EXPECT_FALSE(FileExists(movies_.File(name))) << name;
  EXPECT_TRUE(form_->ShellListView3.Sorted());
}

// A virtual folder has no file-system path, so the box names its parsing name followed by a
// backslash.
TEST_F(Commands, FolderBatchOverAVirtualFolderNamesItsParsingName) {
  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  bool selected = form_->ShellTreeView3.SelectFolder(drives);
  // The ID list is freed before the ASSERT, so a failed selection still releases it.
  CoTaskMemFree(drives);
  ASSERT_TRUE(selected);
  std::string name = form_->ShellTreeView3.SelectedParsingName();
  ASSERT_FALSE(name.empty());
  Run(work::Button3Click);
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{"message: " + name + "\\ not exists!"});
}

// With the template for the initial radio state gone, each of the three buildable movies fails on
// its own. The batch goes on to the next movie, giving three boxes.
TEST_F(Commands, FolderBatchWithoutTheTemplateShowsOneBoxPerMovie) {
  ASSERT_TRUE(form_->ShellTreeView3.SelectPath(movies_.Path()));
  DeleteFileW(win::Widen(program_.File("boxplay.exe")).c_str());
  Run(work::Button3Click);
  EXPECT_EQ(Boxes().calls, std::vector<std::string>(3, "information: Failed,please mail to support@glintora.example!"));
}

TEST_F(Commands, CaptureSavesThePreviewBesideTheMovieAndListsIt) {
  SelectOnPage0({"a.swf"});
  // Button1 loads the movie into the preview and saves a1.bmp at the preview's size. ToolBar1 is
  // the drawing surface, laid over the preview.
  Run(work::Button1Click);
  EXPECT_TRUE(Boxes().calls.empty());
  EXPECT_EQ(Preview(), movies_.File("a.swf"));
  Bitmap saved;
  ASSERT_TRUE(ReadBitmap(movies_.File("a1.bmp"), &saved));
  forms::Bounds preview = form_->ShockwaveFlash.GetBounds();
  EXPECT_EQ(saved.width, preview.width);
  EXPECT_EQ(saved.height, preview.height);
  forms::Bounds surface = form_->ToolBar1.GetBounds();
  EXPECT_EQ(std::vector<int>({surface.x, surface.y, surface.width, surface.height}),
            std::vector<int>({preview.x, preview.y, preview.width, preview.height}));
  EXPECT_GE(form_->ShellListView1.IndexOf("a1.bmp"), 0) << "the list was not refreshed";
}

// Restores the three desktop values when the test ends. Unlike SavedDesktop, it keeps them as
// narrow strings with "(none)" for absent ones, and it sets the wallpaper from the saved WallPaper
// value instead of querying the system.
class DesktopValues {
 public:
  DesktopValues() {
    for (const wchar_t* name : {L"TileWallPaper", L"WallPaperStyle", L"WallPaper"})
      saved_.push_back(RegistryText(name));
  }
  ~DesktopValues() {
    HKEY key;
    // If the key cannot be opened, nothing is restored, the wallpaper included.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    const wchar_t* names[] = {L"TileWallPaper", L"WallPaperStyle", L"WallPaper"};
    // The count of 3 and the order of names match the constructor's reads.
    for (size_t i = 0; i < 3; ++i) {
      if (saved_[i] == "(none)") {
        RegDeleteValueW(key, names[i]);
        continue;
      }
      std::wstring v = win::Widen(saved_[i]);
      RegSetValueExW(key, names[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                     DWORD((v.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    // Index 2 is WallPaper, whose saved path is shown again; an absent value is passed as an empty
    // path.
    std::wstring wallpaper = win::Widen(saved_[2] == "(none)" ? "" : saved_[2]);
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper.data(), 0);
  }

 private:
  std::vector<std::string> saved_;
};

TEST_F(Commands, WallpaperKeepsItsCopyNamesItAndLeavesNoBitmapBesideTheMovie) {
  DesktopValues restore;
  SelectOnPage0({"b.SWF"});
  // Button4 captures and then sets the wallpaper. The kept copy lands in the test's Keep folder,
  // and no b1.bmp remains beside the movie.
  Run(work::Button4Click);
  EXPECT_TRUE(Boxes().calls.empty());
  EXPECT_FALSE(FileExists(movies_.File("b1.bmp")));
  std::string kept = program_.File("Keep\\b1.bmp");
  Bitmap saved;
  EXPECT_TRUE(ReadBitmap(kept, &saved));
  EXPECT_EQ(RegistryText(L"TileWallPaper"), "0");
  EXPECT_EQ(RegistryText(L"WallPaperStyle"), "0");
  EXPECT_EQ(RegistryText(L"WallPaper"), kept);
}

// Wine run as root writes into read-only folders, so the bitmap's name is taken by a folder:
// the file can't be created, as in a folder the user may not write to.
TEST_F(Commands, WallpaperWhoseBitmapCannotBeWrittenShowsTheErrorAndLeavesTheRegistry) {
  DesktopValues restore;
  // The bitmap's name is taken by a folder before the command runs.
  ASSERT_TRUE(CreateDirectoryW(win::Widen(movies_.File("a1.bmp")).c_str(), nullptr));
  SelectOnPage0({"a.swf"});
  std::string before = RegistryText(L"WallPaper");
  Run(work::Button4Click);
  // Exactly one error box. The failed capture stops the command before the registry or the keep
  // folder is touched.
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot create file \"" + movies_.File("a1.bmp") + "\". ", 0), 0u)
      << Boxes().calls[0];
  EXPECT_EQ(RegistryText(L"WallPaper"), before);
  EXPECT_FALSE(FileExists(program_.File("Keep\\a1.bmp")));
}

// The window's own events run the commands, with the program's places: refusals and a
// virtual folder show that without writing anything.
TEST_F(Commands, WindowBindsTheCommandsToItsControls) {
  std::string prompt = std::string("prompt: ") + kSelect;
  struct Event {
    const char* name;
    // A reference to the control's handler, so the call below raises the function the window
    // actually bound.
    std::function<void()>& raise;
    bool page0;
  } events[] = {
      {"CovertSwrFileBtn", form_->CovertSwrFileBtn.onClick, true},
      {"ShellListView1 double click", form_->ShellListView1.onDblClick, true},
      {"Button1", form_->Button1.onClick, true},
      {"Button4", form_->Button4.onClick, true},
      {"Button_scr", form_->Button_scr.onClick, false},
      {"ShellListView2 double click", form_->ShellListView2.onDblClick, false},
  };
  // Each event meets a refused name, which proves its binding without any file being written.
  for (const Event& e : events) {
    SCOPED_TRACE(e.name);
    if (e.page0)
      SelectOnPage0({"c.Swf"});
    else
      SelectOnPage1({"c.Swf"});
    Boxes().calls.clear();
    ASSERT_TRUE(e.raise);
    e.raise();
    EXPECT_EQ(Boxes().calls, std::vector<std::string>{prompt});
  }

  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  bool selected = form_->ShellTreeView3.SelectFolder(drives);
  CoTaskMemFree(drives);
  ASSERT_TRUE(selected);
  std::string missing = "message: " + form_->ShellTreeView3.SelectedParsingName() + "\\ not exists!";
  // The two batch buttons over the virtual folder each give the single not-exists box.
  for (std::function<void()>* raise : {&form_->Button3.onClick, &form_->BitBtn5.onClick}) {
    Boxes().calls.clear();
    ASSERT_TRUE(*raise);
    (*raise)();
    EXPECT_EQ(Boxes().calls, std::vector<std::string>{missing});
  }
}

// A click as the system reports it to the button's parent: through the form layer's
// dispatch, which reports what escapes the command.
void Click(forms::Button& button) {
  // Sends the click to the parent as BN_CLICKED in WM_COMMAND, with the button's control ID and
  // window. SendMessageW returns only after the window procedure has handled it, so the effects
  // can be checked right away.
  SendMessageW(GetParent(button.hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button.hwnd), BN_CLICKED),
               reinterpret_cast<LPARAM>(button.hwnd));
}

TEST_F(Commands, ClicksReachTheCaptureCommandsThroughTheWindowsDispatch) {
  DesktopValues restore;
  SelectOnPage0({"a.swf"});
  // The capture command, reached through the dispatch, writes a1.bmp and shows no box.
  Click(form_->Button1);
  EXPECT_TRUE(Boxes().calls.empty());
  EXPECT_TRUE(FileExists(movies_.File("a1.bmp")));

  // The bitmap's name taken by a folder: the error is reported once, nothing else happens.
  SelectOnPage0({"b.SWF"});
  ASSERT_TRUE(CreateDirectoryW(win::Widen(movies_.File("b1.bmp")).c_str(), nullptr));
  std::string before = RegistryText(L"WallPaper");
  // The dispatch reports the escaping error once, and the WallPaper value read before stays
  // unchanged.
  Click(form_->Button4);
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("error: Cannot create file", 0), 0u) << Boxes().calls[0];
  EXPECT_EQ(RegistryText(L"WallPaper"), before);
}

}  // namespace
}  // namespace work_test
