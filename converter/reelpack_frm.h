// The converter's main window: a banner across the top, a column of page and link buttons
// at the left, and a notebook of three pages: projectors from single movies (page "0"),
// screen savers (page "1") and whole folders (page "2"). Pages "0" and "1" browse the shell
// in a folder tree and a file list and preview the selected movie.
//
// Every control is a public field named as in the form, so the build and capture commands
// can read them and bind their handlers to the controls' onClick and onDblClick callbacks.
// The window installs the application's message hook when it is created and removes it when
// it is released, so the hook never reaches a released window.
#pragma once

#include <windows.h>

#include "forms/button.h"
#include "forms/drawn_bit_btn.h"
#include "forms/form.h"
#include "forms/movie_host.h"
#include "forms/notebook.h"
#include "forms/panel.h"
#include "forms/radio_button.h"
#include "forms/shell_list_view.h"
#include "forms/shell_tree_view.h"
#include "forms/splitter.h"
#include "forms/timer.h"
#include "forms/tool_bar.h"
#include "forms/web_banner.h"

namespace converter {

class TReelpackFrm : public forms::Form {
 public:
  // Creates the window, hidden, owned by the application; FormCreate runs within. Throws
  // when a movie control can't be created (the control is not registered).
  TReelpackFrm();
  ~TReelpackFrm() override;

  forms::Panel Panel11;
  forms::WebBanner WebBrowser1;
  forms::Splitter Splitter7;
  forms::Panel Panel1;
  forms::DrawnBitBtn Bit_exe, Bit_scr, Bit_dir, BitBtn2, BitBtn3;
  forms::Splitter Splitter1;
  forms::Notebook Notebook1;
  // Page "0".
  forms::Panel Panel2, Panel3;
  forms::ShellTreeView ShellTreeView1;
  forms::Splitter Splitter3;
  forms::ShellListView ShellListView1;
  forms::RadioButton Rectangle, Ellipse;
  forms::Button CovertSwrFileBtn, Button1, Button4;
  forms::Splitter Splitter5;
  forms::Panel Panel4;
  forms::ToolBar ToolBar1;
  forms::MovieHost ShockwaveFlash;
  // Page "1".
  forms::Panel Panel5, Panel6;
  forms::ShellTreeView ShellTreeView2;
  forms::Splitter Splitter4;
  forms::ShellListView ShellListView2;
  forms::Button Button_scr;
  forms::Splitter Splitter2;
  forms::Panel Panel8;
  forms::MovieHost ShockwaveFlash2;
  // Page "2".
  forms::Button Button3;
  forms::Panel Panel7;
  forms::Splitter Splitter6;
  forms::Panel Panel9;
  forms::ShellTreeView ShellTreeView3;
  forms::Panel Panel10;
  forms::ShellListView ShellListView3;
  forms::DrawnBitBtn BitBtn5;
  forms::Timer Timer1;

  void FormCreate();
  void AppMessage(MSG& msg, bool& handled);
  void Bit_exeClick();
  void Bit_scrClick();
  void Bit_dirClick();
  void Notebook1PageChanged();
  void ShellListView1Click();
  void ShellListView2Click();
  void FormResize();
  void FormClose(forms::CloseAction& action);
  void BitBtn2Click();
  void BitBtn3Click();
  void Timer1Timer();

 private:
  void PlaceComponents();
  void PlaceTopAndColumn();
  void PlacePage0();
  void PlacePage1();
  void PlacePage2();
  void LinkShellControls();
  void BindEvents();
  void HighlightPageButton(forms::DrawnBitBtn& chosen, const char* page);

  bool built_ = false;
};

// The main window while it exists.
extern TReelpackFrm* ReelpackFrm;

}  // namespace converter
