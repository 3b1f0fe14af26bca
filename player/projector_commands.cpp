/*
 * Maps a movie's fscommands onto the window and the movie control: Attach points the control's
 * fscommand callback at Handle, which matches the command name without regard to case and ignores
 * names it does not know. Switch arguments go through CommandSwitch; full screen saves the window
 * rectangle before filling the monitor and restores it on the way back; exec opens only a bare
 * file name inside the fscommand folder next to the executable.
 */
#include "player/projector_commands.h"

#include <windows.h>

#include <cstdlib>

#include "forms/dialogs.h"
#include "swf/policy/windows_names.h"

namespace player {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  // A path with no separator gives the current folder ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// Examples: "TRUE" is true by the string test; "1" parses to the end and is non-zero; "0" parses
// but is zero; "false", "" and "1x" fail because strtod stops at once or before the end.
bool CommandSwitch(const std::string& args) {
  std::string a = Lower(args);
  if (a == "true") return true;
  char* end = nullptr;
  double n = std::strtod(a.c_str(), &end);
  return end != a.c_str() && *end == '\0' && n != 0;
}

ProjectorCommands::ProjectorCommands(forms::Form& window, forms::MovieHost& movie, std::string exePath)
    : window_(window), movie_(movie), exePath_(std::move(exePath)) {}

void ProjectorCommands::Attach() {
  movie_.Flash().onFSCommand = [this](const std::string& command, const std::string& args) { Handle(command, args); };
}

void ProjectorCommands::Handle(const std::string& command, const std::string& args) {
  std::string c = Lower(command);
  if (c == "quit") {
    // Posted rather than sent, so the window closes only after the control's callback has
    // returned.
    PostMessageW(window_.hwnd, WM_CLOSE, 0, 0);
  } else if (c == "fullscreen") {
    SetFullScreen(CommandSwitch(args));
  } else if (c == "allowscale") {
    movie_.Flash().SetScale(CommandSwitch(args) ? "ShowAll" : "NoScale");
  } else if (c == "showmenu") {
    showMenu_ = CommandSwitch(args);
  } else if (c == "trapallkeys") {
    trapAllKeys_ = CommandSwitch(args);
  } else if (c == "exec") {
    Exec(args);
  }
}

// The window takes its monitor's whole area and gives it back; the movie follows the
// window because the control fills it.
void ProjectorCommands::SetFullScreen(bool on) {
  // Without this, a second "true" would overwrite restored_ with the full-screen rectangle.
  if (on == fullScreen_) return;
  HWND hwnd = window_.hwnd;
  if (on) {
    GetWindowRect(hwnd, &restored_);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT& r = info.rcMonitor;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const RECT& r = restored_;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fullScreen_ = on;
}

// The standalone projector ran only programs its author put in the "fscommand" folder beside
// it; a movie can name nothing else.
void ProjectorCommands::Exec(const std::string& name) {
  std::string why;
  if (name.find_first_of("\\/") != std::string::npos || name == "." || name == ".." ||
      !swf::policy::PortableName(name, why)) {
    OutputDebugStringA(("Projector: exec refused: " + name + "\n").c_str());
    return;
  }
  std::string folder = FolderOf(exePath_) + "\\fscommand";
  forms::Dialogs().ShellRequest(window_.hwnd, "open", folder + "\\" + name, "", folder, SW_SHOWNORMAL);
}

}  // namespace player
