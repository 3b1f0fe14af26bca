// Frame capture: the preview control's picture saved as a Windows bitmap beside its movie.
//
// The picture is drawn by the control itself (PaintTo) into a device-independent bitmap the
// size of the control, with the control's corner one pixel right and one down, as the
// capture has always placed it: the bitmap's first row and column keep the face colour of
// the drawing surface beneath the preview. The drawing surface (ToolBar1) is moved onto the
// preview's bounds, where it stays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/movie_host.h"

namespace work {

// Loads `moviePath` into `preview` again, draws its picture and saves it as the bitmap that
// CaptureFileName gives for the path read back from the control and `number`. Returns the
// bitmap's path. Throws std::runtime_error when the bitmap can't be written, and the
// control's error when it can't load the movie; nothing is reported here.
std::string CaptureFrame(const std::string& moviePath, forms::MovieHost& preview, forms::Control& surface, int number);

// Writes `width` x `height` pixels (top row first, 0x00RRGGBB) as a 24-bit Windows bitmap,
// replacing an existing file. Throws std::runtime_error, with the system's reason, when the
// file can't be created or written.
void SaveBitmap(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

}  // namespace work
