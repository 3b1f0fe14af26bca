// Turning a bitmap character, as the file holds it, into premultiplied pixels.
#pragma once

#include <string>

#include "swf/format/bitmap.h"
#include "swf/format/movie_data.h"

namespace swf {

// Decodes `def` (JPEG with the movie's shared tables, JPEG/PNG/GIF with optional alpha,
// or lossless data) into `out`. Returns false with *error set when the data is broken or
// the image exceeds kMaxBitmapSide / kMaxBitmapPixels; `out` is then left empty.
bool decodeBitmap(const BitmapDef& def, const Bytes& jpegTables, Bitmap& out, std::string* error);

}  // namespace swf
