#include "converter/work/commands.h"

#include <windows.h>

#include <optional>

#include "converter/work/capture.h"
#include "converter/work/messages.h"
#include "win/utf16.h"

namespace work {
namespace {

std::optional<std::string> FirstSelected(const forms::ShellListView& list) {
  if (!list.HasSelection()) return std::nullopt;
  return list.SelectedPath();
}

std::optional<std::string> SelectedMovie(const forms::ShellListView& list, const Places& places) {
  return CheckSelectedMovie(FirstSelected(list), places.dialogs());
}

// The radio buttons are read at each build, so a batch takes the form chosen at that time.
BuildContext ContextOf(const WorkControls& c) {
  BuildContext context;
  context.templateFolder = c.places.templateFolder();
  forms::RadioButton& rectangle = c.Rectangle;
  forms::RadioButton& ellipse = c.Ellipse;
  context.playerForm = [&rectangle, &ellipse] { return PlayerForm{rectangle.Checked(), ellipse.Checked()}; };
  context.windowsDir = c.places.windowsDir();
  context.dialogs = &c.places.dialogs();
  return context;
}

void ConvertSelectedFolder(const WorkControls& c, BuildTarget target) {
  // A virtual folder has no path but its parsing name, which the batch reports as missing.
  std::string folder = c.ShellTreeView3.SelectedParsingName();
  if (folder.empty()) return;
  ConvertFolder(folder + "\\*.SWF", target, ContextOf(c));
  // Sorted is already on: setting it around the refresh keeps the list's order as designed.
  c.ShellListView3.SetSorted(true);
  c.ShellListView3.Refresh();
  c.ShellListView3.SetSorted(true);
}

// The preview's frame saved beside the selected movie; no result when the check stops it.
std::optional<std::string> CaptureSelected(const WorkControls& c) {
  std::optional<std::string> movie = SelectedMovie(c.ShellListView1, c.places);
  if (!movie) return std::nullopt;
  return CaptureFrame(*movie, c.ShockwaveFlash, c.ToolBar1, c.ShellListView1.ColumnCount() + 1);
}

}  // namespace

void CovertSwrFileBtnClick(const WorkControls& c) {
  std::optional<std::string> movie = SelectedMovie(c.ShellListView1, c.places);
  if (!movie) return;
  c.ShockwaveFlash.Flash().SetMovie(*movie);
  if (MakeProjector(*movie, ContextOf(c))) c.ShellListView1.Refresh();
}

void ShellListView1DblClick(const WorkControls& c) { CovertSwrFileBtnClick(c); }

void Button_scrClick(const WorkControls& c) {
  std::optional<std::string> movie = SelectedMovie(c.ShellListView2, c.places);
  if (!movie) return;
  c.ShockwaveFlash.Flash().SetMovie(*movie);
  if (MakeScreenSaver(*movie, ContextOf(c))) c.ShellListView2.Refresh();
}

void ShellListView2DblClick(const WorkControls& c) { Button_scrClick(c); }

void Button3Click(const WorkControls& c) { ConvertSelectedFolder(c, BuildTarget::Projector); }
void BitBtn5Click(const WorkControls& c) { ConvertSelectedFolder(c, BuildTarget::ScreenSaver); }

void Button1Click(const WorkControls& c) {
  if (CaptureSelected(c)) c.ShellListView1.Refresh();
}

void Button4Click(const WorkControls& c) {
  std::optional<std::string> bitmap = CaptureSelected(c);
  if (!bitmap) return;
  SetWallpaper(*bitmap, c.places.wallpaperFolder());
  DeleteFileW(win::Widen(*bitmap).c_str());
}

}  // namespace work
