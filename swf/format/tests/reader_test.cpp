// The byte and bit reader and the basic records.
#include <gtest/gtest.h>

#include "swf/format/reader.h"
#include "swf/format/records.h"
#include "swf/format/tests/byte_builder.h"

namespace swf {
namespace {

using test::ByteBuilder;
using test::Bytes;

TEST(Reader, LittleEndianFieldsAndFixedPoint) {
  Bytes b = ByteBuilder().u8(0x12).u16(0xbeef).u32(0x01020304).u16(0x0180).u32(0xfffe8000).done();
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.u8(), 0x12);
  EXPECT_EQ(r.u16(), 0xbeef);
  EXPECT_EQ(r.u32(), 0x01020304u);
  EXPECT_FLOAT_EQ(r.fixed8(), 1.5f);
  EXPECT_FLOAT_EQ(r.fixed16(), -1.5f);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
}

TEST(Reader, BitFieldsRunAcrossBytesAndSignExtend) {
  // 101 | 11111 | 0000000 1 | 110 ...: ub(3)=5, sb(5)=-1, ub(8)=1, sb(3)=-2
  Bytes b = ByteBuilder().ub(5, 3).sb(-1, 5).ub(1, 8).sb(-2, 3).done();
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.ub(3), 5u);
  EXPECT_EQ(r.sb(5), -1);
  EXPECT_EQ(r.ub(8), 1u);
  EXPECT_EQ(r.sb(3), -2);
  EXPECT_EQ(r.sb(0), 0);
  EXPECT_TRUE(r.ok());
  // A byte read drops the partly read byte.
  Bytes c = ByteBuilder().ub(1, 1).align().u8(0x7f).done();
  Reader s(c.data(), c.size());
  s.ub(1);
  EXPECT_EQ(s.u8(), 0x7f);
}

TEST(Reader, ThirtyTwoBitFields) {
  Bytes b = ByteBuilder().ub(0xdeadbeef, 32).sb(-5, 32).done();
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.ub(32), 0xdeadbeefu);
  EXPECT_EQ(r.sb(32), -5);
}

TEST(Reader, ReadingPastTheEndFailsAndYieldsZero) {
  Bytes b{0xff};
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.u16(), 0);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // stays failed even though a byte is there
  Reader bits(b.data(), b.size());
  EXPECT_EQ(bits.ub(9), 0u);
  EXPECT_FALSE(bits.ok());
  Reader sub(b.data(), b.size());
  Reader inner = sub.sub(2);
  EXPECT_FALSE(sub.ok());
  EXPECT_FALSE(inner.ok());
  EXPECT_EQ(inner.u8(), 0);
  Reader take(b.data(), b.size());
  EXPECT_EQ(take.take(2), nullptr);
  EXPECT_TRUE(take.bytes(5).empty());
}

TEST(Reader, SubReaderCoversExactlyItsBytes) {
  Bytes b{1, 2, 3, 4};
  Reader r(b.data(), b.size());
  Reader inner = r.sub(2);
  EXPECT_EQ(r.u8(), 3);
  EXPECT_EQ(inner.u16(), 0x0201);
  EXPECT_EQ(inner.u8(), 0);
  EXPECT_FALSE(inner.ok());
  EXPECT_TRUE(r.ok());
}

TEST(Reader, EncodedU32) {
  struct Case {
    Bytes in;
    uint32_t value;
  } cases[] = {
      {{0x05}, 5},
      {{0x80, 0x01}, 128},
      {{0xff, 0xff, 0xff, 0xff, 0x0f}, 0xffffffffu},
      {{0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, 0xffffffffu},  // at most five bytes
  };
  for (const Case& c : cases) {
    Reader r(c.in.data(), c.in.size());
    EXPECT_EQ(r.encodedU32(), c.value);
  }
}

TEST(Reader, HalfFloats) {
  struct Case {
    uint16_t bits;
    float value;
  } cases[] = {{0x3c00, 1}, {0xc000, -2}, {0x3555, 0.333251953f}, {0x0001, 5.96046448e-8f}, {0x7bff, 65504}};
  for (const Case& c : cases) {
    Bytes b = ByteBuilder().u16(c.bits).done();
    Reader r(b.data(), b.size());
    EXPECT_FLOAT_EQ(r.f16(), c.value) << c.bits;
  }
}

TEST(Reader, StringsByVersion) {
  Bytes b = ByteBuilder().str("caf\xc3\xa9").str("caf\xe9").done();
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.string(6), "caf\xc3\xa9");   // UTF-8 as is
  EXPECT_EQ(r.string(5), "caf\xc3\xa9");   // Latin-1 converted
  Bytes unterminated{'a', 'b'};
  Reader u(unterminated.data(), unterminated.size());
  EXPECT_EQ(u.string(6), "");
  EXPECT_FALSE(u.ok());
}

// A string read from no data at all (an empty tag body) fails without scanning memory.
TEST(Reader, StringFromEmptyDataFails) {
  Reader empty(nullptr, 0);
  EXPECT_EQ(empty.string(10), "");
  EXPECT_FALSE(empty.ok());
}

TEST(Records, RectMatrixAndColorTransforms) {
  Bytes b = ByteBuilder()
                .rect(-20, 11000, 5, 8000)
                .matrix(2, 0.5f, -0.25f, 1.5f, -100, 300)
                .translate(7, -7)
                .done();
  Reader r(b.data(), b.size());
  Rect rect = readRect(r);
  EXPECT_EQ(rect.xmin, -20);
  EXPECT_EQ(rect.xmax, 11000);
  EXPECT_EQ(rect.ymin, 5);
  EXPECT_EQ(rect.ymax, 8000);
  Matrix m = readMatrix(r);
  EXPECT_FLOAT_EQ(m.a, 2);
  EXPECT_FLOAT_EQ(m.b, 0.5f);
  EXPECT_FLOAT_EQ(m.c, -0.25f);
  EXPECT_FLOAT_EQ(m.d, 1.5f);
  EXPECT_FLOAT_EQ(m.tx, -100);
  EXPECT_FLOAT_EQ(m.ty, 300);
  Matrix t = readMatrix(r);
  EXPECT_FLOAT_EQ(t.a, 1);
  EXPECT_FLOAT_EQ(t.tx, 7);
  EXPECT_FLOAT_EQ(t.ty, -7);
  EXPECT_TRUE(r.ok());

  // CXFORMWITHALPHA with both terms, 10 bits; CXFORM with add terms only.
  Bytes cx = ByteBuilder()
                 .ub(1, 1).ub(1, 1).ub(10, 4)
                 .sb(256, 10).sb(128, 10).sb(-256, 10).sb(64, 10)
                 .sb(10, 10).sb(-20, 10).sb(30, 10).sb(-40, 10)
                 .align()
                 .ub(1, 1).ub(0, 1).ub(6, 4).sb(-32, 6).sb(31, 6).sb(0, 6)
                 .done();
  Reader c(cx.data(), cx.size());
  ColorTransform a = readColorTransform(c, true);
  EXPECT_EQ(a.rMult, 256);
  EXPECT_EQ(a.gMult, 128);
  EXPECT_EQ(a.bMult, -256);
  EXPECT_EQ(a.aMult, 64);
  EXPECT_EQ(a.rAdd, 10);
  EXPECT_EQ(a.gAdd, -20);
  EXPECT_EQ(a.bAdd, 30);
  EXPECT_EQ(a.aAdd, -40);
  ColorTransform n = readColorTransform(c, false);
  EXPECT_EQ(n.rMult, 256);
  EXPECT_EQ(n.aMult, 256);
  EXPECT_EQ(n.rAdd, -32);
  EXPECT_EQ(n.gAdd, 31);
  EXPECT_EQ(n.aAdd, 0);
  EXPECT_TRUE(c.ok());
}

TEST(Records, Colours) {
  Bytes b{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  Reader r(b.data(), b.size());
  Rgba rgb = readRgb(r), rgba = readRgba(r), argb = readArgb(r);
  EXPECT_EQ(rgb, (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(rgba, (Rgba{4, 5, 6, 7}));
  EXPECT_EQ(argb, (Rgba{9, 10, 11, 8}));
  EXPECT_TRUE(r.ok());
}

TEST(Records, TruncatedRecordFailsWithoutReadingOutside) {
  Bytes b = ByteBuilder().rect(0, 100000, 0, 100000).done();
  b.pop_back();
  Reader r(b.data(), b.size());
  readRect(r);
  EXPECT_FALSE(r.ok());
}

}  // namespace
}  // namespace swf
