// What the control's tests share: the built flash.ocx registered from a scratch folder for
// the whole run, a parent window to place controls in, pictures taken through PaintTo, the
// engine's own render to compare them with, and the fixture movie.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moviecontrol/shockwave_flash.h"
#include "swf/movie/player.h"
#include "testing/temp_dir.h"
#include "testing/windows_harness.h"

namespace moviecontrol_test {

using testing_windows::Pixels;

// The scratch folder and the registered copy of the control, set up once per run.
const testing_support::TempDir& Scratch();
HMODULE ControlLibrary();
HRESULT RegisterControl();
HRESULT UnregisterControl();

// A visible top-level window that counts the context-menu requests reaching it.
HWND ParentWindow();
int ContextMenuRequests();

using testing_windows::PumpMessages;

// width x height pixels drawn by PaintTo with the control at (x, y) of a bitmap that size,
// the rest of the bitmap left zero.
Pixels PaintToPixels(moviecontrol::TShockwaveFlash& control, int width, int height, int x = 0, int y = 0);

// The engine's picture of `frame` at width x height, at a quality and view of the test's.
using testing_windows::EngineRender;

// A 200 x 100 pixel movie at 24 fps: a green triangle moving 20 pixels right each frame over
// `frames` frames, on a dark blue background.
std::vector<uint8_t> FixtureMovie(int frames = 5);
inline constexpr uint32_t kBackground = 0xFF102040;
inline constexpr uint32_t kTriangle = 0xFF20C040;

// Writes `bytes` to a new file in the scratch folder; returns its path.
std::string WriteScratchFile(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace moviecontrol_test
