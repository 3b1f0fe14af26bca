// What the players' tests share: the built flash.ocx registered for the run, a recorder in
// place of every modal box, fixture movies, projectors made from them, and pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dialogs.h"
#include "testing/temp_dir.h"

namespace player_test {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Every box and shell request, recorded instead of shown: "message: VK_ESCAPE",
// "error: ...", "box: caption | text", "shell: verb | file | params | dir | show",
// "about: app | text | icon".
class Recorder : public forms::DialogSeam {
 public:
  std::vector<std::string> calls;
  HWND lastOwner = nullptr;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
  void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& directory, int show) override;
  void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) override;
};

// Set up once per test executable: COM, the registered control and the recorder.
Recorder& Boxes();

// A movie of width x height pixels at 24 fps on a dark blue background: a green triangle
// moving 20 pixels right each frame over `frames` frames. `padding` bytes of an unused
// binary tag make it as large as a benchmark needs.
Bytes FixtureMovie(int frames = 10, int width = 200, int height = 100, size_t padding = 0);
inline constexpr uint32_t kBackground = 0xFF102040;

// Copies `templateFile` to `projector` (or writes a small stand-in when empty) and appends
// `movie` with its trailer. Returns false on any failure.
bool MakeProjector(const std::string& templateFile, const std::string& projector, const Bytes& movie);

// A deliverable of the build, as Wine sees it.
std::string DistFile(const std::string& name);

// The engine's picture of `frame` at width x height.
Pixels EngineFrame(const Bytes& movie, int frame, int width, int height);
// Pixels of `rect` (screen coordinates) as the screen shows them.
Pixels ScreenPixels(const RECT& rect);
// Pixels the window draws for its client area through WM_PRINT.
Pixels PrintedPixels(HWND window, int width, int height);
// How many pixels differ by more than `tolerance` in any channel.
size_t DifferentPixels(const Pixels& a, const Pixels& b, int tolerance);

// Pumps this thread's messages for `ms` milliseconds.
void PumpMessages(int ms);

}  // namespace player_test
