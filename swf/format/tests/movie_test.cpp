// Movie headers, compression and the limits on what a header may claim.
#include <gtest/gtest.h>
#include <zlib.h>

#include "swf/format/decompress.h"
#include "swf/format/movie_data.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tests/byte_builder.h"

namespace swf {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::Packing;

// Two frames: a background colour and a label, then a DoAction with a long body that
// compresses well (so LZMA's match path is used).
Bytes sampleTags() {
  Bytes actions(300, 0x07);
  ByteBuilder t;
  t.tag(kSetBackgroundColor, {1, 2, 3}).tag(kShowFrame, {});
  t.tag(kFrameLabel, ByteBuilder().str("second").done()).tag(kDoAction, actions).tag(kShowFrame, {});
  t.tag(kEnd, {});
  return t.done();
}

void checkSample(const MovieData& m) {
  EXPECT_EQ(m.header.version, 8);
  EXPECT_EQ(m.header.stage.xmax, 11000);
  EXPECT_EQ(m.header.stage.ymax, 8000);
  EXPECT_FLOAT_EQ(m.header.frameRate, 24);
  EXPECT_EQ(m.header.frameCount, 2);
  ASSERT_EQ(m.frames.size(), 2u);
  EXPECT_EQ(std::get<FrameLabel>(m.frames[1].tags[0]).name, "second");
  EXPECT_EQ(std::get<DoAction>(m.frames[1].tags[1]).actions.size(), 300u);
  EXPECT_TRUE(m.problems.empty());
}

TEST(Movie, UncompressedZlibAndLzmaGiveTheSameMovie) {
  struct Case {
    Packing packing;
    Compression compression;
  } cases[] = {{Packing::Fws, Compression::None}, {Packing::Cws, Compression::Zlib}, {Packing::Zws, Compression::Lzma}};
  for (const Case& c : cases) {
    Bytes file = test::movie(sampleTags(), 8, c.packing, 2);
    MovieData m;
    std::string error;
    ASSERT_TRUE(parseMovie(file.data(), file.size(), m, &error)) << error;
    EXPECT_EQ(m.header.compression, c.compression);
    checkSample(m);
  }
}

TEST(Movie, NotAMovie) {
  Bytes good = test::movie(sampleTags());
  Bytes shortHeader = test::movie({});
  shortHeader.resize(10);  // the stage rectangle is cut
  Bytes badCws = {'C', 'W', 'S', 10, 100, 0, 0, 0, 1, 2, 3, 4};
  Bytes badLzmaProps = {'Z', 'W', 'S', 13, 100, 0, 0, 0, 5, 0, 0, 0, 0xff, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a movie"},
      {"too short", {'F', 'W', 'S'}, "not a movie"},
      {"bad signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a movie"},
      {"truncated header", shortHeader, "truncated header"},
      {"zlib garbage", badCws, "decompress"},
      {"bad lzma properties", badLzmaProps, "decompress"},
  };
  for (const Case& c : cases) {
    MovieData m;
    std::string error;
    EXPECT_FALSE(parseMovie(c.file.data(), c.file.size(), m, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(Movie, OversizeClaimsAreRefusedBeforeAnyWork) {
  for (char sig : {'F', 'C', 'Z'}) {
    Bytes file = test::movie(sampleTags(), 10, Packing::Fws);
    file[0] = uint8_t(sig);
    uint32_t claim = uint32_t(kMaxMovieBytes) + 1;
    for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(claim >> (8 * i));
    MovieData m;
    std::string error;
    EXPECT_FALSE(parseMovie(file.data(), file.size(), m, &error)) << sig;
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
  }
}

TEST(Movie, LzmaClaimLargerThanTheDataStopsAtTheData) {
  Bytes file = test::movie(sampleTags(), 8, Packing::Zws, 2);
  uint32_t claim = 400u << 20;  // allowed, but the data yields far less
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(claim >> (8 * i));
  MovieData m;
  ASSERT_TRUE(parseMovie(file.data(), file.size(), m, nullptr));
  ASSERT_EQ(m.frames.size(), 2u);
  ASSERT_FALSE(m.problems.empty());
  EXPECT_NE(m.problems[0].what.find("decompression"), std::string::npos);
}

TEST(Movie, DamagedCompressedMoviePlaysItsBeginning) {
  Bytes tags = sampleTags();
  Bytes big(20000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7919 >> 3);  // poorly compressible
  ByteBuilder t;
  t.tag(kShowFrame, {}).tag(kDoAction, big).tag(kShowFrame, {}).tag(kEnd, {});
  for (Packing p : {Packing::Cws, Packing::Zws}) {
    Bytes file = test::movie(t.data(), 8, p, 2);
    file.resize(file.size() / 2);
    MovieData m;
    std::string error;
    ASSERT_TRUE(parseMovie(file.data(), file.size(), m, &error)) << error;
    ASSERT_GE(m.frames.size(), 1u);
    ASSERT_GE(m.problems.size(), 1u);
    EXPECT_NE(m.problems[0].what.find("decompression"), std::string::npos);
  }
}

TEST(Movie, DecodedMemoryBudgetDropsTheRest) {
  // Tiny tags that decode into large structs: the parser stops at its budget.
  ByteBuilder sprite;
  sprite.u16(1).u16(1);
  for (int i = 0; i < 50; ++i) sprite.tag(kPlaceObject2, {0x02, 1, 0, 1, 0});
  sprite.tag(kShowFrame, {}).tag(kEnd, {});
  ByteBuilder t;
  t.tag(kDefineSprite, sprite.done());
  for (int i = 0; i < 200; ++i) t.tag(kPlaceObject2, {0x02, 1, 0, 1, 0});
  t.tag(kShowFrame, {}).tag(kEnd, {});
  Bytes file = test::movie(t.done());
  MovieData all, cut;
  ASSERT_TRUE(parseMovie(file.data(), file.size(), all, nullptr));
  EXPECT_TRUE(all.problems.empty());
  ASSERT_EQ(all.frames.size(), 1u);
  EXPECT_EQ(all.frames[0].tags.size(), 200u);
  ASSERT_TRUE(parseMovie(file.data(), file.size(), cut, nullptr, 100 * sizeof(ControlTag)));
  ASSERT_EQ(cut.problems.size(), 1u);
  EXPECT_EQ(cut.problems[0].tagCode, kPlaceObject2);
  EXPECT_NE(cut.problems[0].what.find("dropped"), std::string::npos);
  ASSERT_EQ(cut.frames.size(), 1u);  // the frame in progress is kept
  EXPECT_LT(cut.frames[0].tags.size(), 60u);
  EXPECT_TRUE(cut.find(1));
  // A budget running out inside a sprite stops the whole movie there.
  MovieData inSprite;
  ASSERT_TRUE(parseMovie(file.data(), file.size(), inSprite, nullptr, 20 * sizeof(ControlTag)));
  ASSERT_EQ(inSprite.problems.size(), 1u);
  EXPECT_TRUE(inSprite.frames.empty());
}

TEST(Movie, TrailingTagsWithoutShowFrameFormALastFrame) {
  ByteBuilder t;
  t.tag(kShowFrame, {}).tag(kFrameLabel, ByteBuilder().str("end").done());  // no End tag
  Bytes file = test::movie(t.done());
  MovieData m;
  ASSERT_TRUE(parseMovie(file.data(), file.size(), m, nullptr));
  ASSERT_EQ(m.frames.size(), 2u);
  EXPECT_TRUE(m.frames[0].tags.empty());
  EXPECT_TRUE(m.problems.empty());
}

TEST(Decompress, ZlibOutputLimit) {
  Bytes plain(5000, 'a');
  uLongf n = compressBound(uLong(plain.size()));
  Bytes packed(n);
  compress2(packed.data(), &n, plain.data(), uLong(plain.size()), 9);
  packed.resize(n);
  Bytes out;
  std::string error;
  EXPECT_FALSE(inflateZlib(packed.data(), packed.size(), 1000, out, &error));
  EXPECT_EQ(out.size(), 1000u);
  EXPECT_NE(error.find("limit"), std::string::npos);
  EXPECT_TRUE(inflateZlib(packed.data(), packed.size(), 1 << 20, out, &error));
  EXPECT_EQ(out, plain);
}

TEST(Decompress, LzmaRoundTripsLiteralsAndMatches) {
  Bytes plain;
  for (int i = 0; i < 200000; ++i) plain.push_back(uint8_t(i % 3 == 0 ? i * 31 >> 4 : plain.empty() ? 0 : plain.back()));
  uint8_t props[5];
  Bytes packed, out;
  encodeLzma(plain.data(), plain.size(), props, packed);
  EXPECT_LT(packed.size(), plain.size());
  std::string error;
  ASSERT_TRUE(decodeLzma(props, packed.data(), packed.size(), plain.size(), out, &error)) << error;
  EXPECT_EQ(out, plain);
  // Asking for more than the data holds stops at the data with an error.
  EXPECT_FALSE(decodeLzma(props, packed.data(), packed.size(), plain.size() + 100000, out, &error));
  EXPECT_GE(out.size(), plain.size());
  EXPECT_LT(out.size(), plain.size() + 100000);
}

}  // namespace
}  // namespace swf
