// The main window's build and capture commands, as thin handlers over the operations: each
// reads the controls it needs at the moment it runs and hands the operation what it needs.
// The window binds them to its controls' events:
//
//   CovertSwrFileBtn.onClick = [this] { work::CovertSwrFileBtnClick(work::ControlsOf(*this)); };
//
// An error escaping a handler (a bitmap that can't be written, a movie the preview can't
// load) is reported once by the form layer's dispatch, in the standard error box.
#pragma once

#include <functional>
#include <string>

#include "converter/work/builder.h"
#include "converter/work/wallpaper.h"
#include "forms/dialogs.h"
#include "forms/movie_host.h"
#include "forms/radio_button.h"
#include "forms/shell_list_view.h"
#include "forms/shell_tree_view.h"
#include "forms/tool_bar.h"

namespace work {

// Where the commands take templates from and put copies, and how they talk to the user: the
// program's own unless a test says otherwise. Each is looked up when a command needs it.
struct Places {
  std::function<std::string()> templateFolder = ProgramFolder;
  std::function<std::string()> windowsDir = GetWindowsDir;
  std::function<std::string()> wallpaperFolder = WallpaperFolder;
  std::function<forms::DialogSeam&()> dialogs = forms::Dialogs;
};

// The main window's controls that the commands read and change.
struct WorkControls {
  forms::RadioButton& Rectangle;
  forms::RadioButton& Ellipse;
  forms::ShellListView& ShellListView1;
  forms::ShellListView& ShellListView2;
  forms::ShellListView& ShellListView3;
  forms::ShellTreeView& ShellTreeView3;
  forms::MovieHost& ShockwaveFlash;
  forms::ToolBar& ToolBar1;
  Places places = {};
};

// The controls of a window that names them as the main window does.
template <typename Window>
WorkControls ControlsOf(Window& w) {
  return {w.Rectangle,      w.Ellipse,        w.ShellListView1, w.ShellListView2,
          w.ShellListView3, w.ShellTreeView3, w.ShockwaveFlash, w.ToolBar1};
}

// "Create Projector Executable": the projector of the movie selected in ShellListView1.
void CovertSwrFileBtnClick(const WorkControls& c);
void ShellListView1DblClick(const WorkControls& c);
// "Create Screen Saver": the screen saver of the movie selected in ShellListView2, previewed
// on page "0".
void Button_scrClick(const WorkControls& c);
void ShellListView2DblClick(const WorkControls& c);
// "Directory Exe" and "Directory Scr": every movie of the folder selected in ShellTreeView3.
void Button3Click(const WorkControls& c);
void BitBtn5Click(const WorkControls& c);
// "Capture image": the preview's frame saved beside the movie selected in ShellListView1.
void Button1Click(const WorkControls& c);
// "Set WallPaper": the same frame made the desktop wallpaper, no bitmap left beside the movie.
void Button4Click(const WorkControls& c);

}  // namespace work
