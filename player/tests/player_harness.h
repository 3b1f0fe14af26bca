// What the players' tests share: a recorder in place of every modal box, the built flash.ocx
// registered on request (the players carry the control, so nothing is registered unless a
// test asks), fixture movies, projectors made from them, and pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/screen_pixels.h"
#include "testing/temp_dir.h"
#include "testing/windows_harness.h"

namespace player_test {

using Bytes = std::vector<uint8_t>;
using testing_windows::Pixels;

// Every box and shell request, recorded instead of shown; the about box with whether it has
// an icon: "about: app | text | icon".
using Recorder = testing_windows::Recorder;

// Set up once per test executable: COM and the recorder.
Recorder& Boxes();

// Registers (or unregisters) the built flash.ocx from dist/; true when the entry succeeded.
bool RegisterBuiltControl(bool on);

// A movie of width x height pixels at 24 fps on a dark blue background: a green triangle
// moving 20 pixels right each frame over `frames` frames. `padding` bytes of an unused
// binary tag make it as large as a benchmark needs.
Bytes FixtureMovie(int frames = 10, int width = 200, int height = 100, size_t padding = 0);
inline constexpr uint32_t kBackground = 0xFF102040;

// Copies `templateFile` to `projector` (or writes a small stand-in when empty) and appends
// `movie` with its trailer. Returns false on any failure.
bool MakeProjector(const std::string& templateFile, const std::string& projector, const Bytes& movie);

using testing_windows::DistFile;

// The engine's picture of `frame` at width x height.
Pixels EngineFrame(const Bytes& movie, int frame, int width, int height);
using testing_windows::DifferentPixels;
using testing_windows::PrintedPixels;
using testing_windows::PumpMessages;
using testing_windows::ScreenPixels;
using testing_windows::ScreenShows;

}  // namespace player_test
