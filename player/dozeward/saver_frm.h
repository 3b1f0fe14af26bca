// The screen saver's window: borderless and topmost over the whole virtual screen, filled by
// the movie control (the movie shown whole, letterboxed), without a mouse cursor. Any key,
// any mouse button, the mouse moving more than a few pixels from where it was first seen, or
// another program becoming active closes it, which ends the program. Without a movie (or
// with a payload that is not one) the screen is black.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "forms/form.h"
#include "forms/movie_host.h"

namespace dozeward {

inline constexpr char kTitle[] = "Glintplay 1.0";
inline constexpr char kNoSettings[] = "This screen saver has no settings.";
// How far the mouse may drift before it counts as the user coming back.
inline constexpr int kMouseSlack = 4;

class TSaverFrm : public forms::Form {
 public:
  // Creates the window for the executable at `exePath`, hidden, over `screen`.
  TSaverFrm(const std::string& exePath, const RECT& screen);

  forms::MovieHost ShockwaveFlash;

  void FormCreate();
  void FormShow();
  void AppMessage(MSG& msg, bool& handled);
  bool HasMovie() const { return hasMovie_; }

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  std::string exePath_;
  bool hasMovie_ = false;
  bool cursorHidden_ = false;
  bool activated_ = false;
  std::optional<POINT> firstMouse_;
};

// The whole virtual screen, or the primary monitor where the system reports none.
RECT SaverScreen();

// Sets the application title and creates the one window.
std::unique_ptr<TSaverFrm> CreateForm(const std::string& exePath, const RECT& screen);

// The settings command: a box saying that there are none, owned by `owner` if given.
void ShowSettings(HWND owner);

}  // namespace dozeward
