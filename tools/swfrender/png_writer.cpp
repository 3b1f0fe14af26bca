#include "tools/swfrender/png_writer.h"

#include <stb/stb_image_write.h>

namespace swfrender {

std::vector<uint8_t> toStraightRgba(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
  uint8_t* o = out.data();
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i, o += 4) {
    uint32_t p = pixels[i];
    uint32_t a = p >> 24;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a, g = (g * 255 + a / 2) / a, b = (b * 255 + a / 2) / a;
      r = r > 255 ? 255 : r, g = g > 255 ? 255 : g, b = b > 255 ? 255 : b;
    }
    o[0] = uint8_t(r), o[1] = uint8_t(g), o[2] = uint8_t(b), o[3] = uint8_t(a);
  }
  return out;
}

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgba = toStraightRgba(pixels, width, height);
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace swfrender
