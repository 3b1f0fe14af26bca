// The small preview in the display settings ("/p <window>"): the movie drawn by the movie
// control in a child window that fills the given parent's client area. It takes no input
// (the settings dialog keeps it) and ends when the parent is destroyed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "moviecontrol/shockwave_flash.h"

namespace dozeward {

// The preview's child window and the control in it; destroying it destroys the window.
struct Preview {
  HWND window = nullptr;
  std::unique_ptr<moviecontrol::TShockwaveFlash> control;
  bool hasMovie = false;
  ~Preview();
};

// Makes the preview of the movie appended to `exePath` inside `parent`; null when the
// window can't be made. Without a movie (or with a payload that is not one) it is black.
std::unique_ptr<Preview> CreatePreview(HWND parent, const std::string& exePath);

// Runs the preview of the movie appended to `exePath` until `parent` is destroyed; returns
// the program's exit code. Ends at once with 0 when `parent` is not a window.
int RunPreview(HWND parent, const std::string& exePath);

}  // namespace dozeward
