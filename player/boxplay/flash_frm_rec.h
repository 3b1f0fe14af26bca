// The rectangular player's window: a borderless window filled by the movie, a pop-up menu of
// window and playback commands opened by a right click on the movie, Escape to end, and the
// window dragged about by the movie.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form.h"
#include "forms/movie_host.h"
#include "forms/panel.h"
#include "forms/popup_menu.h"
#include "player/projector_commands.h"

namespace boxplay {

class TF_about;

class TFlashFrm_rec : public forms::Form {
 public:
  // Creates the window for the executable at `exePath`, hidden; FormCreate runs within.
  // Throws when the movie control can't be created.
  explicit TFlashFrm_rec(const std::string& exePath);

 private:
  std::string exePath_;

 public:
  forms::PopupMenu InfoPM;
  forms::MenuItem *N1, *N3, *Alwaysontop1, *N4, *ZoomIn1, *ZoomOut1, *N1001, *N5, *Quality1, *Low1, *Medium1, *High1,
      *N6, *Play1, *Loop1, *N7, *N8, *Maximize1, *Minimize1, *Restore1, *Stop1, *Back2, *Forward2, *Rewind2, *End1;
  forms::Panel Panel1;
  forms::MovieHost ShockwaveFlash;
  int32_t SavedTop = 0, SavedLeft = 0, SavedHeight = 0, SavedWidth = 0;

  // The movie's fscommands, as a projector answers them.
  player::ProjectorCommands Commands{*this, ShockwaveFlash, exePath_};

  // The About box, created after this window.
  TF_about* F_about = nullptr;

  void FormCreate();
  void FormShow();
  void FormResize() {}
  void AppMessage(MSG& msg, bool& handled);
  void InfoPMPopup() {}
  void ShockwaveFlashDragOver(forms::Control& sender, forms::Control& source, int x, int y, forms::DragState state,
                              bool& accept);

  void Alwaysontop1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void N1001Click();
  void Low1Click();
  void Medium1Click();
  void High1Click();
  void Play1Click();
  void Back2Click();
  void Forward2Click();
  void Rewind2Click();
  void End1Click();
  void Stop1Click();
  void Maximize1Click();
  void Minimize1Click();
  void Restore1Click();
  void N1Click();
  void N3Click();

 private:
  void BuildMenu();
  void PlaceComponents();
  void MarkQuality(forms::MenuItem* chosen);
};

}  // namespace boxplay
