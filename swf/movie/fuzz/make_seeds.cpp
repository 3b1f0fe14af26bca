// Writes seed movies for player_fuzz with the fixture writer: sprites with their own
// timelines, masks, morph shapes, bitmaps, gradient fills, fonts and text.
// player_fuzz_seeds <folder>.
#include <cstdio>
#include <string>

#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "tools/swfwriter/text_tags.h"

namespace {

using swfwriter::Place;

Place place(uint16_t depth, uint16_t character) {
  Place p;
  p.depth = depth;
  p.character = character;
  return p;
}

std::vector<uint8_t> timelineAndMasks(bool compressed) {
  swfwriter::Header h;
  h.compressed = compressed;
  h.stage = {0, 1280, 0, 960};
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({10, 20, 30, 255});
  m.defineShape(1, swfwriter::rectShape(0, 0, 400, 400, {255, 0, 0, 255}));
  swfwriter::ShapeBuilder g;
  g.fill1(g.addFill(swfwriter::gradientFill(swf::FillKind::Radial, swfwriter::gradientBox(0, 0, 600, 600),
                                            {{0, {0, 255, 0, 255}}, {255, {0, 0, 255, 128}}})));
  g.line(g.addLine(swfwriter::solidLine(40, {255, 255, 0, 255})));
  g.moveTo(0, 0).curveTo(600, 0, 600, 600).lineTo(0, 600).lineTo(0, 0);
  m.defineShape(2, g.build());
  swfwriter::TagStream sprite;
  Place mask = place(1, 1);
  mask.clipDepth = 3;
  sprite.placeObject(mask);
  sprite.placeObject(place(2, 2));
  sprite.showFrame();
  Place moved;
  moved.depth = 2;
  moved.move = true;
  moved.matrix = swf::Matrix::translate(100, 50);
  sprite.placeObject(moved);
  sprite.showFrame();
  m.defineSprite(3, sprite);
  m.placeObject(place(1, 3));
  m.frameLabel("start");
  m.showFrame();
  m.placeObject(place(2, 2));
  m.showFrame();
  m.removeObject2(1);
  m.showFrame();
  return m.finish();
}

std::vector<uint8_t> morphAndBitmap() {
  swfwriter::Header h;
  h.stage = {0, 1280, 0, 960};
  swfwriter::MovieWriter m(h);
  m.defineBitsLossless(1, 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {0, 0, 0, 0}}, true);
  swf::MorphShape morph;
  morph.startBounds = morph.endBounds = {0, 800, 0, 800};
  morph.startFills = {swfwriter::bitmapFill(1, swf::Matrix::scale(20, 20))};
  morph.endFills = {swfwriter::bitmapFill(1, swf::Matrix::scale(40, 40))};
  swfwriter::ShapeBuilder s, e;
  s.fill1(1).rect(0, 0, 400, 400);
  e.fill1(1).rect(100, 100, 700, 700);
  morph.startRecords = s.build().records;
  morph.endRecords = e.build().records;
  m.defineMorphShape(2, morph);
  m.placeObject(place(1, 1));
  for (int f = 0; f < 4; ++f) {
    Place p = place(2, 2);
    p.ratio = uint16_t(f * 20000);
    if (f) p.character.reset(), p.move = true;
    m.placeObject(p);
    m.showFrame();
  }
  return m.finish();
}

// A box font, static text through it and a bordered HTML field with word wrap.
std::vector<uint8_t> fontsAndText() {
  swfwriter::MovieWriter m;
  swfwriter::defineFont(m, 1, swfwriter::boxFont("Box", U"abcdefgh "));
  swf::TextDef t;
  t.version = 2;
  swf::TextRecord r;
  r.fontId = 1;
  r.height = 400;
  r.color = swf::Rgba{200, 0, 0, 255};
  r.yOffset = 400;
  r.glyphs = {{0, 200}, {3, 200}, {7, 200}};
  t.records = {r};
  swfwriter::defineText(m, 2, t);
  swf::EditTextDef e;
  e.bounds = {0, 2000, 0, 1000};
  e.fontId = 1;
  e.fontHeight = 300;
  e.border = e.wordWrap = e.multiline = e.html = e.useOutlines = true;
  e.initialText = "<p align=\"right\">abc <b>def</b> gh</p><p>ab</p>";
  swfwriter::defineEditText(m, 3, e);
  m.placeObject(place(1, 2));
  m.placeObject(place(2, 3));
  m.showFrame();
  return m.finish();
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: player_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = write(dir + "/timeline.swf", timelineAndMasks(false)) &&
            write(dir + "/timeline_cws.swf", timelineAndMasks(true)) && write(dir + "/morph.swf", morphAndBitmap()) &&
            write(dir + "/text.swf", fontsAndText());
  return ok ? 0 : 1;
}
