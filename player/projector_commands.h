// What a projector does with its movie's fscommands, as the standalone projector did:
//   quit          closes the program's window, which ends the program;
//   fullscreen    "true" makes the window fill its monitor, "false" brings it back;
//   allowscale    "false" shows the movie at 100% in the window, "true" scales it again;
//   showmenu      recorded; the player's own menu stays available either way;
//   trapallkeys   "true" gives every key to the movie, the player's own keys included;
//   exec          opens a program from the "fscommand" folder beside the projector, and
//                 only from there: a name with a path, a drive or ".." is refused;
// anything else is left to the movie control's log.
#pragma once

#include <string>

#include "forms/form.h"
#include "forms/movie_host.h"

namespace player {

class ProjectorCommands {
 public:
  ProjectorCommands(forms::Form& window, forms::MovieHost& movie, std::string exePath);
  // Listens to the movie's fscommands.
  void Attach();
  void Handle(const std::string& command, const std::string& args);

  bool FullScreen() const { return fullScreen_; }
  bool ShowMenu() const { return showMenu_; }
  bool TrapAllKeys() const { return trapAllKeys_; }

 private:
  void SetFullScreen(bool on);
  void Exec(const std::string& name);

  forms::Form& window_;
  forms::MovieHost& movie_;
  std::string exePath_;
  bool fullScreen_ = false;
  bool showMenu_ = true;
  bool trapAllKeys_ = false;
  RECT restored_{};  // the window before it filled the monitor
};

// Flash's fscommand arguments for a switch: "true" (any case) or a non-zero number.
bool CommandSwitch(const std::string& args);

}  // namespace player
