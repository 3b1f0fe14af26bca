// Fuzz target: any bytes through parseMovie, then every bitmap the movie defines through
// decodeBitmap. Neither may crash, hang or read outside its input.
#include <cstddef>
#include <cstdint>

#include "swf/format/bitmap_decode.h"
#include "swf/format/movie_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swf::MovieData movie;
  std::string error;
  if (!swf::parseMovie(data, size, movie, &error)) return 0;
  for (const auto& entry : movie.characters) {
    const auto* def = std::get_if<swf::BitmapDef>(&entry.second.def);
    if (!def) continue;
    swf::Bitmap bitmap;
    swf::decodeBitmap(*def, movie.jpegTables, bitmap, &error);
  }
  return 0;
}
