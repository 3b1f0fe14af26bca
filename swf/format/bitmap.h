// A decoded bitmap character: premultiplied 0xAARRGGBB pixels, row by row, top first.
#pragma once

#include <cstdint>
#include <vector>

namespace swf {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // width * height, premultiplied ARGB
  bool opaque = true;            // every alpha is 255: lets the blitter skip blending
};

}  // namespace swf
