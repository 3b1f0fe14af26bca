// The main window in process: created by the start-up window with nothing to install, its
// handlers called as the controls call them, and the effect read back from the controls,
// the movie controls and the recorder.
#include <gtest/gtest.h>

#include <memory>

#include "converter/auto_reg_active_x_frm.h"
#include "converter/reelpack_frm.h"
#include "converter/tests/converter_harness.h"
#include "forms/application.h"
#include "forms/named_font.h"
#include "testing/temp_dir.h"
#include "win/font_faces.h"
#include "win/utf16.h"

namespace converter_test {
namespace {

using converter::TReelpackFrm;
using testing_windows::DifferentPixels;
using testing_windows::Pixels;

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes().calls.clear();
    for (const char* name : {"a.swf", "b.SWF", "c.Swf", "dswf"})
      ASSERT_TRUE(testing_support::WriteFileBytes(movies_.File(name), FixtureMovie()));
    ASSERT_TRUE(testing_support::WriteFileBytes(movies_.File("e.txt"), {'t', 'e', 'x', 't'}));
    ASSERT_TRUE(CreateDirectoryW(win::Widen(movies_.File("sub")).c_str(), nullptr));
    ASSERT_TRUE(testing_support::WriteFileBytes(movies_.File("sub\\inner.swf"), FixtureMovie()));
    startup_ = std::make_unique<converter::TAutoRegActiveXFrm>(
        converter::InstallPlaces{empty_.Path(), [this] { return empty_.Path(); }});
    form_ = startup_->MainWindow();
    ASSERT_NE(form_, nullptr);
  }

  void TearDown() override { startup_.reset(); }

  moviecontrol::TShockwaveFlash& Preview0() { return form_->ShockwaveFlash.Flash(); }
  moviecontrol::TShockwaveFlash& Preview1() { return form_->ShockwaveFlash2.Flash(); }

  // Shows the movie folder in a list through its tree and selects `names` there.
  void Select(forms::ShellTreeView& tree, forms::ShellListView& list, std::vector<const char*> names) {
    ASSERT_TRUE(tree.SelectPath(movies_.Path()));
    ASSERT_EQ(list.FolderPath(), movies_.Path());
    for (int i = 0; i < list.Count(); ++i) list.SetSelected(i, false);
    for (const char* name : names) {
      int index = list.IndexOf(name);
      ASSERT_GE(index, 0) << name;
      list.SetSelected(index, true);
    }
  }

  struct ButtonState {
    COLORREF color;
    bool bold;
    bool operator==(const ButtonState& o) const { return color == o.color && bold == o.bold; }
  };
  std::vector<ButtonState> PageButtons() {
    std::vector<ButtonState> states;
    for (forms::DrawnBitBtn* b : {&form_->Bit_exe, &form_->Bit_scr, &form_->Bit_dir})
      states.push_back({b->FontColor(), b->Bold()});
    return states;
  }

  testing_support::TempDir empty_, movies_;
  std::unique_ptr<converter::TAutoRegActiveXFrm> startup_;
  TReelpackFrm* form_ = nullptr;
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0);

TEST_F(MainWindow, StartsOnPageZeroWithTheProjectorButtonHighlightedAndEmptyPreviews) {
  char caption[128] = {};
  GetWindowTextA(form_->hwnd, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Glintora____support@glintora.example");
  EXPECT_EQ(form_->ClientWidth(), 856);
  EXPECT_EQ(form_->ClientHeight(), 714);
  EXPECT_TRUE(GetWindowLongPtrW(form_->hwnd, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_NE(form_->IconHandle(), nullptr);
  EXPECT_EQ(form_->Notebook1.ActivePage(), "0");
  EXPECT_EQ(PageButtons(), (std::vector<ButtonState>{{kRed, true}, {kBlack, false}, {kBlack, false}}));
  EXPECT_EQ(Preview0().Movie(), "");
  EXPECT_EQ(Preview1().Movie(), "");
  EXPECT_TRUE(form_->Rectangle.Checked());
  EXPECT_FALSE(form_->Ellipse.Checked());
  EXPECT_EQ(form_->Rectangle.Caption(), "Form of Rectangle ");
  EXPECT_EQ(form_->WebBrowser1.LocationURL(), "www.glintora.example");
  EXPECT_TRUE(form_->Timer1.Enabled());
  EXPECT_EQ(form_->Timer1.Interval(), 100u);
  for (forms::DrawnBitBtn* b : {&form_->Bit_exe, &form_->Bit_scr, &form_->Bit_dir, &form_->BitBtn2, &form_->BitBtn3})
    EXPECT_TRUE(b->HasPicture()) << b->Caption();
  EXPECT_FALSE(form_->BitBtn5.HasPicture());
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{});
}

// Bounds as the window lays them out: aligned controls stacked and filled, splitters between.
TEST_F(MainWindow, LayoutFollowsTheAlignedBounds) {
  struct Case {
    forms::Control* control;
    const char* name;
    forms::Bounds bounds;
  } cases[] = {
      {&form_->Panel11, "Panel11", {0, 0, 856, 127}},
      {&form_->WebBrowser1, "WebBrowser1", {2, 2, 852, 123}},
      {&form_->Splitter7, "Splitter7", {0, 127, 856, 4}},
      {&form_->Panel1, "Panel1", {0, 131, 131, 583}},
      {&form_->Bit_dir, "Bit_dir", {6, 202, 122, 49}},
      {&form_->Splitter1, "Splitter1", {131, 131, 4, 583}},
      {&form_->Notebook1, "Notebook1", {135, 131, 721, 583}},
      {&form_->Panel2, "Panel2", {0, 0, 241, 583}},
      {&form_->ShellTreeView1, "ShellTreeView1", {2, 2, 233, 298}},
      {&form_->Splitter3, "Splitter3", {2, 300, 233, 4}},
      {&form_->ShellListView1, "ShellListView1", {2, 304, 233, 105}},
      {&form_->Splitter5, "Splitter5", {241, 0, 4, 583}},
      {&form_->Panel4, "Panel4", {245, 0, 476, 583}},
      {&form_->ToolBar1, "ToolBar1", {32, 322, 304, 203}},
      {&form_->ShockwaveFlash, "ShockwaveFlash", {2, 2, 472, 579}},
      {&form_->Panel7, "Panel7", {0, 0, 721, 429}},
      {&form_->Panel9, "Panel9", {2, 2, 289, 425}},
      {&form_->Splitter6, "Splitter6", {291, 2, 4, 425}},
      {&form_->Panel10, "Panel10", {295, 2, 424, 425}},
      {&form_->ShellListView3, "ShellListView3", {2, 2, 420, 421}},
      {&form_->Button3, "Button3", {42, 446, 91, 25}},
  };
  for (const Case& c : cases) {
    forms::Bounds b = c.control->GetBounds();
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.width, b.height}),
              std::vector<int>({c.bounds.x, c.bounds.y, c.bounds.width, c.bounds.height}))
        << c.name;
  }
  EXPECT_EQ(form_->Splitter7.Color(), RGB(255, 255, 0));
  EXPECT_EQ(form_->Splitter7.Cursor(), LoadCursorW(nullptr, IDC_SIZENS));
  EXPECT_EQ(form_->Splitter1.Cursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  // The drawing surface lies beneath the preview.
  EXPECT_EQ(GetWindow(form_->ToolBar1.hwnd, GW_HWNDLAST), form_->ToolBar1.hwnd);
  LOGFONTW large{};
  GetObjectW(form_->CovertSwrFileBtn.FontHandle(), sizeof(large), &large);
  EXPECT_EQ(large.lfHeight, -14);
  // The Chinese character set only where the face is there to honour it.
  EXPECT_EQ(large.lfCharSet, win::FaceInstalled(L"\u5B8B\u4F53") ? GB2312_CHARSET : DEFAULT_CHARSET);
  EXPECT_EQ(win::Narrow(large.lfFaceName), "\xE5\xAE\x8B\xE4\xBD\x93");
}

TEST_F(MainWindow, PageButtonsSetColoursThenPageAndStopThePreviewsOnAChange) {
  Select(form_->ShellTreeView1, form_->ShellListView1, {"a.swf"});
  form_->ShellListView1Click();
  Select(form_->ShellTreeView2, form_->ShellListView2, {"b.SWF"});
  form_->ShellListView2Click();
  struct Case {
    void (TReelpackFrm::*handler)();
    const char* page;
    int highlighted;
    bool stops;
  } cases[] = {
      {&TReelpackFrm::Bit_scrClick, "1", 1, true},  {&TReelpackFrm::Bit_scrClick, "1", 1, false},
      {&TReelpackFrm::Bit_dirClick, "2", 2, true},  {&TReelpackFrm::Bit_exeClick, "0", 0, true},
      {&TReelpackFrm::Bit_exeClick, "0", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    Preview0().Play();
    Preview1().Play();
    (form_->*c.handler)();
    EXPECT_EQ(form_->Notebook1.ActivePage(), c.page);
    std::vector<ButtonState> expected(3, {kBlack, false});
    expected[size_t(c.highlighted)] = {kRed, true};
    EXPECT_EQ(PageButtons(), expected);
    EXPECT_EQ(Preview0().Playing(), !c.stops);
    EXPECT_EQ(Preview1().Playing(), !c.stops);
    EXPECT_NE(Preview0().Movie(), "") << "a page change keeps the movies loaded";
    EXPECT_TRUE(IsWindowVisible(form_->Notebook1.Page(c.page).hwnd));
  }
}

TEST_F(MainWindow, PreviewTakesTheFirstSelectedFileEndingInLowerOrUpperCaseSwf) {
  struct Case {
    std::vector<const char*> selected;
    const char* previewed;  // null: the preview keeps what it had
  } cases[] = {
      {{"a.swf"}, "a.swf"},         {{"b.SWF"}, "b.SWF"},        {{"c.Swf"}, nullptr},
      {{"dswf"}, "dswf"},           {{"e.txt"}, nullptr},        {{}, nullptr},
      {{"a.swf", "b.SWF"}, "a.swf"}, {{"c.Swf", "dswf"}, nullptr}, {{"b.SWF", "e.txt"}, "b.SWF"},
  };
  struct Page {
    forms::ShellTreeView& tree;
    forms::ShellListView& list;
    moviecontrol::TShockwaveFlash& preview;
    void (TReelpackFrm::*click)();
    bool plays;
  } pages[] = {
      // Page "0" loads without Play: a stopped preview stays stopped.
      {form_->ShellTreeView1, form_->ShellListView1, Preview0(), &TReelpackFrm::ShellListView1Click, false},
      {form_->ShellTreeView2, form_->ShellListView2, Preview1(), &TReelpackFrm::ShellListView2Click, true},
  };
  for (Page& page : pages) {
    std::string shown;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.selected.begin(), c.selected.end())));
      Select(page.tree, page.list, c.selected);
      page.preview.Stop();
      (form_->*page.click)();
      if (c.previewed) shown = movies_.File(c.previewed);
      EXPECT_EQ(page.preview.Movie(), shown);
      if (c.previewed) { EXPECT_EQ(page.preview.Playing(), page.plays); }
    }
  }
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{});
}

TEST_F(MainWindow, HookSwallowsRightButtonPressesOnThePreviewsOnly) {
  struct Case {
    HWND window;
    UINT message;
    bool swallowed;
  } cases[] = {
      {form_->ShockwaveFlash.hwnd, WM_RBUTTONDOWN, true},  {form_->ShockwaveFlash2.hwnd, WM_RBUTTONDOWN, true},
      {form_->ShockwaveFlash.hwnd, WM_RBUTTONUP, false},   {form_->ShockwaveFlash2.hwnd, WM_LBUTTONDOWN, false},
      {form_->ShellListView1.hwnd, WM_RBUTTONDOWN, false}, {form_->ShellTreeView3.hwnd, WM_RBUTTONDOWN, false},
      {form_->hwnd, WM_RBUTTONDOWN, false},
  };
  for (const Case& c : cases) {
    MSG msg{};
    msg.hwnd = c.window;
    msg.message = c.message;
    bool handled = false;
    form_->AppMessage(msg, handled);
    EXPECT_EQ(handled, c.swallowed) << c.message;
  }
}

// Through the message loop: the hook installed at creation keeps the press from the control.
std::vector<UINT> g_delivered;
LRESULT CALLBACK RecordMouse(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) g_delivered.push_back(msg);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

TEST_F(MainWindow, LoopDeliversOnlyTheReleaseOfARightClickOnAPreview) {
  for (HWND preview : {form_->ShockwaveFlash.hwnd, form_->ShockwaveFlash2.hwnd, form_->Panel2.hwnd}) {
    g_delivered.clear();
    SetWindowSubclass(preview, RecordMouse, 1, 0);
    PostMessageW(preview, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    PostMessageW(preview, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    while (forms::App().ProcessMessage()) {
    }
    RemoveWindowSubclass(preview, RecordMouse, 1);
    if (preview == form_->Panel2.hwnd) {
      EXPECT_EQ(g_delivered, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    } else {
      EXPECT_EQ(g_delivered, std::vector<UINT>{WM_RBUTTONUP});
    }
  }
}

TEST_F(MainWindow, ResizeReloadsPageZerosSelectedMovieWhicheverPageIsShown) {
  SetWindowPos(form_->hwnd, nullptr, 0, 0, 900, 760, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Preview0().Movie(), "") << "nothing selected, nothing loaded";
  Select(form_->ShellTreeView1, form_->ShellListView1, {"a.swf"});
  form_->Bit_scrClick();
  Preview0().SetMovie(movies_.File("b.SWF"));
  SetFocus(form_->ShellListView2.hwnd);
  HWND focus = GetFocus();
  SetWindowPos(form_->hwnd, nullptr, 0, 0, 880, 750, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Preview0().Movie(), movies_.File("a.swf"));
  EXPECT_EQ(GetFocus(), focus) << "page 1 shown: the focus stays";
  // Everything aligned follows the new size.
  EXPECT_EQ(form_->Panel11.GetBounds().width, form_->ClientWidth());
  EXPECT_EQ(form_->Notebook1.GetBounds().height, form_->ClientHeight() - 131);
}

TEST_F(MainWindow, FolderChosenInTheFirstTreeIsAlsoShownOnPageTwo) {
  ASSERT_TRUE(form_->ShellTreeView1.SelectPath(movies_.Path()));
  EXPECT_EQ(form_->ShellListView1.FolderPath(), movies_.Path());
  EXPECT_EQ(form_->ShellTreeView3.SelectedPath(), movies_.Path());
  EXPECT_EQ(form_->ShellListView3.FolderPath(), movies_.Path());
  EXPECT_NE(form_->ShellListView2.FolderPath(), movies_.Path());

  std::string sub = movies_.File("sub");
  ASSERT_TRUE(form_->ShellTreeView2.SelectPath(sub));
  EXPECT_EQ(form_->ShellListView2.FolderPath(), sub);
  ASSERT_TRUE(form_->ShellTreeView3.SelectPath(sub));
  EXPECT_EQ(form_->ShellListView3.FolderPath(), sub);
  EXPECT_EQ(form_->ShellListView1.FolderPath(), movies_.Path()) << "page 2's tree drives only its own list";
  EXPECT_EQ(form_->ShellTreeView1.SelectedPath(), movies_.Path());
}

TEST_F(MainWindow, ShellListShowsFilesOnlySortedAndOpensRenamesThroughTheShell) {
  forms::ShellListView& list = form_->ShellListView1;
  ASSERT_TRUE(form_->ShellTreeView1.SelectPath(movies_.Path()));
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.ItemName(i));
  EXPECT_EQ(names, (std::vector<std::string>{"a.swf", "b.SWF", "c.Swf", "dswf", "e.txt"}));
  EXPECT_EQ(form_->ShellTreeView1.ChildNames(), std::vector<std::string>{"sub"}) << "the tree shows folders only";
  for (forms::ShellTreeView* tree : {&form_->ShellTreeView1, &form_->ShellTreeView2, &form_->ShellTreeView3}) {
    EXPECT_EQ(TreeView_GetIndent(tree->hwnd), 19u);
    EXPECT_FALSE(GetWindowLongPtrW(tree->hwnd, GWL_STYLE) & TVS_LINESATROOT);
  }
  LONG_PTR style = GetWindowLongPtrW(list.hwnd, GWL_STYLE);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_SMALLICON);
  EXPECT_TRUE(style & LVS_EDITLABELS);
  EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
  EXPECT_FALSE(style & LVS_SINGLESEL);
  EXPECT_EQ(ListView_GetExtendedListViewStyle(list.hwnd) & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
            DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
  EXPECT_EQ(list.ColumnCount(), 0);

  // A double click: the shell opens the file hidden, then the handler runs.
  int clicks = 0;
  list.onDblClick = [&] { ++clicks; };
  NMITEMACTIVATE activate{};
  activate.hdr = {list.hwnd, 0, UINT(NM_DBLCLK)};
  activate.iItem = list.IndexOf("e.txt");
  SendMessageW(GetParent(list.hwnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&activate));
  EXPECT_EQ(Boxes().calls, std::vector<std::string>{"shell:  | " + movies_.File("e.txt") + " |  |  | 0"});
  EXPECT_EQ(clicks, 1);

  // A name edited in place renames the file.
  NMLVDISPINFOW edit{};
  wchar_t newName[] = L"f.txt";
  edit.hdr = {list.hwnd, 0, UINT(LVN_ENDLABELEDITW)};
  edit.item.iItem = list.IndexOf("e.txt");
  edit.item.pszText = newName;
  EXPECT_EQ(SendMessageW(GetParent(list.hwnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&edit)), TRUE);
  EXPECT_TRUE(testing_support::FileExists(movies_.File("f.txt")));
  EXPECT_FALSE(testing_support::FileExists(movies_.File("e.txt")));
  list.Refresh();
  EXPECT_GE(list.IndexOf("f.txt"), 0);
}

// The shell's menu, for a folder in every tree and for the selected files in the lists; the
// recorder shows what it offered and chooses nothing.
TEST_F(MainWindow, RightClicksOpenTheShellsContextMenuInTreesAndLists) {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);  // over no tree item
  auto rightClick = [](forms::Control& control) {
    NMHDR header{control.hwnd, 0, UINT(NM_RCLICK)};
    SendMessageW(GetParent(control.hwnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  };
  for (forms::ShellTreeView* tree : {&form_->ShellTreeView1, &form_->ShellTreeView2, &form_->ShellTreeView3}) {
    ASSERT_TRUE(tree->SelectPath(movies_.Path()));
    Boxes().calls.clear();
    rightClick(*tree);
    ASSERT_EQ(Boxes().calls.size(), 1u);
    EXPECT_EQ(Boxes().calls[0].rfind("menu: ", 0), 0u) << Boxes().calls[0];
    EXPECT_EQ(tree->SelectedPath(), movies_.Path()) << "the menu's folder stays selected";
  }
  Select(form_->ShellTreeView1, form_->ShellListView1, {"a.swf"});
  Boxes().calls.clear();
  rightClick(form_->ShellListView1);
  ASSERT_EQ(Boxes().calls.size(), 1u);
  EXPECT_EQ(Boxes().calls[0].rfind("menu: ", 0), 0u) << Boxes().calls[0];
}

TEST_F(MainWindow, DraggingASplitterResizesTheControlBeforeIt) {
  struct Case {
    forms::Splitter& splitter;
    forms::Control& resized;
    forms::Control& filler;
    int dx, dy;
  } cases[] = {
      {form_->Splitter3, form_->ShellTreeView1, form_->ShellListView1, 0, -50},
      {form_->Splitter1, form_->Panel1, form_->Notebook1, 40, 0},
  };
  for (const Case& c : cases) {
    forms::Bounds resized = c.resized.GetBounds(), filler = c.filler.GetBounds();
    SendMessageW(c.splitter.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessageW(c.splitter.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + c.dx, 1 + c.dy));
    SendMessageW(c.splitter.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1 + c.dx, 1 + c.dy));
    forms::Bounds after = c.resized.GetBounds(), fillerAfter = c.filler.GetBounds();
    EXPECT_EQ(after.width - resized.width, c.dx);
    EXPECT_EQ(after.height - resized.height, c.dy);
    EXPECT_EQ(fillerAfter.width - filler.width, -c.dx);
    EXPECT_EQ(fillerAfter.height - filler.height, -c.dy);
  }
}

TEST_F(MainWindow, ContactAndHelpGoThroughTheShell) {
  form_->BitBtn2Click();
  form_->BitBtn3Click();
  EXPECT_EQ(Boxes().calls, (std::vector<std::string>{
                               "shell:  | mailto:support@glintora.example |  |  | 1",
                               "shell: open | https://www.glintora.example |  |  | 1",
                               "shell: open | https://www.glintora.example/help.html |  |  | 1",
                           }));
}

// The text drawn in `font`, black on white, as pixels.
Pixels TextPixels(HFONT font, const std::wstring& text, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT r{0, 0, width, height};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, text.c_str(), int(text.size()));
  Pixels pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = GetPixel(dc, x, y);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

// The large buttons name a Chinese face with its character set. Where no such face is
// installed but a CJK-only one is (scripts/setup installs Droid Sans Fallback), the mapper
// would pick that one and draw the Latin captions as rows of empty boxes: each caption must
// have glyphs for its letters and read differently from the same number of missing glyphs.
TEST_F(MainWindow, LargeButtonCaptionsAreDrawnWithTheirLetters) {
  for (forms::Button* b : {&form_->CovertSwrFileBtn, &form_->Button1, &form_->Button4, &form_->Button_scr}) {
    std::wstring caption = win::Widen(b->Caption());
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b->FontHandle());
    std::vector<WORD> glyphs(caption.size());
    GetGlyphIndicesW(dc, caption.c_str(), int(caption.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    for (size_t i = 0; i < caption.size(); ++i)
      EXPECT_NE(glyphs[i], 0xFFFF) << b->Caption() << ": no glyph for '" << char(caption[i]) << "' in "
                                   << win::Narrow(face);
    Pixels text = TextPixels(b->FontHandle(), caption, 260, 30);
    Pixels boxes = TextPixels(b->FontHandle(), std::wstring(caption.size(), wchar_t(0xFFFF)), 260, 30);
    size_t ink = DifferentPixels(text, Pixels(text.size(), RGB(255, 255, 255)), 64);
    EXPECT_GT(ink, 0u) << b->Caption();
    EXPECT_GT(DifferentPixels(text, boxes, 64), ink / 2) << b->Caption() << " reads as boxes";
  }
}

TEST_F(MainWindow, HasATaskBarButtonAndComesBackFromMinimised) {
  EXPECT_TRUE(GetWindowLongPtrW(form_->hwnd, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(form_->hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  form_->Show();
  ShowWindow(form_->hwnd, SW_MINIMIZE);
  PumpMessages(100);
  EXPECT_TRUE(IsIconic(form_->hwnd));
  ShowWindow(form_->hwnd, SW_RESTORE);
  PumpMessages(100);
  EXPECT_FALSE(IsIconic(form_->hwnd));
  EXPECT_TRUE(IsWindowVisible(form_->hwnd));
  EXPECT_EQ(form_->ClientWidth(), 856);
}

TEST_F(MainWindow, ClosingEndsTheProgram) {
  form_->Close();
  EXPECT_TRUE(forms::App().Terminated());
  EXPECT_FALSE(IsWindowVisible(form_->hwnd));
}

}  // namespace
}  // namespace converter_test
