// Bitmap characters to premultiplied 0xAARRGGBB pixels.
//
// JPEG, PNG and GIF go through stb_image. JPEG streams from movies are first rebuilt
// segment by segment: DefineBits data needs the movie's shared tables in front of it,
// and old movies carry a stray end/start marker pair (FF D9 FF D8) that decoders refuse.
// Lossless data is inflated into a buffer of exactly the size its header implies.
// Wherever a bitmap has alpha (DefineBitsLossless2, the alpha plane of DefineBitsJPEG3/4)
// the file's colours are already premultiplied: the decoder only clamps them to their
// alpha so that a bad file still yields valid pixels.
#include "swf/format/bitmap_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "swf/format/decompress.h"
#include "swf/format/reader.h"

namespace swf {

namespace {

using Kind = BitmapDef::Kind;

void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

bool withinLimits(long width, long height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         uint64_t(width) * uint64_t(height) <= kMaxBitmapPixels;
}

std::string sizeText(long w, long h) { return std::to_string(w) + "x" + std::to_string(h); }

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto mul = [a](uint8_t c) { return uint32_t((c * a + 127) / 255); };
  return uint32_t(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// Already premultiplied colour: clamp each channel to alpha.
uint32_t clampedArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(a) << 24 | uint32_t(std::min(r, a)) << 16 | uint32_t(std::min(g, a)) << 8 | std::min(b, a);
}

// Copies the marker segments of one JPEG stream into `out`, dropping SOI and EOI markers;
// from the first SOS on, everything is copied as is. False when the stream doesn't parse.
bool appendJpegSegments(const uint8_t* p, size_t n, Bytes& out) {
  size_t i = 0;
  while (i + 1 < n) {
    if (p[i] != 0xff) return false;
    uint8_t marker = p[i + 1];
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xd8 || marker == 0xd9) {
      i += 2;
      continue;
    }
    if (marker == 0xda) {
      out.insert(out.end(), p + i, p + n);
      return true;
    }
    if (i + 4 > n) return false;
    size_t length = size_t(p[i + 2]) << 8 | p[i + 3];
    if (length < 2 || i + 2 + length > n) return false;
    out.insert(out.end(), p + i, p + i + 2 + length);
    i += 2 + length;
  }
  return i == n;
}

// One clean JPEG stream from optional shared tables and the image data.
Bytes rebuildJpeg(const Bytes& tables, const uint8_t* data, size_t size) {
  Bytes out{0xff, 0xd8};
  bool ok = appendJpegSegments(tables.data(), tables.size(), out) && appendJpegSegments(data, size, out);
  if (!ok) {  // leave it to the decoder, as it was
    out = tables;
    out.insert(out.end(), data, data + size);
    return out;
  }
  if (out.size() < 2 || out[out.size() - 2] != 0xff || out.back() != 0xd9) {
    out.push_back(0xff);
    out.push_back(0xd9);
  }
  return out;
}

bool startsWith(const Bytes& data, const char* sig, size_t n) {
  return data.size() >= n && std::memcmp(data.data(), sig, n) == 0;
}

// Every DHT segment that a JPEG decoder could find (any FF C4 pair) holds Huffman tables
// of at most 256 codes each. stb_image trusts these counts and writes past its tables
// when they are larger, so such data never reaches it. The tables are walked as stb_image
// walks them: table after table while the segment's length is not used up, even past
// where the segment should end. Real JPEGs have a handful of DHT segments; data with
// hundreds of FF C4 pairs is refused rather than walked, which bounds the work.
bool huffmanTablesFit(const Bytes& jpeg) {
  int segments = 0;
  for (size_t i = 0; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xff || jpeg[i + 1] != 0xc4) continue;
    if (++segments > 256) return false;
    Reader r(jpeg.data() + i + 2, jpeg.size() - i - 2);
    long left = long(r.u8()) << 8;
    left = (left | r.u8()) - 2;
    while (left > 0 && !r.atEnd()) {
      r.u8();  // table class and id
      long codes = 0;
      for (int k = 0; k < 16; ++k) codes += r.u8();
      if (codes > 256) return false;
      r.skip(std::min(size_t(codes), r.remaining()));
      left -= 17 + codes;
    }
  }
  return true;
}

bool decodeImage(const Bytes& encoded, Bitmap& out, std::string* error) {
  bool jpeg = !encoded.empty() && encoded[0] == 0xff;  // fill bytes may precede SOI
  if (jpeg && !huffmanTablesFit(encoded)) {
    setError(error, "cannot decode image: corrupt JPEG Huffman table");
    return false;
  }
  int w = 0, h = 0, comp = 0;
  int len = int(std::min<size_t>(encoded.size(), 0x7fffffff));
  if (!stbi_info_from_memory(encoded.data(), len, &w, &h, &comp)) {
    setError(error, std::string("cannot decode image: ") + stbi_failure_reason());
    return false;
  }
  if (!withinLimits(w, h)) {
    setError(error, "image of " + sizeText(w, h) + " pixels exceeds the limit");
    return false;
  }
  uint8_t* rgba = stbi_load_from_memory(encoded.data(), len, &w, &h, &comp, 4);
  if (!rgba) {
    setError(error, std::string("cannot decode image: ") + stbi_failure_reason());
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = rgba + 4 * i;
    out.pixels[i] = premultiply(p[0], p[1], p[2], p[3]);
  }
  stbi_image_free(rgba);
  return true;
}

// JPEG3/4 alpha plane: one byte a pixel, zlib-compressed. The JPEG colours are already
// premultiplied by it (transparent parts are black in the JPEG), so they are only clamped
// to alpha, which also hides JPEG noise there. Missing alpha bytes stay opaque.
void applyAlpha(const Bytes& compressed, Bitmap& bmp) {
  Bytes alpha;
  inflateZlib(compressed.data(), compressed.size(), bmp.pixels.size(), alpha, nullptr);
  for (size_t i = 0; i < alpha.size(); ++i) {
    uint32_t p = bmp.pixels[i];
    bmp.pixels[i] = clampedArgb(alpha[i], uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  }
}

bool decodeEncoded(const BitmapDef& def, const Bytes& jpegTables, Bitmap& out, std::string* error) {
  bool png = startsWith(def.data, "\x89PNG\r\n\x1a\n", 8);
  bool gif = startsWith(def.data, "GIF8", 4);
  if (png || gif) return decodeImage(def.data, out, error);
  static const Bytes kNoTables;
  const Bytes& tables = def.kind == Kind::Jpeg ? jpegTables : kNoTables;
  if (!decodeImage(rebuildJpeg(tables, def.data.data(), def.data.size()), out, error)) return false;
  if ((def.kind == Kind::Jpeg3 || def.kind == Kind::Jpeg4) && !def.alpha.empty()) applyAlpha(def.alpha, out);
  return true;
}

size_t paddedRow(size_t bytes) { return (bytes + 3) & ~size_t(3); }

bool decodeLossless(const BitmapDef& def, Bitmap& out, std::string* error) {
  if (!withinLimits(def.width, def.height)) {
    setError(error, "bitmap of " + sizeText(def.width, def.height) + " pixels exceeds the limit");
    return false;
  }
  bool alpha = def.kind == Kind::Lossless2;
  size_t w = def.width, h = def.height;
  size_t entry = alpha ? 4 : 3;
  size_t table = def.format == 3 ? def.colorTableSize * entry : 0;
  size_t row = def.format == 3 ? paddedRow(w) : def.format == 4 ? paddedRow(2 * w) : 4 * w;
  size_t need = table + row * h;
  Bytes raw;
  std::string why;
  inflateZlib(def.data.data(), def.data.size(), need, raw, &why);
  if (raw.size() < need) {
    setError(error, "lossless bitmap data too short: " + std::to_string(raw.size()) + " of " +
                        std::to_string(need) + " bytes" + (why.empty() ? "" : " (" + why + ")"));
    return false;
  }
  out.width = int(w);
  out.height = int(h);
  out.pixels.resize(w * h);
  const uint8_t* px = raw.data() + table;
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* s = px + y * row;
    uint32_t* d = out.pixels.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      if (def.format == 3) {
        size_t index = s[x];
        if (index >= def.colorTableSize) {
          d[x] = alpha ? 0 : 0xff000000;
          continue;
        }
        const uint8_t* c = raw.data() + index * entry;
        d[x] = alpha ? clampedArgb(c[3], c[0], c[1], c[2]) : premultiply(c[0], c[1], c[2], 255);
      } else if (def.format == 4) {
        uint32_t v = uint32_t(s[2 * x]) << 8 | s[2 * x + 1];
        auto five = [](uint32_t c) { return uint8_t((c << 3) | (c >> 2)); };
        d[x] = premultiply(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31), 255);
      } else {
        const uint8_t* c = s + 4 * x;
        d[x] = alpha ? clampedArgb(c[0], c[1], c[2], c[3]) : premultiply(c[1], c[2], c[3], 255);
      }
    }
  }
  return true;
}

}  // namespace

bool decodeBitmap(const BitmapDef& def, const Bytes& jpegTables, Bitmap& out, std::string* error) {
  out = Bitmap();
  bool lossless = def.kind == Kind::Lossless || def.kind == Kind::Lossless2;
  bool ok = lossless ? decodeLossless(def, out, error) : decodeEncoded(def, jpegTables, out, error);
  if (!ok) {
    out = Bitmap();
    return false;
  }
  out.opaque = std::all_of(out.pixels.begin(), out.pixels.end(), [](uint32_t p) { return p >> 24 == 0xff; });
  return true;
}

}  // namespace swf
