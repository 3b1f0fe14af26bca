// Bitmap characters to premultiplied pixels: lossless formats, JPEG variants, PNG, GIF.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include <stb_image_write.h>

#include "swf/format/bitmap_decode.h"
#include "swf/format/tests/byte_builder.h"

namespace swf {
namespace {

using test::Bytes;
using Kind = BitmapDef::Kind;

Bytes deflate(const Bytes& plain) {
  uLongf n = compressBound(uLong(plain.size()));
  Bytes out(n);
  compress2(out.data(), &n, plain.data(), uLong(plain.size()), 9);
  out.resize(n);
  return out;
}

void appendTo(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// An RGBA image of one colour, encoded by stb_image_write.
Bytes encodeImage(bool png, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  Bytes out;
  if (png) stbi_write_png_to_func(appendTo, &out, w, h, 4, px.data(), w * 4);
  else stbi_write_jpg_to_func(appendTo, &out, w, h, 4, px.data(), 100);
  return out;
}

BitmapDef lossless(Kind kind, uint8_t format, uint16_t w, uint16_t h, const Bytes& plain, uint16_t table = 0) {
  BitmapDef d;
  d.kind = kind;
  d.format = format;
  d.width = w;
  d.height = h;
  d.colorTableSize = table;
  d.data = deflate(plain);
  return d;
}

Bitmap decodeOk(const BitmapDef& def, const Bytes& tables = {}) {
  Bitmap bmp;
  std::string error;
  EXPECT_TRUE(decodeBitmap(def, tables, bmp, &error)) << error;
  return bmp;
}

void expectNear(uint32_t pixel, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = int(pixel >> shift & 0xff), b = int(want >> shift & 0xff);
    EXPECT_LE(std::abs(a - b), tolerance) << std::hex << pixel << " vs " << want;
  }
}

TEST(Bitmap, LosslessFormats) {
  struct Case {
    const char* name;
    BitmapDef def;
    std::vector<uint32_t> pixels;
    bool opaque;
  } cases[] = {
      // 3x2 colour-mapped RGB: rows padded to 4 bytes; index 5 lies outside the table.
      {"colour-mapped RGB",
       lossless(Kind::Lossless, 3, 3, 2, {255, 0, 0, 0, 0, 255, 0, 1, 1, 9, 1, 1, 5, 9}, 2),
       {0xffff0000, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff0000ff, 0xff000000}, true},
      // 2x1 15-bit RGB, big-endian words, row padded to 4 bytes.
      {"15-bit RGB", lossless(Kind::Lossless, 4, 2, 1, {0x7c, 0x00, 0x03, 0xff}), {0xffff0000, 0xff00ffff}, true},
      {"24-bit RGB", lossless(Kind::Lossless, 5, 2, 1, {0, 1, 2, 3, 0, 4, 5, 6}), {0xff010203, 0xff040506}, true},
      // Colour table entries and ARGB pixels are premultiplied in the file; too-large
      // channels are clamped to alpha.
      {"colour-mapped RGBA", lossless(Kind::Lossless2, 3, 2, 1, {40, 40, 40, 128, 200, 0, 0, 100, 0, 1, 0, 0}, 2),
       {0x80282828, 0x64640000}, false},
      {"ARGB", lossless(Kind::Lossless2, 5, 2, 1, {255, 1, 2, 3, 0, 0, 0, 0}), {0xff010203, 0x00000000}, false},
      {"ARGB clamped", lossless(Kind::Lossless2, 5, 1, 1, {16, 200, 8, 16}), {0x10100810}, false},
  };
  for (const Case& c : cases) {
    Bitmap bmp = decodeOk(c.def);
    EXPECT_EQ(bmp.pixels, c.pixels) << c.name;
    EXPECT_EQ(bmp.opaque, c.opaque) << c.name;
  }
}

TEST(Bitmap, BrokenOrOversizeLosslessIsRefused) {
  struct Case {
    const char* name;
    BitmapDef def;
    const char* error;
  } cases[] = {
      {"short data", lossless(Kind::Lossless, 5, 4, 4, {1, 2, 3}), "too short"},
      {"too wide", lossless(Kind::Lossless2, 5, 8192, 1, {}), "limit"},
      {"too many pixels", lossless(Kind::Lossless2, 5, 5000, 4000, {}), "limit"},
  };
  for (const Case& c : cases) {
    Bitmap bmp;
    std::string error;
    EXPECT_FALSE(decodeBitmap(c.def, {}, bmp, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(bmp.pixels.empty());
  }
}

BitmapDef encoded(Kind kind, const Bytes& data, const Bytes& alpha = {}) {
  BitmapDef d;
  d.kind = kind;
  d.data = data;
  d.alpha = alpha;
  return d;
}

TEST(Bitmap, JpegPngAndGif) {
  Bytes jpeg = encodeImage(false, 16, 8, 200, 100, 50);
  Bytes erroneous = jpeg;
  erroneous.insert(erroneous.begin(), {0xff, 0xd9, 0xff, 0xd8});
  Bytes png = encodeImage(true, 3, 2, 200, 100, 50, 128);
  // A 1x1 GIF89a with one red pixel.
  Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 0, 0, 0, 0, 0,
            ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'};
  struct Case {
    const char* name;
    BitmapDef def;
    int w, h;
    uint32_t pixel;
    int tolerance;
  } cases[] = {
      {"JPEG2", encoded(Kind::Jpeg2, jpeg), 16, 8, 0xffc86432, 3},
      {"JPEG2 with the erroneous header", encoded(Kind::Jpeg2, erroneous), 16, 8, 0xffc86432, 3},
      {"PNG in JPEG2", encoded(Kind::Jpeg2, png), 3, 2, 0x80643219, 1},
      {"PNG in JPEG3 ignores the alpha plane", encoded(Kind::Jpeg3, png, deflate(Bytes(6, 255))), 3, 2, 0x80643219, 1},
      {"GIF in JPEG2", encoded(Kind::Jpeg2, gif), 1, 1, 0xffff0000, 0},
      // JPEG3 colours are premultiplied in the file: clamped to alpha, not multiplied.
      {"JPEG3 alpha plane", encoded(Kind::Jpeg3, jpeg, deflate(Bytes(128, 64))), 16, 8, 0x40404032, 2},
      {"JPEG4 without alpha", encoded(Kind::Jpeg4, jpeg), 16, 8, 0xffc86432, 3},
  };
  for (const Case& c : cases) {
    Bitmap bmp = decodeOk(c.def);
    ASSERT_EQ(bmp.width, c.w) << c.name;
    ASSERT_EQ(bmp.height, c.h) << c.name;
    SCOPED_TRACE(c.name);
    expectNear(bmp.pixels.back(), c.pixel, c.tolerance);
    EXPECT_EQ(bmp.opaque, c.pixel >> 24 == 0xff);
  }
}

// Splits a JPEG stream into its tables (DQT, DHT) and the rest, as DefineBits stores it.
void splitJpeg(const Bytes& jpeg, Bytes& tables, Bytes& image) {
  tables = {0xff, 0xd8};
  image = {0xff, 0xd8};
  size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i + 1] != 0xda) {
    size_t len = size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
    Bytes& to = jpeg[i + 1] == 0xdb || jpeg[i + 1] == 0xc4 ? tables : image;
    to.insert(to.end(), jpeg.begin() + long(i), jpeg.begin() + long(i + 2 + len));
    i += 2 + len;
  }
  image.insert(image.end(), jpeg.begin() + long(i), jpeg.end());
  tables.insert(tables.end(), {0xff, 0xd9});
}

TEST(Bitmap, DefineBitsUsesTheSharedTables) {
  Bytes tables, image;
  splitJpeg(encodeImage(false, 8, 8, 10, 200, 90), tables, image);
  BitmapDef def = encoded(Kind::Jpeg, image);
  Bitmap bmp = decodeOk(def, tables);
  ASSERT_EQ(bmp.width, 8);
  expectNear(bmp.pixels[0], 0xff0ac85a, 3);
  // Old movies put the erroneous header in front of the tables too.
  Bytes oldTables = tables;
  oldTables.insert(oldTables.begin(), {0xff, 0xd9, 0xff, 0xd8});
  expectNear(decodeOk(def, oldTables).pixels[0], 0xff0ac85a, 3);
}

TEST(Bitmap, BrokenOrOversizeImagesAreRefused) {
  Bytes wide = encodeImage(true, 8192, 1, 0, 0, 0);
  // A DHT table claiming 17 x 16 codes, more than a table can hold, in front of a good JPEG.
  Bytes hugeTable{0xff, 0xd8, 0xff, 0xc4, 0x00, 0x13, 0x00};
  for (int i = 0; i < 16; ++i) hugeTable.push_back(17);
  Bytes good = encodeImage(false, 16, 8, 1, 2, 3);
  hugeTable.insert(hugeTable.end(), good.begin() + 2, good.end());
  // The same table hidden just past a segment whose length leaves one byte unaccounted:
  // a decoder reads on into it.
  Bytes hiddenTable{0xff, 0xd8, 0xff, 0xc4, 0x00, 0x14, 0x00};
  for (int i = 0; i < 16; ++i) hiddenTable.push_back(0);
  hiddenTable.push_back(0x01);
  for (int i = 0; i < 16; ++i) hiddenTable.push_back(17);
  hiddenTable.insert(hiddenTable.end(), good.begin() + 2, good.end());
  struct Case {
    const char* name;
    BitmapDef def;
  } cases[] = {
      {"too wide", encoded(Kind::Jpeg2, wide)},
      {"regression: oversized Huffman table", encoded(Kind::Jpeg2, hugeTable)},
      {"regression: oversized Huffman table past its segment", encoded(Kind::Jpeg2, hiddenTable)},
      {"not an image", encoded(Kind::Jpeg2, {1, 2, 3, 4})},
      {"empty", encoded(Kind::Jpeg3, {})},
  };
  for (const Case& c : cases) {
    Bitmap bmp;
    std::string error;
    EXPECT_FALSE(decodeBitmap(c.def, {}, bmp, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(bmp.pixels.empty()) << c.name;
  }
}

}  // namespace
}  // namespace swf
