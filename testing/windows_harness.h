// What the Windows test harnesses share: a recorder in place of every box and shell request,
// the build's deliverables as Wine sees them, the control's registration entries, message
// pumping, and the engine's pictures to compare a window's with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dialogs.h"
#include "swf/movie/player.h"

namespace testing_windows {

using Pixels = std::vector<uint32_t>;

// Every box and shell request, recorded instead of shown: "message: text", "error: text",
// "box: caption | text", "shell: verb | file | params | dir | show", "about: app | text"
// followed by " | icon" or " | no icon" when `aboutIcon` is set.
class Recorder : public forms::DialogSeam {
 public:
  explicit Recorder(bool aboutIcon) : aboutIcon_(aboutIcon) {}

  std::vector<std::string> calls;
  HWND lastOwner = nullptr;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
  void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& directory, int show) override;
  void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) override;
  // "menu: item | item | ...", the items' texts without their accelerator marks; chooses
  // nothing.
  UINT PopupMenu(HWND owner, HMENU menu, POINT at) override;

 private:
  bool aboutIcon_;
};

// A deliverable of the build, as Wine sees it; the dist folder itself for an empty name.
std::string DistFile(const std::string& name);

// Calls an entry of the control's library such as "DllRegisterServer"; E_NOTIMPL when the
// library has no such entry.
HRESULT CallControlEntry(HMODULE library, const char* name);

// Pumps this thread's messages for `ms` milliseconds.
void PumpMessages(int ms);

// The engine's picture of `frame` at width x height, as 0xAARRGGBB.
Pixels EngineRender(const std::vector<uint8_t>& movie, int frame, int width, int height,
                    swf::Quality quality = swf::Quality::High, const swf::View& view = {});

// How many pixels differ by more than `tolerance` in any colour channel; the larger size
// when the sizes differ.
size_t DifferentPixels(const Pixels& a, const Pixels& b, int tolerance);

}  // namespace testing_windows
