// The basic player's window: a borderless window at its designed place filled by the movie,
// with a two-command pop-up menu (the system About box and exit) opened by a right click.
#pragma once

#include <memory>
#include <string>

#include "forms/form.h"
#include "forms/movie_host.h"
#include "forms/panel.h"
#include "forms/popup_menu.h"
#include "player/projector_commands.h"

namespace flashplayer {

inline constexpr char kTitle[] = "Glintplay 1.0";
// Two lines joined by a carriage return.
inline constexpr char kCredits[] = "Glintora, https://www.glintora.example\rsupport@glintora.example";

class TFlashFrm : public forms::Form {
 public:
  // Creates the window for the executable at `exePath`, hidden; FormCreate runs within.
  explicit TFlashFrm(const std::string& exePath);

 private:
  std::string exePath_;

 public:
  forms::PopupMenu InfoPM;
  forms::MenuItem *N1, *N2, *N3;
  forms::Panel FlashPnl;
  forms::MovieHost ShockwaveFlash;
  // The movie's fscommands, as a projector answers them.
  player::ProjectorCommands Commands{*this, ShockwaveFlash, exePath_};

  void FormCreate();
  void AppMessage(MSG& msg, bool& handled);
  void N1Click();
  void N3Click();
};

// Sets the application title and creates the one window.
std::unique_ptr<TFlashFrm> CreateForm(const std::string& exePath);

}  // namespace flashplayer
