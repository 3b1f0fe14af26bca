// Filters on premultiplied 32-bit ARGB pixels, as BitmapData.applyFilter runs them: a
// colour matrix on the unmultiplied channels and a box blur repeated `quality` times.
#pragma once

#include <cstdint>
#include <vector>

namespace swf::avm2 {

// m: 4 rows (red, green, blue, alpha) of 5 (r, g, b, a multipliers and an offset).
void colorMatrix(std::vector<uint32_t>& pixels, const double (&m)[20]);
// Blurs w by h pixels in place, each pass a horizontal then a vertical box of the given
// sizes in pixels; outside the pixels counts as transparent.
void boxBlur(std::vector<uint32_t>& pixels, int w, int h, double blurX, double blurY, int quality);

}  // namespace swf::avm2
