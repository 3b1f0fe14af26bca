// The device-font port on hosts with FreeType (Linux: swfrender and the tests): faces
// from font files of Debian's packages, metric-compatible with the faces Flash Player
// finds on Windows. _sans and Arial-like names show in Liberation Sans, _serif and
// Times-like names in Liberation Serif, _typewriter and Courier-like names in Liberation
// Mono; any other name falls back to the serif face, as Flash Player's default font is
// Times New Roman. DejaVu stands in when Liberation is not installed.
#pragma once

#include <memory>
#include <string>

#include "swf/text/device_fonts.h"

namespace swf::text {

// Null when FreeType cannot start or no font file is found. `folder` overrides where
// font files are looked for (tests).
std::shared_ptr<DeviceFonts> makeFreeTypeDeviceFonts(const std::string& folder = {});

}  // namespace swf::text
