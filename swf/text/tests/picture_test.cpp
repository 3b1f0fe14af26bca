// Whole text fields drawn at low quality and compared, pixel for pixel, with pictures kept
// here: '#' text, 'B' the border, '.' the background. The box font at 8 px makes every
// glyph a 3 x 6 pixel block on a 4-pixel advance, so a picture shows the layout plainly.
#include <gtest/gtest.h>

#include <string>

#include "swf/movie/player.h"
#include "swf/text/tests/text_fixture.h"

namespace swf::text {
namespace {

constexpr int kWidth = 27, kHeight = 22;

std::string picture(const EditTextDef& field) {
  swfwriter::Header h;
  h.stage = {0, kWidth * 20, 0, kHeight * 20};
  swfwriter::MovieWriter w(h);
  w.setBackgroundColor({255, 255, 255, 255});
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", test::kBoxCodes));
  swfwriter::defineEditText(w, 2, field);
  swfwriter::Place p;
  p.character = 2;
  p.matrix = Matrix::translate(20, 20);
  w.placeObject(p);
  w.showFrame();
  std::vector<uint8_t> file = w.finish();
  auto player = Player::load(file.data(), file.size(), nullptr);
  if (!player) return "not a movie";
  std::vector<uint32_t> px(kWidth * kHeight);
  player->render({px.data(), kWidth, kHeight, kWidth}, Quality::Low);
  std::string out;
  for (int y = 0; y < kHeight; ++y) {
    out += '\n';
    for (int x = 0; x < kWidth; ++x) {
      uint32_t c = px[size_t(y * kWidth + x)];
      out += c == 0xFF000000 ? 'B' : c == 0xFF0000FF ? '#' : c == 0xFFFFFFFF ? '.' : '?';
    }
  }
  return out;
}

// A bordered 24 x 20 px field of blue 8 px box glyphs: room for five glyphs a line.
EditTextDef boxField(const char* text, uint8_t align, bool html = false) {
  EditTextDef d;
  d.bounds = {0, 480, 0, 400};
  d.fontId = 1;
  d.fontHeight = 160;
  d.textColor = Rgba{0, 0, 255, 255};
  d.useOutlines = d.border = d.wordWrap = d.multiline = true;
  d.hasLayout = true;
  d.align = align;
  d.html = html;
  d.initialText = text;
  return d;
}

struct PictureCase {
  const char* name;
  EditTextDef field;
  const char* expected;
};

TEST(TextPicture, WrapAlignmentAndHtml) {
  const PictureCase cases[] = {
      {"wrapped, left", boxField("ab cd ef", 0), R"(
...........................
.BBBBBBBBBBBBBBBBBBBBBBBBB.
.B.......................B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.......................B.
.B.......................B.
.B.###.###...............B.
.B.###.###...............B.
.B.###.###...............B.
.B.###.###...............B.
.B.###.###...............B.
.B.###.###...............B.
.B.......................B.
.B.......................B.
.B.......................B.
.B.......................B.
.BBBBBBBBBBBBBBBBBBBBBBBB..)"},
      {"wrapped, centred", boxField("ab cd ef", 2), R"(
...........................
.BBBBBBBBBBBBBBBBBBBBBBBBB.
.B.......................B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.......................B.
.B.......................B.
.B.......###.###.........B.
.B.......###.###.........B.
.B.......###.###.........B.
.B.......###.###.........B.
.B.......###.###.........B.
.B.......###.###.........B.
.B.......................B.
.B.......................B.
.B.......................B.
.B.......................B.
.BBBBBBBBBBBBBBBBBBBBBBBB..)"},
      {"wrapped, right", boxField("ab cd ef", 1), R"(
...........................
.BBBBBBBBBBBBBBBBBBBBBBBBB.
.B.......................B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.###.###.....###.###...B.
.B.......................B.
.B.......................B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.......................B.
.B.......................B.
.B.......................B.
.B.......................B.
.BBBBBBBBBBBBBBBBBBBBBBBB..)"},
      {"html paragraphs and sizes", boxField("<p align=\"right\">ab</p><p>c<font size=\"12\">d</font></p>", 0, true),
       R"(
...........................
.BBBBBBBBBBBBBBBBBBBBBBBBB.
.B.......................B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.............###.###...B.
.B.......................B.
.B.......................B.
.B.......................B.
.B.....####..............B.
.B.....####..............B.
.B.....####..............B.
.B.###.####..............B.
.B.###.####..............B.
.B.###.####..............B.
.B.###.####..............B.
.B.###.####..............B.
.B.###.####..............B.
.BBBBBBBBBBBBBBBBBBBBBBBB..)"},
  };
  for (const PictureCase& c : cases) EXPECT_EQ(picture(c.field), c.expected) << c.name;
}

}  // namespace
}  // namespace swf::text
