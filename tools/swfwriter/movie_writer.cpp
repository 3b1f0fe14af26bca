/*
 * Encodes movie tags into a byte stream. Each typed helper builds its tag body in a scratch
 * BitWriter and passes it to rawTag, which prepends the header and appends to out_. rawTag also
 * keeps frames_ (ShowFrame tags written) and ended_ (whether the last tag is End). defineSprite
 * and MovieWriter::finish read these to fill in frame counts and decide whether to append End.
 * finish wraps the stream in the stage rect, frame rate and frame count, then adds signature and
 * length, optionally zlib-compressing everything after the first 8 bytes.
 */
#include "tools/swfwriter/movie_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/swfwriter/shape_encoder.h"

namespace swfwriter {

std::vector<uint8_t> zlibCompress(const uint8_t* data, size_t size) {
  // compressBound leaves room for the worst case; compress2 overwrites capacity with the real
  // size, which trims the result. Any zlib failure returns an empty vector.
  uLongf capacity = compressBound(uLong(size));
  std::vector<uint8_t> out(capacity);
  if (compress2(out.data(), &capacity, data, uLong(size), Z_BEST_COMPRESSION) != Z_OK) return {};
  out.resize(capacity);
  return out;
}

void TagStream::rawTagHeader(uint16_t code, uint32_t claimedLength) {
  BitWriter w;
  // Lengths of 63 and up take the long form: 0x3F in the low 6 bits, then a u32 length. Code 2
  // with length 10 gives the short header (2<<6)|10 = 0x8A, written 8A 00.
  bool isLong = claimedLength >= 0x3F;
  w.u16(uint16_t((code << 6) | (isLong ? 0x3F : claimedLength)));
  if (isLong) w.u32(claimedLength);
  rawBytes(w.data());
  ended_ = code == tag::End;
}

void TagStream::rawBytes(const std::vector<uint8_t>& bytes) {
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  ended_ = false;
}

void TagStream::rawTag(uint16_t code, const std::vector<uint8_t>& body, bool forceLongHeader) {
  BitWriter w;
  // forceLongHeader writes the 6-byte long form even when the length would fit the short one.
  bool isLong = forceLongHeader || body.size() >= 0x3F;
  w.u16(uint16_t((code << 6) | (isLong ? 0x3F : body.size())));
  if (isLong) w.u32(uint32_t(body.size()));
  w.bytes(body);
  out_.insert(out_.end(), w.data().begin(), w.data().end());
  ended_ = code == tag::End;
  if (code == tag::ShowFrame) ++frames_;
}

void TagStream::showFrame() { rawTag(tag::ShowFrame, {}); }

void TagStream::end() { rawTag(tag::End, {}); }

void TagStream::frameLabel(const std::string& name, bool anchor) {
  BitWriter w;
  w.cstring(name);
  // The anchor flag is one byte after the name's terminating zero.
  if (anchor) w.u8(1);
  rawTag(tag::FrameLabel, w.data());
}

void TagStream::setBackgroundColor(swf::Rgba c) {
  BitWriter w;
  w.rgb(c);
  rawTag(tag::SetBackgroundColor, w.data());
}

void TagStream::defineShape(uint16_t id, const swf::Shape& shape, int version) {
  // An explicit version must be 1-4, since it indexes codes below.
  if (version == 0) version = std::clamp<int>(shape.version, 1, 4);
  static const uint16_t codes[] = {tag::DefineShape, tag::DefineShape2, tag::DefineShape3, tag::DefineShape4};
  BitWriter w;
  w.u16(id);
  w.rect(shape.bounds);
  if (version >= 4) {
    w.rect(shape.edgeBounds);
    // Five reserved zero bits and the three flags fill one byte after the edge bounds.
    w.ub(0, 5);
    w.ub(shape.usesFillWindingRule, 1);
    w.ub(shape.usesNonScalingStrokes, 1);
    w.ub(shape.usesScalingStrokes, 1);
  }
  writeShapeWithStyle(w, shape, version);
  rawTag(codes[version - 1], w.data());
}

void TagStream::defineMorphShape(uint16_t id, const swf::MorphShape& morph) {
  BitWriter w;
  w.u16(id);
  writeMorphBody(w, morph);
  rawTag(morph.version >= 2 ? tag::DefineMorphShape2 : tag::DefineMorphShape, w.data());
}

namespace {

swf::Rgba premultiplied(swf::Rgba c) {
  // Rounds to nearest: v = 255, a = 128 gives (32640 + 127) / 255 = 128.
  auto mul = [&](uint8_t v) { return uint8_t((v * c.a + 127) / 255); };
  return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

// Pixel rows of each lossless format, before compression. Rows are padded to 4 bytes.
std::vector<uint8_t> losslessRows(int width, int height, const std::vector<swf::Rgba>& px, bool alpha,
                                  LosslessFormat format, std::vector<swf::Rgba>* palette) {
  BitWriter w;
  std::map<uint32_t, uint8_t> index;
  // Packs a color into one integer so equal RGBA values share a palette entry.
  auto key = [](swf::Rgba c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a; };
  for (int y = 0; y < height; ++y) {
    size_t rowStart = w.size();
    for (int x = 0; x < width; ++x) {
      swf::Rgba c = px[size_t(y) * size_t(width) + size_t(x)];
      if (!alpha) c.a = 255;
      if (alpha) c = premultiplied(c);
      if (format == LosslessFormat::Colormapped8) {
        auto it = index.find(key(c));
        // The first 256 distinct colors get entries in order of first use; any further new color
        // maps to index 0.
        if (it == index.end() && palette->size() < 256) {
          it = index.emplace(key(c), uint8_t(palette->size())).first;
          palette->push_back(c);
        }
        w.u8(it == index.end() ? 0 : it->second);
      } else if (format == LosslessFormat::Rgb15) {
        // 16 bits per pixel: a zero pad bit, then the top 5 bits of red, green and blue.
        w.ub(0, 1);
        w.ub(c.r >> 3, 5), w.ub(c.g >> 3, 5), w.ub(c.b >> 3, 5);
      } else {
        // Rgb24 stores 4 bytes per pixel, alpha (or 0xFF) first, so its rows never need padding.
        w.u8(alpha ? c.a : 0xFF);
        w.rgb(c);
      }
    }
    while ((w.size() - rowStart) % 4) w.u8(0);
  }
  return w.data();
}

}  // namespace

void TagStream::defineBitsLossless(uint16_t id, int width, int height, const std::vector<swf::Rgba>& pixels,
                                   bool alpha, LosslessFormat format) {
  std::vector<swf::Rgba> palette;
  std::vector<uint8_t> rows;
  // With fewer pixels than width*height, no rows are written and the palette stays empty.
  if (pixels.size() >= size_t(width) * size_t(height))
    rows = losslessRows(width, height, pixels, alpha, format, &palette);
  BitWriter data;
  if (format == LosslessFormat::Colormapped8) {
    // The color table precedes the rows inside the same compressed block: RGBA entries for
    // Lossless2, RGB for Lossless.
    for (auto c : palette) alpha ? data.rgba(c) : data.rgb(c);
  }
  data.bytes(rows);
  BitWriter w;
  w.u16(id);
  w.u8(uint8_t(format));
  w.u16(uint16_t(width));
  w.u16(uint16_t(height));
  // The table-size byte is the entry count minus 1; an empty palette also writes 0.
  if (format == LosslessFormat::Colormapped8) w.u8(uint8_t(palette.empty() ? 0 : palette.size() - 1));
  w.bytes(zlibCompress(data.data()));
  rawTag(alpha ? tag::DefineBitsLossless2 : tag::DefineBitsLossless, w.data());
}

void TagStream::jpegTables(const std::vector<uint8_t>& tables) { rawTag(tag::JpegTables, tables); }

void TagStream::defineBits(uint16_t id, const std::vector<uint8_t>& jpeg) {
  BitWriter w;
  w.u16(id);
  w.bytes(jpeg);
  rawTag(tag::DefineBits, w.data());
}

void TagStream::defineBitsJpeg2(uint16_t id, const std::vector<uint8_t>& image) {
  BitWriter w;
  w.u16(id);
  w.bytes(image);
  rawTag(tag::DefineBitsJpeg2, w.data());
}

void TagStream::defineBitsJpeg3(uint16_t id, const std::vector<uint8_t>& image,
                                const std::vector<uint8_t>& alpha) {
  BitWriter w;
  w.u16(id);
  // The u32 is the image's byte count, telling a reader where the compressed alpha begins.
  w.u32(uint32_t(image.size()));
  w.bytes(image);
  if (!alpha.empty()) w.bytes(zlibCompress(alpha));
  rawTag(tag::DefineBitsJpeg3, w.data());
}

void TagStream::defineBitsJpeg4(uint16_t id, const std::vector<uint8_t>& image,
                                const std::vector<uint8_t>& alpha, float deblock) {
  BitWriter w;
  w.u16(id);
  w.u32(uint32_t(image.size()));
  // The deblocking value sits between the image length and the image, as 8.8 fixed point.
  w.fixed8(deblock);
  w.bytes(image);
  if (!alpha.empty()) w.bytes(zlibCompress(alpha));
  rawTag(tag::DefineBitsJpeg4, w.data());
}

void TagStream::defineSprite(uint16_t id, const TagStream& sprite, std::optional<uint16_t> frameCount, bool endTag) {
  BitWriter w;
  w.u16(id);
  // Defaults to the sprite's own ShowFrame count.
  w.u16(frameCount.value_or(sprite.frames()));
  w.bytes(sprite.bytes());
  // Two zero bytes are an End tag header (code 0, length 0); they are skipped when the sprite
  // already ends with End.
  if (!sprite.ended_ && endTag) w.u16(0);  // End
  rawTag(tag::DefineSprite, w.data());
}

void TagStream::defineButton2(uint16_t id, const std::vector<ButtonPart>& parts,
                              const std::vector<ButtonActions>& actions, bool trackAsMenu) {
  BitWriter records;
  for (const ButtonPart& part : parts) {
    records.u8(part.states & 0x0F);
    records.u16(part.character);
    records.u16(part.depth);
    records.matrix(part.matrix);
    records.cxform(part.cxform, true);
  }
  records.u8(0);  // end of records
  const std::vector<uint8_t>& recordBytes = records.data();
  BitWriter w;
  w.u16(id);
  w.u8(trackAsMenu ? 1 : 0);
  // The offset from its own field to the first action, 0 without actions.
  w.u16(actions.empty() ? 0 : uint16_t(2 + recordBytes.size()));
  w.bytes(recordBytes);
  for (size_t i = 0; i < actions.size(); ++i) {
    const ButtonActions& a = actions[i];
    bool last = i + 1 == actions.size();
    // Each condition record's offset counts its own 4 header bytes plus its actions; the last one
    // writes 0.
    w.u16(last ? 0 : uint16_t(4 + a.actions.size()));
    w.u8(uint8_t(a.conditions & 0xFF));
    // Condition bit 8 goes in the low bit of this byte, below the 7-bit key code: conditions 0x100
    // with keyCode 0 give bytes 00 01.
    w.u8(uint8_t((a.keyCode << 1) | ((a.conditions >> 8) & 1)));
    w.bytes(a.actions);
  }
  rawTag(tag::DefineButton2, w.data());
}

namespace {

void writePlace2Fields(BitWriter& w, const Place& p, bool hasClassName) {
  w.u16(p.depth);
  // Fields follow the order of the flag bits; the class name comes right after the depth.
  if (hasClassName) w.cstring(*p.className);
  if (p.character) w.u16(*p.character);
  if (p.matrix) w.matrix(*p.matrix);
  if (p.cxform) w.cxform(*p.cxform, true);
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.cstring(*p.name);
  if (p.clipDepth) w.u16(*p.clipDepth);
}

}  // namespace

void TagStream::placeObject(const Place& p, int version) {
  BitWriter w;
  if (version <= 1) {
    // PlaceObject has no flags: a missing character writes id 0, a missing matrix writes the
    // identity, and the alpha-less color transform is appended only when set.
    w.u16(p.character.value_or(0));
    w.u16(p.depth);
    w.matrix(p.matrix.value_or(swf::Matrix{}));
    if (p.cxform) w.cxform(*p.cxform, false);
    rawTag(tag::PlaceObject, w.data());
    return;
  }
  // First flags byte, most significant bit first; each set bit marks a field that
  // writePlace2Fields writes.
  w.ub(0, 1);  // clip actions
  w.ub(p.clipDepth.has_value(), 1);
  w.ub(p.name.has_value(), 1);
  w.ub(p.ratio.has_value(), 1);
  w.ub(p.cxform.has_value(), 1);
  w.ub(p.matrix.has_value(), 1);
  w.ub(p.character.has_value(), 1);
  w.ub(p.move, 1);
  if (version == 2) {
    writePlace2Fields(w, p, false);
    rawTag(tag::PlaceObject2, w.data());
    return;
  }
  w.ub(0, 1);  // reserved
  w.ub(0, 1);  // opaque background
  w.ub(p.visible.has_value(), 1);
  w.ub(0, 1);  // has image
  w.ub(p.className.has_value(), 1);
  w.ub(p.cacheAsBitmap.has_value(), 1);
  w.ub(p.blendMode.has_value(), 1);
  w.ub(!p.rawFilters.empty(), 1);
  writePlace2Fields(w, p, p.className.has_value());
  // PlaceObject3 extras follow the common fields, in the order filters, blend mode, cacheAsBitmap,
  // visible.
  if (!p.rawFilters.empty()) w.bytes(p.rawFilters);
  if (p.blendMode) w.u8(*p.blendMode);
  if (p.cacheAsBitmap) w.u8(*p.cacheAsBitmap);
  if (p.visible) w.u8(*p.visible);
  rawTag(tag::PlaceObject3, w.data());
}

void TagStream::removeObject(uint16_t depth, uint16_t character) {
  BitWriter w;
  w.u16(character);
  w.u16(depth);
  rawTag(tag::RemoveObject, w.data());
}

void TagStream::removeObject2(uint16_t depth) {
  BitWriter w;
  w.u16(depth);
  rawTag(tag::RemoveObject2, w.data());
}

void TagStream::doAction(const std::vector<uint8_t>& actions) { rawTag(12, actions); }

void TagStream::doInitAction(uint16_t spriteId, const std::vector<uint8_t>& actions) {
  std::vector<uint8_t> body{uint8_t(spriteId), uint8_t(spriteId >> 8)};
  body.insert(body.end(), actions.begin(), actions.end());
  rawTag(59, body);
}

void TagStream::exportAssets(const std::vector<std::pair<uint16_t, std::string>>& assets) {
  // A u16 asset count, then for each asset its id and zero-terminated name; the count keeps only
  // its low 16 bits.
  std::vector<uint8_t> body{uint8_t(assets.size()), uint8_t(assets.size() >> 8)};
  for (const auto& [id, name] : assets) {
    body.push_back(uint8_t(id));
    body.push_back(uint8_t(id >> 8));
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
  }
  rawTag(56, body);
}

// Being const, finish adds End and the header to a copy, so repeated calls leave the stream
// unchanged.
std::vector<uint8_t> MovieWriter::finish(bool withEnd) const {
  BitWriter body;
  body.rect(header_.stage);
  body.fixed8(header_.frameRate);
  body.u16(header_.frameCount.value_or(frames_));
  body.bytes(out_);
  if (withEnd && !ended_) body.u16(0);
  const std::vector<uint8_t>& rest = body.data();

  BitWriter file;
  file.u8(header_.compressed ? 'C' : 'F');
  file.u8('W');
  file.u8('S');
  file.u8(header_.version);
  // The length counts the 8 header bytes plus the uncompressed rest, even when the rest is
  // compressed.
  file.u32(header_.fileLength.value_or(uint32_t(8 + rest.size())));
  file.bytes(header_.compressed ? zlibCompress(rest) : rest);
  return file.data();
}

}  // namespace swfwriter
