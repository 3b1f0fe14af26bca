// The device-font port on Windows: glyph outlines and metrics from GDI for the face a
// movie names, falling back as Flash Player did: _sans to Arial, _serif to Times New Roman,
// _typewriter to Courier New, and a face the machine lacks to Times New Roman.
#pragma once

#include <memory>

#include "swf/text/device_fonts.h"

namespace moviecontrol {

std::shared_ptr<swf::text::DeviceFonts> MakeGdiDeviceFonts();

// The face GDI is asked for in place of `face` (exposed for tests).
std::wstring GdiFaceFor(const std::string& face);

}  // namespace moviecontrol
