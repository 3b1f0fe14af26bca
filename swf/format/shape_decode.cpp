// DefineShape 1-4, DefineMorphShape 1-2 and glyph shapes, decoded into shape.h's structs.
//
// Which variant of a record applies depends on the defining tag: colours are RGB in
// DefineShape and DefineShape2 and RGBA from DefineShape3 on, line styles are LINESTYLE2
// in DefineShape4 and DefineMorphShape2, and focal gradients exist only there. A
// ShapeVersion carries these choices through the record readers.
#include <algorithm>

#include "swf/format/records.h"
#include "swf/format/tag_codes.h"
#include "swf/format/tag_decoders.h"

namespace swf {

namespace {

struct StyleFormat {
  int shapeVersion = 1;  // 1-4; morph shapes read as 3 (RGBA) or 4 (LINESTYLE2)
  bool rgba() const { return shapeVersion >= 3; }
  bool lineStyle2() const { return shapeVersion >= 4; }
  bool extendedFillCount() const { return shapeVersion >= 2; }
};

Rgba readColor(Reader& r, StyleFormat f) { return f.rgba() ? readRgba(r) : readRgb(r); }

bool isGradient(uint8_t type) { return type == 0x10 || type == 0x12 || type == 0x13; }
bool isBitmap(uint8_t type) { return type >= 0x40 && type <= 0x43; }

void readGradient(Reader& r, StyleFormat f, bool focal, Gradient& g) {
  g.spread = SpreadMode(std::min<uint32_t>(r.ub(2), 2));  // 3 is reserved: treated as repeat
  g.interpolation = Interpolation(r.ub(2) & 1);
  uint32_t count = r.ub(4);
  g.stops.resize(count);
  for (GradientStop& s : g.stops) {
    s.ratio = r.u8();
    s.color = readColor(r, f);
  }
  if (focal) g.focal = std::clamp(r.fixed8(), -1.0f, 1.0f);
}

bool readFillStyle(Reader& r, StyleFormat f, FillStyle& fill) {
  uint8_t type = r.u8();
  if (type == 0x00) {
    fill.kind = FillKind::Solid;
    fill.color = readColor(r, f);
  } else if (isGradient(type)) {
    fill.kind = FillKind(type);
    fill.matrix = readMatrix(r);
    readGradient(r, f, type == 0x13, fill.gradient);
  } else if (isBitmap(type)) {
    fill.kind = FillKind(type);
    fill.bitmapId = r.u16();
    fill.matrix = readMatrix(r);
  } else {
    r.fail();
    return false;
  }
  return r.ok();
}

uint32_t readStyleCount(Reader& r, bool extended) {
  uint32_t count = r.u8();
  if (count == 0xff && extended) count = r.u16();
  return count;
}

// Reserves no more than the bytes left could hold, so a lying count costs nothing.
template <typename T>
void sizeFor(std::vector<T>& v, uint32_t count, const Reader& r) {
  v.reserve(std::min<size_t>(count, r.remaining()));
}

bool readFillStyles(Reader& r, StyleFormat f, std::vector<FillStyle>& fills) {
  uint32_t count = readStyleCount(r, f.extendedFillCount());
  sizeFor(fills, count, r);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    fills.emplace_back();
    if (!readFillStyle(r, f, fills.back())) return false;
  }
  return r.ok();
}

// The LINESTYLE2 flags and miter limit (everything between width and colour).
void readLineStyle2Flags(Reader& r, LineStyle& line) {
  line.startCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
  uint32_t join = r.ub(2);
  line.join = JoinStyle(std::min<uint32_t>(join, 2));
  line.hasFill = r.flag();
  line.noHScale = r.flag();
  line.noVScale = r.flag();
  line.pixelHinting = r.flag();
  r.ub(5);
  line.noClose = r.flag();
  line.endCap = CapStyle(std::min<uint32_t>(r.ub(2), 2));
  if (join == 2) line.miterLimit = r.u16() / 256.0f;
}

bool readLineStyle(Reader& r, StyleFormat f, LineStyle& line) {
  line.width = r.u16();
  if (!f.lineStyle2()) {
    line.color = readColor(r, f);
    return r.ok();
  }
  readLineStyle2Flags(r, line);
  if (!line.hasFill) {
    line.color = readRgba(r);
    return r.ok();
  }
  return readFillStyle(r, f, line.fill);
}

bool readLineStyles(Reader& r, StyleFormat f, std::vector<LineStyle>& lines) {
  uint32_t count = readStyleCount(r, true);
  sizeFor(lines, count, r);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    lines.emplace_back();
    if (!readLineStyle(r, f, lines.back())) return false;
  }
  return r.ok();
}

void readEdge(Reader& r, ShapeRecord& rec) {
  bool straight = r.flag();
  int bits = int(r.ub(4)) + 2;
  if (!straight) {
    rec.type = ShapeRecord::Type::Curved;
    rec.dx = r.sb(bits);
    rec.dy = r.sb(bits);
    rec.ax = r.sb(bits);
    rec.ay = r.sb(bits);
    return;
  }
  rec.type = ShapeRecord::Type::Straight;
  if (r.flag()) {  // general line
    rec.dx = r.sb(bits);
    rec.dy = r.sb(bits);
  } else if (r.flag()) {  // vertical
    rec.dy = r.sb(bits);
  } else {
    rec.dx = r.sb(bits);
  }
}

// Reads records up to the end record. `styles` is null where new styles are not allowed
// (glyphs, morph shapes).
bool readRecords(Reader& r, StyleFormat* styles, uint32_t fillBits, uint32_t lineBits,
                 std::vector<ShapeRecord>& records) {
  while (r.ok()) {
    if (records.size() >= kMaxShapeRecords) return false;
    ShapeRecord rec;
    if (r.flag()) {
      readEdge(r, rec);
      records.push_back(rec);
      continue;
    }
    uint32_t flags = r.ub(5);
    if (flags == 0) return r.ok();  // end of shape
    rec.type = ShapeRecord::Type::StyleChange;
    rec.hasNewStyles = flags & 0x10;
    rec.hasLine = flags & 0x08;
    rec.hasFill1 = flags & 0x04;
    rec.hasFill0 = flags & 0x02;
    rec.hasMove = flags & 0x01;
    if (rec.hasMove) {
      int bits = int(r.ub(5));
      rec.moveX = r.sb(bits);
      rec.moveY = r.sb(bits);
    }
    if (rec.hasFill0) rec.fill0 = r.ub(int(fillBits));
    if (rec.hasFill1) rec.fill1 = r.ub(int(fillBits));
    if (rec.hasLine) rec.line = r.ub(int(lineBits));
    if (rec.hasNewStyles) {
      if (!styles) return false;
      if (!readFillStyles(r, *styles, rec.newFills) || !readLineStyles(r, *styles, rec.newLines)) {
        return false;
      }
      fillBits = r.ub(4);
      lineBits = r.ub(4);
    }
    records.push_back(std::move(rec));
  }
  return false;
}

int shapeVersionOf(uint16_t code) {
  switch (code) {
    case kDefineShape2: return 2;
    case kDefineShape3: return 3;
    case kDefineShape4: return 4;
    default: return 1;
  }
}

// A morph fill style: start and end halves into two FillStyles.
bool readMorphFill(Reader& r, FillStyle& a, FillStyle& b) {
  uint8_t type = r.u8();
  a.kind = b.kind = FillKind(type);
  if (type == 0x00) {
    a.color = readRgba(r);
    b.color = readRgba(r);
  } else if (isGradient(type)) {
    a.matrix = readMatrix(r);
    b.matrix = readMatrix(r);
    // The count byte carries spread and interpolation in its high bits, as in GRADIENT.
    uint8_t head = r.u8();
    a.gradient.spread = b.gradient.spread = SpreadMode(std::min(head >> 6, 2));
    a.gradient.interpolation = b.gradient.interpolation = Interpolation((head >> 4) & 1);
    uint32_t count = head & 0x0f;
    a.gradient.stops.resize(count);
    b.gradient.stops.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      a.gradient.stops[i].ratio = r.u8();
      a.gradient.stops[i].color = readRgba(r);
      b.gradient.stops[i].ratio = r.u8();
      b.gradient.stops[i].color = readRgba(r);
    }
    if (type == 0x13) {
      a.gradient.focal = std::clamp(r.fixed8(), -1.0f, 1.0f);
      b.gradient.focal = std::clamp(r.fixed8(), -1.0f, 1.0f);
    }
  } else if (isBitmap(type)) {
    a.bitmapId = b.bitmapId = r.u16();
    a.matrix = readMatrix(r);
    b.matrix = readMatrix(r);
  } else {
    r.fail();
  }
  return r.ok();
}

bool readMorphFills(Reader& r, MorphShape& m) {
  uint32_t count = readStyleCount(r, true);
  sizeFor(m.startFills, count, r);
  sizeFor(m.endFills, count, r);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    m.startFills.emplace_back();
    m.endFills.emplace_back();
    if (!readMorphFill(r, m.startFills.back(), m.endFills.back())) return false;
  }
  return r.ok();
}

bool readMorphLine(Reader& r, bool style2, LineStyle& a, LineStyle& b) {
  a.width = r.u16();
  b.width = r.u16();
  if (!style2) {
    a.color = readRgba(r);
    b.color = readRgba(r);
    return r.ok();
  }
  readLineStyle2Flags(r, a);
  uint16_t width = b.width;
  b = a;
  b.width = width;
  if (!a.hasFill) {
    a.color = readRgba(r);
    b.color = readRgba(r);
    return r.ok();
  }
  return readMorphFill(r, a.fill, b.fill);
}

bool readMorphLines(Reader& r, bool style2, MorphShape& m) {
  uint32_t count = readStyleCount(r, true);
  sizeFor(m.startLines, count, r);
  sizeFor(m.endLines, count, r);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    m.startLines.emplace_back();
    m.endLines.emplace_back();
    if (!readMorphLine(r, style2, m.startLines.back(), m.endLines.back())) return false;
  }
  return r.ok();
}

bool readBareShape(Reader& r, std::vector<ShapeRecord>& records) {
  r.align();
  uint32_t fillBits = r.ub(4), lineBits = r.ub(4);
  return readRecords(r, nullptr, fillBits, lineBits, records);
}

void setError(std::string* error, const char* what) {
  if (error) *error = what;
}

}  // namespace

bool decodeShape(Reader& r, uint16_t code, Shape& out, std::string* error) {
  StyleFormat f{shapeVersionOf(code)};
  out.version = uint8_t(f.shapeVersion);
  out.bounds = readRect(r);
  out.edgeBounds = out.bounds;
  if (f.shapeVersion == 4) {
    out.edgeBounds = readRect(r);
    uint8_t flags = r.u8();
    out.usesNonScalingStrokes = flags & 0x02;
    out.usesScalingStrokes = flags & 0x01;
    out.usesFillWindingRule = flags & 0x04;
  }
  if (!readFillStyles(r, f, out.fills) || !readLineStyles(r, f, out.lines)) {
    setError(error, "bad fill or line style");
    return false;
  }
  uint32_t fillBits = r.ub(4), lineBits = r.ub(4);
  if (!readRecords(r, &f, fillBits, lineBits, out.records)) {
    setError(error, out.records.size() >= kMaxShapeRecords ? "more shape records than the limit"
                                                          : "bad or truncated shape records");
    return false;
  }
  return true;
}

bool decodeGlyphShape(Reader& r, Shape& out) { return readBareShape(r, out.records); }

bool decodeMorphShape(Reader& r, uint16_t code, MorphShape& out, std::string* error) {
  bool v2 = code == kDefineMorphShape2;
  out.version = v2 ? 2 : 1;
  out.startBounds = readRect(r);
  out.endBounds = readRect(r);
  if (v2) {
    readRect(r);  // start and end edge bounds: derivable, not kept
    readRect(r);
    r.u8();  // stroke scaling hints
  }
  uint32_t endOffset = r.u32();
  size_t endEdgesAt = r.pos() + endOffset;
  if (!readMorphFills(r, out) || !readMorphLines(r, v2, out)) {
    setError(error, "bad morph fill or line style");
    return false;
  }
  // The start edges end where the offset says the end edges begin; a zero or impossible
  // offset (written by some tools) means they simply follow.
  bool offsetUsable = endOffset != 0 && endEdgesAt >= r.pos() && endEdgesAt <= r.size();
  Reader start = offsetUsable ? r.sub(endEdgesAt - r.pos()) : r;
  if (!readBareShape(start, out.startRecords)) {
    setError(error, "bad morph start edges");
    return false;
  }
  Reader& end = offsetUsable ? r : start;
  if (!readBareShape(end, out.endRecords)) {
    setError(error, "bad morph end edges");
    return false;
  }
  return true;
}

}  // namespace swf
