// Writes a premultiplied ARGB canvas as a straight-alpha RGBA PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// Premultiplied 0xAARRGGBB words to straight R, G, B, A bytes.
std::vector<uint8_t> toStraightRgba(const uint32_t* pixels, int width, int height);
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace swfrender
