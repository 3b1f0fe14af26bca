// Writes a few small movies covering every kind of tag the parser decodes, as seeds for
// format_fuzz: uncompressed, zlib and LZMA versions of each.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "swf/format/movie_data.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tests/byte_builder.h"

namespace {

using swf::test::ByteBuilder;
using swf::test::Bytes;
using swf::test::Packing;

Bytes deflate(const Bytes& plain) {
  uLongf n = compressBound(uLong(plain.size()));
  Bytes out(n);
  compress2(out.data(), &n, plain.data(), uLong(plain.size()), 9);
  out.resize(n);
  return out;
}

Bytes shapesAndTimeline() {
  ByteBuilder shape;
  shape.u16(1).rect(0, 200, 0, 200);
  shape.u8(2).u8(0x00).u8(255).u8(0).u8(0).u8(255);
  shape.u8(0x10).translate(0, 0).ub(0, 2).ub(0, 2).ub(2, 4).u8(0).u32(0xff0000ff).u8(255).u32(0xffff0000);
  shape.u8(1).u16(20).u8(0).u8(0).u8(0).u8(255);
  shape.ub(2, 4).ub(1, 4);
  shape.ub(0, 1).ub(0x0f, 5).ub(9, 5).sb(10, 9).sb(10, 9).ub(1, 2).ub(2, 2).ub(1, 1);
  shape.ub(1, 1).ub(1, 1).ub(8, 4).ub(0, 1).ub(0, 1).sb(180, 10);
  shape.ub(1, 1).ub(1, 1).ub(8, 4).ub(0, 1).ub(1, 1).sb(180, 10);
  shape.ub(1, 1).ub(0, 1).ub(8, 4).sb(-90, 10).sb(0, 10).sb(-90, 10).sb(-180, 10);
  shape.ub(0, 1).ub(0, 5);
  ByteBuilder sprite;
  sprite.u16(2).u16(2);
  ByteBuilder inner;
  inner.tag(swf::kPlaceObject2, ByteBuilder().u8(0x06).u16(1).u16(1).translate(5, 5).done());
  inner.tag(swf::kShowFrame, {});
  inner.tag(swf::kPlaceObject2, ByteBuilder().u8(0x05).u16(1).matrix(2, 0.5f, 0, 2, 0, 0).done());
  inner.tag(swf::kShowFrame, {}).tag(swf::kEnd, {});
  sprite.bytes(inner.done());
  ByteBuilder t;
  t.tag(swf::kFileAttributes, ByteBuilder().u32(0).done());
  t.tag(swf::kSetBackgroundColor, {255, 255, 255});
  t.tag(swf::kDefineShape3, shape.done()).tag(swf::kDefineSprite, sprite.done());
  t.tag(swf::kPlaceObject2, ByteBuilder().u8(0x22).u16(1).u16(2).str("s").done());
  t.tag(swf::kFrameLabel, ByteBuilder().str("a").done());
  t.tag(swf::kDoAction, {0x07, 0x00}).tag(swf::kShowFrame, {});
  t.tag(swf::kRemoveObject2, ByteBuilder().u16(1).done()).tag(swf::kShowFrame, {}).tag(swf::kEnd, {});
  return t.done();
}

Bytes textAndButtons() {
  ByteBuilder glyph;
  glyph.ub(1, 4).ub(0, 4).ub(0, 1).ub(0x03, 5).ub(2, 5).sb(0, 2).sb(0, 2).ub(1, 1);
  glyph.ub(1, 1).ub(1, 1).ub(10, 4).ub(0, 1).ub(0, 1).sb(1000, 12).ub(0, 1).ub(0, 5);
  Bytes g = glyph.done();
  ByteBuilder font;
  font.u16(1).u8(0x84).u8(0).u8(1).u8('F').u16(1).u16(4).u16(uint16_t(4 + g.size())).bytes(g).u16('A');
  font.u16(900).u16(200).u16(0).u16(1024).rect(0, 1000, -800, 0).u16(0);
  ByteBuilder text;
  text.u16(2).rect(0, 2000, 0, 400).translate(0, 0).u8(1).u8(11);
  text.u8(0x8f).u16(1).u8(0).u8(0).u8(0).u8(255).u16(0).u16(300).u16(240).u8(1).ub(0, 1).sb(500, 11);
  text.u8(0);
  ByteBuilder edit;
  edit.u16(3).rect(0, 4000, 0, 600).u8(0x85).u8(0x20).u16(1).u16(240).u32(0xff000000).u8(0)
      .u16(0).u16(0).u16(0).u16(0).str("v").str("hello");
  ByteBuilder button;
  button.u16(4).u8(0).u16(0).u8(0x0f).u16(2).u16(1).translate(0, 0).u8(0).u8(0).u8(0);
  ByteBuilder t;
  t.tag(swf::kDefineFont2, font.done()).tag(swf::kDefineText2, text.done());
  t.tag(swf::kDefineEditText, edit.done()).tag(swf::kDefineButton2, button.done());
  t.tag(swf::kPlaceObject2, ByteBuilder().u8(0x02).u16(1).u16(4).done()).tag(swf::kShowFrame, {});
  t.tag(swf::kEnd, {});
  return t.done();
}

Bytes bitmaps() {
  Bytes argb{255, 255, 0, 0, 128, 0, 128, 0, 0, 0, 0, 0, 255, 1, 2, 3};
  Bytes mapped{255, 0, 0, 0, 255, 0, 0, 1, 1, 0};
  ByteBuilder t;
  t.tag(swf::kDefineBitsLossless2, ByteBuilder().u16(1).u8(5).u16(2).u16(2).bytes(deflate(argb)).done());
  t.tag(swf::kDefineBitsLossless, ByteBuilder().u16(2).u8(3).u16(3).u16(1).u8(1).bytes(deflate(mapped)).done());
  Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 0,
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  t.tag(swf::kDefineBitsJpeg2, ByteBuilder().u16(3).bytes(gif).done());
  t.tag(swf::kShowFrame, {}).tag(swf::kEnd, {});
  return t.done();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: format_fuzz_seeds <folder>\n");
    return 2;
  }
  struct Seed {
    const char* name;
    Bytes tags;
  } seeds[] = {{"shapes", shapesAndTimeline()}, {"text", textAndButtons()}, {"bitmaps", bitmaps()}};
  const char* packings[] = {"fws", "cws", "zws"};
  for (const Seed& s : seeds) {
    for (int p = 0; p < 3; ++p) {
      Bytes movie = swf::test::movie(s.tags, 10, Packing(p), 2);
      swf::MovieData parsed;
      if (!swf::parseMovie(movie.data(), movie.size(), parsed, nullptr) || !parsed.problems.empty()) {
        std::fprintf(stderr, "seed %s does not parse cleanly: %s\n", s.name,
                     parsed.problems.empty() ? "not a movie" : parsed.problems[0].what.c_str());
        return 1;
      }
      std::string path = std::string(argv[1]) + "/" + s.name + "_" + packings[p] + ".swf";
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return 1;
      std::fwrite(movie.data(), 1, movie.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}
