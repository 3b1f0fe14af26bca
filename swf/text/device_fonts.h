// The device-font port: glyph outlines and metrics of the fonts the machine has, by face
// name. A text field whose font has no outlines (or names _sans, _serif, _typewriter) is
// drawn with these. The host implements the port (FreeType on Linux, GDI on Windows); the
// engine turns each outline into a glyph shape once and draws it like an embedded glyph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace swf::text {

// One outline command in em units (1.0 = the em), y growing downwards as on the stage.
struct PathCommand {
  enum class Kind : uint8_t { Move, Line, Quad, Cubic } kind = Kind::Move;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;  // controls (Quad: 1, Cubic: 1 and 2), end
};

struct DeviceGlyph {
  std::vector<PathCommand> path;  // closed contours, filled non-zero
  float advance = 0;              // em units
};

struct DeviceFaceMetrics {
  float ascent = 0.9f, descent = 0.2f, leading = 0;  // em units, all positive down/up as named
};

class DeviceFonts {
 public:
  virtual ~DeviceFonts() = default;
  // The face the machine uses for `face` (an unknown name falls back to the default face);
  // false when the host has no fonts at all.
  virtual bool metrics(const std::string& face, bool bold, bool italic, DeviceFaceMetrics& out) = 0;
  // The glyph of `code` (a Unicode code point); false when the face has none.
  virtual bool glyph(const std::string& face, bool bold, bool italic, char32_t code, DeviceGlyph& out) = 0;
};

}  // namespace swf::text
