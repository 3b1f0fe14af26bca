#include "tools/swfwriter/text_tags.h"

#include <algorithm>

#include "tools/swfwriter/shape_encoder.h"

namespace swfwriter {

namespace {

std::vector<uint8_t> glyphBytes(const swf::Shape& shape) {
  BitWriter w;
  writeShapeRecords(w, shape.records, 1, 0, 1);
  return w.data();
}

int bitsFor(int32_t v) { return BitWriter::signedBits(v); }

}  // namespace

std::vector<uint8_t> fontBody(uint16_t id, const swf::FontDef& def) {
  std::vector<std::vector<uint8_t>> shapes;
  size_t shapeBytes = 0;
  for (const auto& g : def.glyphs) {
    shapes.push_back(glyphBytes(g.shape));
    shapeBytes += shapes.back().size();
  }
  size_t n = def.glyphs.size();
  bool wideOffsets = (n + 1) * 2 + shapeBytes > 0xFFFF;
  size_t entry = wideOffsets ? 4 : 2;
  BitWriter w;
  w.u16(id);
  uint8_t flags = 0x04;  // wide codes
  if (def.hasLayout) flags |= 0x80;
  if (def.smallText) flags |= 0x20;
  if (wideOffsets) flags |= 0x08;
  if (def.italic) flags |= 0x02;
  if (def.bold) flags |= 0x01;
  w.u8(flags);
  w.u8(def.languageCode);
  w.u8(uint8_t(def.name.size()));
  w.bytes(reinterpret_cast<const uint8_t*>(def.name.data()), def.name.size());
  w.u16(uint16_t(n));
  size_t at = (n + 1) * entry;
  auto offset = [&](size_t v) { wideOffsets ? w.u32(uint32_t(v)) : w.u16(uint16_t(v)); };
  for (const auto& s : shapes) {
    offset(at);
    at += s.size();
  }
  offset(at);  // the code table
  for (const auto& s : shapes) w.bytes(s);
  for (const auto& g : def.glyphs) w.u16(g.code);
  if (def.hasLayout) {
    w.i16(def.ascent);
    w.i16(def.descent);
    w.i16(def.leading);
    for (const auto& g : def.glyphs) w.u16(g.advance);
    for (const auto& g : def.glyphs) w.rect(g.bounds);
    w.u16(uint16_t(def.kerning.size()));
    for (const auto& k : def.kerning) {
      w.u16(k.left);
      w.u16(k.right);
      w.i16(k.adjustment);
    }
  }
  return w.data();
}

std::vector<uint8_t> textBody(uint16_t id, const swf::TextDef& def) {
  uint32_t maxIndex = 0;
  int32_t maxAdvance = 0;
  for (const auto& rec : def.records)
    for (const auto& g : rec.glyphs) {
      maxIndex = std::max(maxIndex, g.index);
      maxAdvance = std::max(maxAdvance, std::abs(g.advance));
    }
  int glyphBits = BitWriter::unsignedBits(maxIndex), advanceBits = bitsFor(maxAdvance);
  BitWriter w;
  w.u16(id);
  w.rect(def.bounds);
  w.matrix(def.matrix);
  w.u8(uint8_t(glyphBits));
  w.u8(uint8_t(advanceBits));
  for (const auto& rec : def.records) {
    uint8_t flags = 0x80;
    if (rec.fontId) flags |= 0x08;
    if (rec.color) flags |= 0x04;
    if (rec.yOffset) flags |= 0x02;
    if (rec.xOffset) flags |= 0x01;
    w.u8(flags);
    if (rec.fontId) w.u16(*rec.fontId);
    if (rec.color) def.version == 2 ? w.rgba(*rec.color) : w.rgb(*rec.color);
    if (rec.xOffset) w.i16(*rec.xOffset);
    if (rec.yOffset) w.i16(*rec.yOffset);
    if (rec.fontId) w.u16(rec.height);
    w.u8(uint8_t(rec.glyphs.size()));
    for (const auto& g : rec.glyphs) {
      w.ub(g.index, glyphBits);
      w.sb(g.advance, advanceBits);
    }
    w.align();
  }
  w.u8(0);
  return w.data();
}

std::vector<uint8_t> editTextBody(uint16_t id, const swf::EditTextDef& def) {
  BitWriter w;
  w.u16(id);
  w.rect(def.bounds);
  uint8_t f1 = 0, f2 = 0;
  if (def.initialText) f1 |= 0x80;
  if (def.wordWrap) f1 |= 0x40;
  if (def.multiline) f1 |= 0x20;
  if (def.password) f1 |= 0x10;
  if (def.readOnly) f1 |= 0x08;
  if (def.textColor) f1 |= 0x04;
  if (def.maxLength) f1 |= 0x02;
  if (def.fontId) f1 |= 0x01;
  if (def.fontClass) f2 |= 0x80;
  if (def.autoSize) f2 |= 0x40;
  if (def.hasLayout) f2 |= 0x20;
  if (def.noSelect) f2 |= 0x10;
  if (def.border) f2 |= 0x08;
  if (def.wasStatic) f2 |= 0x04;
  if (def.html) f2 |= 0x02;
  if (def.useOutlines) f2 |= 0x01;
  w.u8(f1);
  w.u8(f2);
  if (def.fontId) w.u16(*def.fontId);
  if (def.fontClass) w.cstring(*def.fontClass);
  if (def.fontId || def.fontClass) w.u16(def.fontHeight);
  if (def.textColor) w.rgba(*def.textColor);
  if (def.maxLength) w.u16(*def.maxLength);
  if (def.hasLayout) {
    w.u8(def.align);
    w.u16(def.leftMargin);
    w.u16(def.rightMargin);
    w.i16(def.indent);
    w.i16(def.leading);
  }
  w.cstring(def.variableName);
  if (def.initialText) w.cstring(*def.initialText);
  return w.data();
}

void defineFont(TagStream& s, uint16_t id, const swf::FontDef& def) {
  s.rawTag(def.version == 3 ? 75 : 48, fontBody(id, def));
}

void defineText(TagStream& s, uint16_t id, const swf::TextDef& def) {
  s.rawTag(def.version == 2 ? 33 : 11, textBody(id, def));
}

void defineEditText(TagStream& s, uint16_t id, const swf::EditTextDef& def) { s.rawTag(37, editTextBody(id, def)); }

swf::FontDef boxFont(const std::string& name, const std::u32string& codes, int advance) {
  const int32_t em = 20480;
  swf::FontDef f;
  f.version = 3;
  f.name = name;
  f.wideCodes = f.hasLayout = f.hasInfo = true;
  f.ascent = int16_t(em * 4 / 5);
  f.descent = int16_t(em / 5);
  for (char32_t c : codes) {
    swf::Glyph g;
    g.code = uint16_t(c);
    g.advance = uint16_t(advance);
    int32_t w = advance - em / 8, h = em * 3 / 4;
    g.bounds = {0, w, -h, 0};
    if (c != ' ') {
      swf::ShapeRecord start;
      start.type = swf::ShapeRecord::Type::StyleChange;
      start.hasMove = start.hasFill1 = true;
      start.fill1 = 1;
      start.moveX = 0;
      start.moveY = -h;
      g.shape.records.push_back(start);
      const int32_t steps[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
      for (const auto& step : steps) {
        swf::ShapeRecord e;
        e.dx = step[0];
        e.dy = step[1];
        g.shape.records.push_back(e);
      }
    }
    f.glyphs.push_back(std::move(g));
  }
  return f;
}

}  // namespace swfwriter
