// Pictures taken from the screen and from windows, for end-to-end tests that compare what a
// program shows with the engine's own picture.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "testing/windows_harness.h"

namespace testing_windows {

// Runs `draw` into a 32-bit top-down bitmap of width x height, zero at the start; its pixels
// as 0xFFRRGGBB, or as drawn (alpha as GDI left it) when `opaque` is off.
Pixels CapturePixels(int width, int height, const std::function<void(HDC)>& draw, bool opaque = true);
// Pixels of `rect` (screen coordinates) as the screen shows them.
Pixels ScreenPixels(const RECT& rect);
// Pixels the window draws for its client area through WM_PRINT.
Pixels PrintedPixels(HWND window, int width, int height);

// Whether the screen's `area` comes to show `expected` within `ms`: all but one pixel in a
// thousand within 2 per channel, retried because the screen lags a window by a frame or two.
// A failure says how many pixels differ.
::testing::AssertionResult ScreenShows(const RECT& area, const Pixels& expected, int ms = 5000);

}  // namespace testing_windows
