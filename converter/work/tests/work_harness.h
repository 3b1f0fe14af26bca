// What the converter's work tests share: COM and the built flash.ocx registered for the run,
// a recorder in place of every box (installed as the program's seam and handed to the
// operations), fixture movies, scratch files and pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dialogs.h"
#include "testing/temp_dir.h"
#include "testing/windows_harness.h"

namespace work_test {

using Bytes = std::vector<uint8_t>;
using testing_windows::Pixels;

// Each box recorded as "<kind>: <text>", the kind told apart by owner, caption and flags
// exactly as the program's three kinds are shown: "message" (the plain dialog), "information"
// (owned by the application window, caption "information", the information icon), "prompt"
// (no owner, caption "prompt", the information icon); anything else as "box <caption>
// <flags> <owner>: <text>". An error escaping a handler is "error: <text>".
class Recorder : public forms::DialogSeam {
 public:
  std::vector<std::string> calls;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
  void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& directory, int show) override;
  void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) override;
};

// The run's recorder, cleared by each test that uses it.
Recorder& Boxes();

// A width x height movie at 24 fps: a green triangle over a dark blue background, moving 20
// pixels right each frame over `frames` frames.
Bytes FixtureMovie(int frames = 2, int width = 200, int height = 100);
inline constexpr uint32_t kBackground = 0x102040;

using testing_windows::DistFile;

// The engine's picture of `frame` at width x height, as 0x00RRGGBB.
Pixels EngineFrame(const Bytes& movie, int frame, int width, int height);
using testing_windows::DifferentPixels;

// A Windows bitmap file read back: its size and pixels (top row first, 0x00RRGGBB); false
// when it is not an uncompressed 24- or 32-bit bitmap.
struct Bitmap {
  int width = 0, height = 0;
  Pixels pixels;
};
bool ReadBitmap(const std::string& path, Bitmap* bitmap);

bool IsDirectory(const std::string& path);

using testing_windows::PumpMessages;

}  // namespace work_test
