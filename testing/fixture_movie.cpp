#include "testing/fixture_movie.h"

#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace testing_windows {

std::vector<uint8_t> TriangleMovie(int frames, int width, int height, size_t padding) {
  swfwriter::Header header;
  header.stage = {0, width * 20, 0, height * 20};
  header.frameRate = 24;
  swfwriter::MovieWriter m(header);
  m.setBackgroundColor({0x10, 0x20, 0x40, 255});
  swfwriter::ShapeBuilder triangle;
  triangle.fill1(triangle.addFill(swfwriter::solidFill({0x20, 0xC0, 0x40, 255})));
  triangle.moveTo(0, 1800).lineTo(600, 200).lineTo(1300, 1700).lineTo(0, 1800);
  m.defineShape(1, triangle.build());
  if (padding) m.rawTag(77, std::vector<uint8_t>(padding, 0));  // Metadata: kept, never shown
  for (int f = 0; f < frames; ++f) {
    swfwriter::Place p;
    p.depth = 1;
    if (f == 0)
      p.character = 1;
    else
      p.move = true;
    p.matrix = swf::Matrix::translate(float(f * 400), 0);
    m.placeObject(p);
    m.showFrame();
  }
  return m.finish();
}

}  // namespace testing_windows
