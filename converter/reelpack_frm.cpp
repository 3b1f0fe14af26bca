#include "converter/reelpack_frm.h"

#include "converter/auto_reg_active_x_frm.h"
#include "converter/res/resource.h"
#include "converter/selected_movie.h"
#include "converter/texts.h"
#include "converter/work/commands.h"
#include "forms/application.h"
#include "forms/dialogs.h"

namespace converter {

TReelpackFrm* ReelpackFrm = nullptr;

namespace {

using forms::Align;

const forms::CharsetFont kWindowFont{L"MS Sans Serif", 10, DEFAULT_CHARSET};
// "宋体" in the Chinese character set.
const forms::CharsetFont kLargeFont{L"\u5B8B\u4F53", 14, GB2312_CHARSET};
constexpr int kBevel = 2;  // a raised inner and a lowered outer bevel

// Whether the control and every parent up to its top-level window are visible and enabled.
bool CanFocus(HWND window) {
  for (HWND w = window; w; w = GetParent(w)) {
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) return false;
    if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return window != nullptr;
}

}  // namespace

TReelpackFrm::TReelpackFrm() {
  ReelpackFrm = this;
  forms::Form::CreateArgs args;
  args.caption = std::string(kTitle) + "____" + kSupportMail;
  args.border = forms::BorderStyle::Sizeable;
  args.clientWidth = 856;
  args.clientHeight = 714;
  args.position = forms::Position::ScreenCenter;
  args.iconResource = IDI_REELPACK;
  // The start-up window is the hidden main form: the working window must be the one the
  // task bar and Alt+Tab show.
  args.taskbarButton = true;
  onCreate = [this] { FormCreate(); };
  onResize = [this] { FormResize(); };
  onClose = [this](forms::CloseAction& action) { FormClose(action); };
  try {
    Create(args, [this] { PlaceComponents(); });
  } catch (...) {
    ReelpackFrm = nullptr;
    throw;
  }
}

TReelpackFrm::~TReelpackFrm() {
  // Released: the hook installed by FormCreate must not reach this window any more.
  forms::App().SetOnMessage(nullptr);
  if (ReelpackFrm == this) ReelpackFrm = nullptr;
}

void TReelpackFrm::PlaceComponents() {
  PlaceTopAndColumn();
  // The layout is saved with page "2" shown; FormCreate turns to page "0".
  Notebook1.Create({this, {135, 131, 721, 583}, Align::Client, {"0", "1", "2"}, 2});
  PlacePage0();
  PlacePage1();
  PlacePage2();
  Timer1.Create({100, true});
  LinkShellControls();
  BindEvents();
  built_ = true;
}

void TReelpackFrm::PlaceTopAndColumn() {
  Panel11.Create({this, {0, 0, 856, 127}, Align::Top, "", kBevel});
  WebBrowser1.Create({&Panel11, {2, 2, 852, 123}, Align::Client, kTitle});
  Splitter7.Create({this, {0, 127, 856, 4}, Align::Top});
  Panel1.Create({this, {0, 131, 131, 583}, Align::Left, "", kBevel});
  Bit_exe.Create({&Panel1, {6, 30, 122, 49}, "projector(.exe)", kWindowFont, IDI_PROJECTOR});
  Bit_scr.Create({&Panel1, {6, 114, 122, 49}, "Screen Saver", kWindowFont, IDI_SCREEN_SAVER});
  Bit_dir.Create({&Panel1, {6, 202, 122, 49}, "Directory Batch", kWindowFont, IDI_DIRECTORY});
  BitBtn2.Create({&Panel1, {6, 380, 122, 49}, "Contact To Me", kWindowFont, IDI_CONTACT});
  BitBtn3.Create({&Panel1, {6, 464, 122, 49}, "Help", kWindowFont, IDI_HELP});
  Splitter1.Create({this, {131, 131, 4, 583}, Align::Left});
}

void TReelpackFrm::PlacePage0() {
  forms::NotebookPage& page = Notebook1.Page("0");
  Panel2.Create({&page, {0, 0, 241, 583}, Align::Left, "", kBevel});
  Panel3.Create({&Panel2, {2, 2, 237, 411}, Align::Top, "", kBevel});
  ShellTreeView1.Create({&Panel3, {2, 2, 233, 298}, Align::Top});
  Splitter3.Create({&Panel3, {2, 300, 233, 4}, Align::Top});
  ShellListView1.Create({&Panel3, {2, 304, 233, 105}, Align::Client});
  Rectangle.Create({&Panel2, {8, 418, 111, 17}, "Form of Rectangle ", true, true, kWindowFont});
  Ellipse.Create({&Panel2, {128, 418, 93, 17}, "Form of Ellipse", false, false, kWindowFont});
  CovertSwrFileBtn.Create({&Panel2, {6, 443, 227, 26}, "Create Projector Executable", kLargeFont});
  Button1.Create({&Panel2, {6, 479, 227, 26}, "Capture image", kLargeFont});
  Button4.Create({&Panel2, {6, 511, 227, 26}, "Set WallPaper", kLargeFont});
  Splitter5.Create({&page, {241, 0, 4, 583}, Align::Left});
  Panel4.Create({&page, {245, 0, 476, 583}, Align::Client, "", kBevel});
  ToolBar1.Create({&Panel4, {32, 322, 304, 203}, "ToolBar1", 521});
  forms::MovieHost::CreateArgs movie;
  movie.parent = &Panel4;
  movie.bounds = {2, 2, 368, 518};
  movie.align = Align::Client;
  movie.converterSettings = true;
  ShockwaveFlash.Create(movie);
  // Built first, the drawing surface lies beneath the preview.
  SetWindowPos(ToolBar1.hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TReelpackFrm::PlacePage1() {
  forms::NotebookPage& page = Notebook1.Page("1");
  Panel5.Create({&page, {0, 0, 241, 583}, Align::Left, "", kBevel});
  Panel6.Create({&Panel5, {2, 2, 237, 411}, Align::Top, "", kBevel});
  ShellTreeView2.Create({&Panel6, {2, 2, 233, 298}, Align::Top});
  Splitter4.Create({&Panel6, {2, 300, 233, 4}, Align::Top});
  ShellListView2.Create({&Panel6, {2, 304, 233, 105}, Align::Client});
  Button_scr.Create({&Panel5, {10, 451, 201, 26}, "Create Screen Saver", kLargeFont});
  Splitter2.Create({&page, {241, 0, 4, 583}, Align::Left});
  Panel8.Create({&page, {245, 0, 476, 583}, Align::Client, "", kBevel});
  forms::MovieHost::CreateArgs movie;
  movie.parent = &Panel8;
  movie.bounds = {2, 2, 368, 518};
  movie.align = Align::Client;
  movie.converterSettings = true;
  ShockwaveFlash2.Create(movie);
}

void TReelpackFrm::PlacePage2() {
  forms::NotebookPage& page = Notebook1.Page("2");
  Button3.Create({&page, {42, 446, 91, 25}, "Directory Exe", kWindowFont});
  Panel7.Create({&page, {0, 0, 721, 429}, Align::Top, "", kBevel});
  // Controls aligned to the same side are stacked by position: the folder panel first.
  Panel9.Create({&Panel7, {2, 2, 289, 425}, Align::Left, "", kBevel});
  ShellTreeView3.Create({&Panel9, {2, 2, 285, 421}, Align::Client});
  Splitter6.Create({&Panel7, {291, 2, 4, 425}, Align::Left});
  Panel10.Create({&Panel7, {295, 2, 424, 425}, Align::Client, "", kBevel});
  ShellListView3.Create({&Panel10, {2, 2, 420, 421}, Align::Client});
  BitBtn5.Create({&page, {156, 446, 97, 25}, "Directory Scr", kWindowFont});
}

// In this order, each link writing its back link too: the first list reports its folder to
// page "2"'s tree, so a folder chosen on page "0" is also shown on page "2".
void TReelpackFrm::LinkShellControls() {
  ShellTreeView1.SetListView(&ShellListView1);
  ShellListView1.SetTreeView(&ShellTreeView3);
  ShellTreeView2.SetListView(&ShellListView2);
  ShellListView2.SetTreeView(&ShellTreeView2);
  ShellTreeView3.SetListView(&ShellListView3);
  ShellListView3.SetTreeView(&ShellTreeView3);
}

void TReelpackFrm::BindEvents() {
  Bit_exe.onClick = [this] { Bit_exeClick(); };
  Bit_scr.onClick = [this] { Bit_scrClick(); };
  Bit_dir.onClick = [this] { Bit_dirClick(); };
  BitBtn2.onClick = [this] { BitBtn2Click(); };
  BitBtn3.onClick = [this] { BitBtn3Click(); };
  Notebook1.onPageChanged = [this] { Notebook1PageChanged(); };
  ShellListView1.onClick = [this] { ShellListView1Click(); };
  ShellListView2.onClick = [this] { ShellListView2Click(); };
  Timer1.onTimer = [this] { forms::App().Call([this] { Timer1Timer(); }); };
  CovertSwrFileBtn.onClick = [this] { work::CovertSwrFileBtnClick(work::ControlsOf(*this)); };
  ShellListView1.onDblClick = [this] { work::ShellListView1DblClick(work::ControlsOf(*this)); };
  Button_scr.onClick = [this] { work::Button_scrClick(work::ControlsOf(*this)); };
  ShellListView2.onDblClick = [this] { work::ShellListView2DblClick(work::ControlsOf(*this)); };
  Button3.onClick = [this] { work::Button3Click(work::ControlsOf(*this)); };
  BitBtn5.onClick = [this] { work::BitBtn5Click(work::ControlsOf(*this)); };
  Button1.onClick = [this] { work::Button1Click(work::ControlsOf(*this)); };
  Button4.onClick = [this] { work::Button4Click(work::ControlsOf(*this)); };
}

void TReelpackFrm::FormCreate() {
  WebBrowser1.Navigate(kHomeHost);
  forms::App().SetOnMessage([this](MSG& msg, bool& handled) { AppMessage(msg, handled); });
  Bit_exeClick();
}

void TReelpackFrm::AppMessage(MSG& msg, bool& handled) {
  if (msg.message != WM_RBUTTONDOWN) return;
  if (msg.hwnd == ShockwaveFlash.hwnd || msg.hwnd == ShockwaveFlash2.hwnd) handled = true;
}

void TReelpackFrm::HighlightPageButton(forms::DrawnBitBtn& chosen, const char* page) {
  for (forms::DrawnBitBtn* button : {&Bit_exe, &Bit_scr, &Bit_dir}) {
    bool on = button == &chosen;
    button->SetFontColor(on ? RGB(255, 0, 0) : RGB(0, 0, 0));
    button->SetBold(on);
  }
  Notebook1.SetActivePage(page);
}

void TReelpackFrm::Bit_exeClick() { HighlightPageButton(Bit_exe, "0"); }
void TReelpackFrm::Bit_scrClick() { HighlightPageButton(Bit_scr, "1"); }
void TReelpackFrm::Bit_dirClick() { HighlightPageButton(Bit_dir, "2"); }

void TReelpackFrm::Notebook1PageChanged() {
  ShockwaveFlash.Flash().Stop();
  ShockwaveFlash2.Flash().Stop();
}

void TReelpackFrm::ShellListView1Click() {
  if (!ShellListView1.HasSelection()) return;
  std::string path = ShellListView1.SelectedPath();
  if (!HasMovieSuffix(path)) return;
  ShockwaveFlash.Flash().SetMovie(path);
}

void TReelpackFrm::ShellListView2Click() {
  if (!ShellListView2.HasSelection()) return;
  std::string path = ShellListView2.SelectedPath();
  if (!HasMovieSuffix(path)) return;
  ShockwaveFlash2.Flash().SetMovie(path);
  ShockwaveFlash2.Flash().Play();
}

// Every resize loads page "0"'s selected movie again, whichever page is shown.
void TReelpackFrm::FormResize() {
  if (!built_) return;
  if (CanFocus(ShockwaveFlash.hwnd)) SetFocus(ShockwaveFlash.hwnd);
  ShellListView1Click();
}

void TReelpackFrm::FormClose(forms::CloseAction& action) {
  action = forms::CloseAction::Free;
  forms::App().Terminate();
}

void TReelpackFrm::BitBtn2Click() {
  forms::Dialogs().ShellRequest(hwnd, "", std::string("mailto:") + kSupportMail, "", "", SW_SHOWNORMAL);
  forms::Dialogs().ShellRequest(nullptr, "open", kHomePage, "", "", SW_SHOWNORMAL);
}

void TReelpackFrm::BitBtn3Click() {
  forms::Dialogs().ShellRequest(nullptr, "open", kHelpPage, "", "", SW_SHOWNORMAL);
}

void TReelpackFrm::Timer1Timer() {
  if (AutoRegActiveXFrm) AutoRegActiveXFrm->Hide();
  Timer1.SetEnabled(false);
}

}  // namespace converter
