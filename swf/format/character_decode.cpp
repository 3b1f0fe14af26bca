// Bitmap tags (kept encoded), fonts, static and edit text, and buttons.
#include <algorithm>

#include "swf/format/records.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tag_decoders.h"

namespace swf {

namespace {

void setError(std::string* error, const std::string& what) {
  if (error) *error = what;
}

// Font names are stored with a length and often a trailing null.
std::string readCountedName(Reader& r, uint8_t swfVersion) {
  uint8_t n = r.u8();
  const uint8_t* p = r.take(n);
  if (!p) return {};
  while (n > 0 && p[n - 1] == 0) --n;
  if (swfVersion >= 6) return std::string(reinterpret_cast<const char*>(p), n);
  return latin1ToUtf8(p, n);
}

// Glyph shapes sit between offsets measured from the start of the offset table. The
// offsets need not be in glyph order: each shape ends where the next shape in the table
// (or the table's end) begins.
bool readGlyphShapes(const Reader& table, const std::vector<uint32_t>& offsets, uint32_t end,
                     std::vector<Glyph>& glyphs) {
  glyphs.resize(offsets.size());
  std::vector<uint32_t> starts(offsets);
  starts.push_back(end);
  std::sort(starts.begin(), starts.end());
  size_t records = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    uint32_t from = offsets[i];
    auto next = std::upper_bound(starts.begin(), starts.end(), from);
    uint32_t to = next == starts.end() ? end : *next;
    if (from > end || to > table.size()) return false;
    Reader shape(table.data() + from, to - from);
    if (to > from && !decodeGlyphShape(shape, glyphs[i].shape)) return false;
    records += glyphs[i].shape.records.size();
    if (records > kMaxShapeRecords) return false;
  }
  return true;
}

bool decodeFont1(Reader& r, FontDef& out) {
  if (r.atEnd()) return true;  // a font without glyphs: the text uses a device font
  Reader table(r.data() + r.pos(), r.remaining());
  uint16_t first = table.u16();
  size_t count = first / 2;
  std::vector<uint32_t> offsets{first};
  for (size_t i = 1; i < count && table.ok(); ++i) offsets.push_back(table.u16());
  if (!table.ok()) return false;
  if (count == 0) offsets.clear();
  return readGlyphShapes(table, offsets, uint32_t(table.size()), out.glyphs);
}

void readFontLayout(Reader& r, FontDef& out) {
  out.ascent = r.s16();
  out.descent = r.s16();
  out.leading = r.s16();
  for (Glyph& g : out.glyphs) g.advance = r.u16();
  for (Glyph& g : out.glyphs) g.bounds = readRect(r);
  uint16_t kerningCount = r.u16();
  out.kerning.reserve(std::min<size_t>(kerningCount, r.remaining()));
  for (uint16_t i = 0; i < kerningCount && r.ok(); ++i) {
    KerningPair k;
    k.left = out.wideCodes ? r.u16() : r.u8();
    k.right = out.wideCodes ? r.u16() : r.u8();
    k.adjustment = r.s16();
    if (r.ok()) out.kerning.push_back(k);
  }
}

bool decodeFont2(Reader& r, uint16_t code, uint8_t swfVersion, FontDef& out) {
  uint8_t flags = r.u8();
  out.hasLayout = flags & 0x80;
  out.shiftJis = flags & 0x40;
  out.smallText = flags & 0x20;
  out.ansi = flags & 0x10;
  bool wideOffsets = flags & 0x08;
  out.wideCodes = flags & 0x04;  // DefineFont3 should set it, but files that do not have 8-bit codes
  out.italic = flags & 0x02;
  out.bold = flags & 0x01;
  out.languageCode = r.u8();
  out.name = readCountedName(r, swfVersion);
  uint16_t count = r.u16();
  Reader table(r.data() + r.pos(), r.remaining());
  std::vector<uint32_t> offsets;
  offsets.reserve(std::min<size_t>(count, r.remaining()));
  for (uint16_t i = 0; i < count && r.ok(); ++i) offsets.push_back(wideOffsets ? r.u32() : r.u16());
  if (count == 0) {
    // A device font: the code table offset and the layout may or may not be there.
    size_t offsetSize = wideOffsets ? 4 : 2;
    if (r.remaining() >= offsetSize + 8) r.skip(offsetSize);
    if (out.hasLayout && r.remaining() >= 8) readFontLayout(r, out);
    return r.ok();
  }
  uint32_t codeTableAt = wideOffsets ? r.u32() : r.u16();
  if (!r.ok()) return false;
  if (!readGlyphShapes(table, offsets, codeTableAt, out.glyphs)) return false;
  Reader rest = table;
  rest.skip(codeTableAt);
  for (Glyph& g : out.glyphs) g.code = out.wideCodes ? rest.u16() : rest.u8();
  out.hasInfo = true;
  if (out.hasLayout) readFontLayout(rest, out);
  return rest.ok();
}

bool readTextRecord(Reader& r, uint16_t code, int glyphBits, int advanceBits, TextRecord& rec) {
  uint8_t flags = r.u8();
  if (flags & 0x08) rec.fontId = r.u16();
  if (flags & 0x04) rec.color = code == kDefineText2 ? readRgba(r) : readRgb(r);
  if (flags & 0x01) rec.xOffset = r.s16();
  if (flags & 0x02) rec.yOffset = r.s16();
  if (flags & 0x08) rec.height = r.u16();
  uint8_t count = r.u8();
  rec.glyphs.resize(count);
  for (GlyphEntry& g : rec.glyphs) {
    g.index = r.ub(glyphBits);
    g.advance = r.sb(advanceBits);
  }
  r.align();
  return r.ok();
}

bool readButtonRecord(Reader& r, uint16_t code, uint8_t flags, ButtonRecord& rec) {
  rec.states = flags & 0x0f;
  rec.characterId = r.u16();
  rec.depth = r.u16();
  rec.matrix = readMatrix(r);
  if (code != kDefineButton2) return r.ok();
  rec.colorTransform = readColorTransform(r, true);
  if (flags & 0x10) rec.filters = readFilterList(r);
  if (flags & 0x20) rec.blendMode = r.u8();
  return r.ok();
}

bool readButtonActions(Reader& r, std::vector<ButtonAction>& out) {
  while (r.ok() && !r.atEnd()) {
    uint16_t size = r.u16();
    ButtonAction a;
    uint8_t lo = r.u8(), hi = r.u8();
    a.conditions = uint16_t(lo | (hi & 1) << 8);
    a.keyCode = hi >> 1;
    // The size counts from its own field to the next action; 0 marks the last one.
    a.actions = size == 0 ? r.rest() : size >= 4 ? r.bytes(size - 4u) : Bytes();
    if (size != 0 && size < 4) r.fail();
    if (r.ok()) out.push_back(std::move(a));
    if (size == 0) break;
  }
  return r.ok();
}

}  // namespace

bool decodeBitmapTag(Reader& r, uint16_t code, BitmapDef& out, std::string* error) {
  using Kind = BitmapDef::Kind;
  switch (code) {
    case kDefineBits: out.kind = Kind::Jpeg; break;
    case kDefineBitsJpeg2: out.kind = Kind::Jpeg2; break;
    case kDefineBitsJpeg3: out.kind = Kind::Jpeg3; break;
    case kDefineBitsJpeg4: out.kind = Kind::Jpeg4; break;
    case kDefineBitsLossless: out.kind = Kind::Lossless; break;
    default: out.kind = Kind::Lossless2; break;
  }
  if (out.kind == Kind::Jpeg3 || out.kind == Kind::Jpeg4) {
    uint32_t alphaAt = r.u32();
    if (out.kind == Kind::Jpeg4) out.deblocking = r.u16() / 256.0f;
    out.data = r.bytes(alphaAt);
    out.alpha = r.rest();
  } else if (out.kind == Kind::Lossless || out.kind == Kind::Lossless2) {
    out.format = r.u8();
    out.width = r.u16();
    out.height = r.u16();
    if (out.format == 3) out.colorTableSize = uint16_t(r.u8() + 1);
    out.data = r.rest();
    bool known = out.format == 3 || out.format == 5 || (out.format == 4 && out.kind == Kind::Lossless);
    if (!known) {
      setError(error, "unknown lossless bitmap format " + std::to_string(out.format));
      return false;
    }
    if (out.width > kMaxBitmapSide || out.height > kMaxBitmapSide ||
        uint32_t(out.width) * out.height > kMaxBitmapPixels) {
      setError(error, "bitmap of " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                          " pixels exceeds the limit");
      return false;
    }
  } else {
    out.data = r.rest();
  }
  if (!r.ok()) setError(error, "truncated bitmap");
  return r.ok();
}

bool decodeFont(Reader& r, uint16_t code, uint8_t swfVersion, FontDef& out) {
  out.version = code == kDefineFont ? 1 : code == kDefineFont2 ? 2 : 3;
  if (code == kDefineFont) return decodeFont1(r, out);
  return decodeFont2(r, code, swfVersion, out);
}

bool decodeFontInfo(Reader& r, uint16_t code, uint8_t swfVersion, FontDef& font) {
  font.name = readCountedName(r, swfVersion);
  uint8_t flags = r.u8();
  font.smallText = flags & 0x20;
  font.shiftJis = flags & 0x10;
  font.ansi = flags & 0x08;
  font.italic = flags & 0x04;
  font.bold = flags & 0x02;
  font.wideCodes = (flags & 0x01) || code == kDefineFontInfo2;
  if (code == kDefineFontInfo2) font.languageCode = r.u8();
  for (Glyph& g : font.glyphs) g.code = font.wideCodes ? r.u16() : r.u8();
  font.hasInfo = r.ok();
  return r.ok();
}

bool decodeFontAlignZones(Reader& r, FontDef& font) {
  font.csmTableHint = uint8_t(r.u8() >> 6);
  std::vector<AlignZone> zones;
  while (r.ok() && !r.atEnd() && zones.size() < font.glyphs.size()) {
    AlignZone z;
    uint8_t n = r.u8();
    for (uint8_t i = 0; i < n && r.ok(); ++i) {
      float coordinate = r.f16(), range = r.f16();
      z.zones.emplace_back(coordinate, range);
    }
    uint8_t masks = r.u8();
    z.maskY = masks & 0x02;
    z.maskX = masks & 0x01;
    zones.push_back(std::move(z));
  }
  if (!r.ok()) return false;
  font.alignZones = std::move(zones);
  return true;
}

bool decodeText(Reader& r, uint16_t code, TextDef& out) {
  out.version = code == kDefineText2 ? 2 : 1;
  out.bounds = readRect(r);
  out.matrix = readMatrix(r);
  int glyphBits = r.u8(), advanceBits = r.u8();
  if (glyphBits > 32 || advanceBits > 32) return false;
  size_t glyphs = 0;
  while (r.ok() && glyphs <= kMaxTextGlyphs) {
    // A zero byte ends the records; a record starts with its type bit set.
    Reader peek = r;
    if (peek.u8() == 0) return r.u8() == 0 && r.ok();
    TextRecord rec;
    if (!readTextRecord(r, code, glyphBits, advanceBits, rec)) return false;
    glyphs += rec.glyphs.size();
    out.records.push_back(std::move(rec));
  }
  return false;
}

bool decodeEditText(Reader& r, uint8_t swfVersion, EditTextDef& out) {
  out.bounds = readRect(r);
  uint8_t f1 = r.u8(), f2 = r.u8();
  out.wordWrap = f1 & 0x40;
  out.multiline = f1 & 0x20;
  out.password = f1 & 0x10;
  out.readOnly = f1 & 0x08;
  out.autoSize = f2 & 0x40;
  out.hasLayout = f2 & 0x20;
  out.noSelect = f2 & 0x10;
  out.border = f2 & 0x08;
  out.wasStatic = f2 & 0x04;
  out.html = f2 & 0x02;
  out.useOutlines = f2 & 0x01;
  if (f1 & 0x01) out.fontId = r.u16();
  if (f2 & 0x80) out.fontClass = r.string(swfVersion);
  if ((f1 & 0x01) || (f2 & 0x80)) out.fontHeight = r.u16();
  if (f1 & 0x04) out.textColor = readRgba(r);
  if (f1 & 0x02) out.maxLength = r.u16();
  if (out.hasLayout) {
    out.align = r.u8();
    out.leftMargin = r.u16();
    out.rightMargin = r.u16();
    out.indent = r.s16();
    out.leading = r.s16();
  }
  out.variableName = r.string(swfVersion);
  if (f1 & 0x80) out.initialText = r.string(swfVersion);
  return r.ok();
}

bool decodeButton(Reader& r, uint16_t code, ButtonDef& out) {
  out.version = code == kDefineButton2 ? 2 : 1;
  Reader actions;
  if (code == kDefineButton2) {
    out.trackAsMenu = r.u8() & 0x01;
    size_t offsetAt = r.pos();
    uint16_t actionOffset = r.u16();
    if (actionOffset != 0) {
      if (offsetAt + actionOffset > r.size() || actionOffset < 2) return false;
      Reader whole(r.data(), r.size());
      whole.skip(offsetAt + actionOffset);
      actions = whole;
    }
  }
  while (r.ok()) {
    uint8_t flags = r.u8();
    if (flags == 0) break;
    ButtonRecord rec;
    if (!readButtonRecord(r, code, flags, rec)) return false;
    out.records.push_back(std::move(rec));
  }
  if (!r.ok()) return false;
  if (code == kDefineButton) {
    ButtonAction a;
    a.conditions = 0x08;  // released inside: OverDownToOverUp
    a.actions = r.rest();
    out.actions.push_back(std::move(a));
    return true;
  }
  return readButtonActions(actions, out.actions);
}

}  // namespace swf
