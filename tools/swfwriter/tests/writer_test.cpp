// Byte-level checks of the fixture writer: every other test trusts the movies it makes.
#include <gtest/gtest.h>
#include <zlib.h>

#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "tools/swfwriter/shape_encoder.h"

namespace swfwriter {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes inflate(const uint8_t* data, size_t size, size_t expected) {
  Bytes out(expected);
  uLongf len = uLongf(expected);
  if (uncompress(out.data(), &len, data, uLong(size)) != Z_OK) return {};
  out.resize(len);
  return out;
}

TEST(BitWriter, PacksFieldsMostSignificantBitFirstAndAligns) {
  BitWriter w;
  w.ub(5, 3);
  w.ub(1, 1);
  w.sb(-1, 4);
  w.ub(1, 1);  // flushed as 0x80 by the next byte-sized write
  w.u16(0x1234);
  EXPECT_EQ(w.data(), (Bytes{0xBF, 0x80, 0x34, 0x12}));
}

TEST(BitWriter, RecordsUseTheSmallestFields) {
  BitWriter stage;
  stage.rect({0, 11000, 0, 8000});  // the usual 550x400 stage
  EXPECT_EQ(stage.data(), (Bytes{0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}));

  BitWriter identity;
  identity.matrix({});
  EXPECT_EQ(identity.data(), (Bytes{0x00}));

  BitWriter translate;
  translate.matrix(swf::Matrix::translate(1, -1));  // 2-bit fields: 0 0 00010 01 11
  EXPECT_EQ(translate.data(), (Bytes{0x04, 0xE0}));
}

TEST(ShapeEncoder, WritesEdgesInTheirShortForms) {
  swf::ShapeRecord horizontal;
  horizontal.dx = 100;
  BitWriter w;
  writeShapeRecords(w, {horizontal}, 0, 0, 1);
  // no style bits | edge, straight, 8 bits, not general, horizontal | dx | end record
  EXPECT_EQ(w.data(), (Bytes{0x00, 0xD8, 0x64, 0x00}));
}

TEST(ShapeBuilder, StoresDeltasAndGrowsBoundsByHalfTheLine) {
  ShapeBuilder b;
  b.line(b.addLine(solidLine(40, {})));
  b.moveTo(100, 200).lineTo(300, 200).curveTo(400, 300, 300, 400);
  swf::Shape s = b.build();
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(s.records[1].dx, 200);
  EXPECT_EQ(s.records[2].dx, 100);
  EXPECT_EQ(s.records[2].ax, -100);
  EXPECT_EQ(s.records[2].ay, 100);
  EXPECT_EQ(s.bounds.xmin, 80);
  EXPECT_EQ(s.bounds.xmax, 420);
  EXPECT_EQ(s.bounds.ymax, 420);
}

TEST(MovieWriter, HeaderCountsFramesAndCompressedBodyMatches) {
  Header h;
  h.version = 6;
  MovieWriter plain(h);
  plain.setBackgroundColor({1, 2, 3, 255});
  plain.showFrame();
  plain.showFrame();
  Bytes fws = plain.finish();
  ASSERT_GE(fws.size(), 21u);
  EXPECT_EQ(Bytes(fws.begin(), fws.begin() + 4), (Bytes{'F', 'W', 'S', 6}));
  EXPECT_EQ(fws[4] | fws[5] << 8, int(fws.size()));
  EXPECT_EQ(fws[18], 24);                    // rate 24.0 in 8.8
  EXPECT_EQ(fws[19] | fws[20] << 8, 2);  // frame count
  EXPECT_EQ(Bytes(fws.end() - 2, fws.end()), (Bytes{0, 0}));  // End appended

  h.compressed = true;
  MovieWriter packed(h);
  packed.setBackgroundColor({1, 2, 3, 255});
  packed.showFrame();
  packed.showFrame();
  Bytes cws = packed.finish();
  EXPECT_EQ(cws[0], 'C');
  EXPECT_EQ(Bytes(cws.begin() + 4, cws.begin() + 8), Bytes(fws.begin() + 4, fws.begin() + 8));
  EXPECT_EQ(inflate(cws.data() + 8, cws.size() - 8, fws.size()), Bytes(fws.begin() + 8, fws.end()));
}

TEST(MovieWriter, TagHeadersAndSprites) {
  MovieWriter m;
  m.rawTag(tag::DoAction, Bytes(62, 0));  // 62 bytes: still a short header
  m.rawTag(tag::DoAction, Bytes(63, 0));  // 63: needs the long form
  TagStream sprite;
  sprite.showFrame();
  sprite.showFrame();
  sprite.showFrame();
  m.defineSprite(7, sprite);
  const Bytes& b = m.bytes();
  EXPECT_EQ(b[0] | b[1] << 8, (tag::DoAction << 6) | 62);
  size_t second = 2 + 62;
  EXPECT_EQ(b[second] | b[second + 1] << 8, (tag::DoAction << 6) | 0x3F);
  EXPECT_EQ(b[second + 2], 63);
  size_t spriteAt = second + 6 + 63;
  EXPECT_EQ(b[spriteAt] | b[spriteAt + 1] << 8, (tag::DefineSprite << 6) | 12);
  // id, frame count 3, three ShowFrames, End
  EXPECT_EQ(Bytes(b.begin() + spriteAt + 2, b.end()), (Bytes{7, 0, 3, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0, 0}));
}

TEST(MovieWriter, Lossless2StoresPremultipliedArgbRows) {
  TagStream s;
  s.defineBitsLossless(3, 1, 2, {{255, 0, 0, 128}, {0, 0, 255, 255}}, true);
  const Bytes& b = s.bytes();
  // short header, id 3, format 5, width 1, height 2, then zlib data
  ASSERT_EQ(b[0] | b[1] << 8, (tag::DefineBitsLossless2 << 6) | int(b.size() - 2));
  EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 9), (Bytes{3, 0, 5, 1, 0, 2, 0}));
  EXPECT_EQ(inflate(b.data() + 9, b.size() - 9, 8), (Bytes{128, 128, 0, 0, 255, 0, 0, 255}));
}

}  // namespace
}  // namespace swfwriter
