/*
 * Encodes swf::Shape and swf::MorphShape values into the bit layout of the shape tags.
 * writeShapeWithStyle writes the initial fill and line arrays. writeShapeRecords then streams
 * style-change and edge records, carrying fill and line index widths that a style change with new
 * styles replaces for the records after it. shapeVersion chooses RGB or RGBA colors, extended
 * style counts and the version-4 line style. writeMorphBody pairs start and end styles and patches
 * the offset to the end edges once the start edges are written.
 */
#include "tools/swfwriter/shape_encoder.h"

#include <algorithm>

namespace swfwriter {
namespace {

void writeColor(BitWriter& w, swf::Rgba c, int shapeVersion) {
  if (shapeVersion >= 3)
    w.rgba(c);
  else
    w.rgb(c);
}

void writeCount(BitWriter& w, size_t count, int shapeVersion) {
  // Counts of 255 or more use the escape byte 0xFF and a u16 count from version 2 on; otherwise
  // the count is capped at 255 in one byte.
  if (count >= 0xFF && shapeVersion >= 2) {
    w.u8(0xFF);
    w.u16(uint16_t(count));
    return;
  }
  w.u8(uint8_t(std::min<size_t>(count, 0xFF)));
}

void writeGradient(BitWriter& w, const swf::Gradient& g, bool focal, int shapeVersion) {
  w.ub(uint8_t(g.spread), 2);
  w.ub(uint8_t(g.interpolation), 2);
  // The 4-bit count holds at most 15 stops; extra stops are not written.
  w.ub(uint32_t(std::min<size_t>(g.stops.size(), 15)), 4);
  for (size_t i = 0; i < g.stops.size() && i < 15; ++i) {
    w.u8(g.stops[i].ratio);
    writeColor(w, g.stops[i].color, shapeVersion);
  }
  // Only focal gradients carry the 8.8 focal point after the stops.
  if (focal) w.fixed8(g.focal);
}

// Style-change records store the distance fields with the least bits that hold them.
int fieldBits(uint32_t count) { return BitWriter::unsignedBits(count); }

void writeStyleChange(BitWriter& w, const swf::ShapeRecord& r, int& fillBits, int& lineBits,
                      int shapeVersion) {
  // A leading 0 bit marks a non-edge record; the flags that follow run from new styles down to
  // move.
  w.ub(0, 1);
  w.ub(r.hasNewStyles, 1);
  w.ub(r.hasLine, 1);
  w.ub(r.hasFill1, 1);
  w.ub(r.hasFill0, 1);
  w.ub(r.hasMove, 1);
  if (r.hasMove) {
    int bits = std::max(BitWriter::signedBits(r.moveX), BitWriter::signedBits(r.moveY));
    w.ub(uint32_t(bits), 5);
    w.sb(r.moveX, bits);
    w.sb(r.moveY, bits);
  }
  // Indices use the widths in force before this record's own new style arrays.
  if (r.hasFill0) w.ub(r.fill0, fillBits);
  if (r.hasFill1) w.ub(r.fill1, fillBits);
  if (r.hasLine) w.ub(r.line, lineBits);
  if (!r.hasNewStyles) return;
  writeFillStyles(w, r.newFills, shapeVersion);
  writeLineStyles(w, r.newLines, shapeVersion);
  // New style arrays reset both widths, through the references, for every record after this one: 3
  // fills need 2 bits, and none needs 0.
  fillBits = fieldBits(uint32_t(r.newFills.size()));
  lineBits = fieldBits(uint32_t(r.newLines.size()));
  w.ub(uint32_t(fillBits), 4);
  w.ub(uint32_t(lineBits), 4);
}

void writeEdge(BitWriter& w, const swf::ShapeRecord& r) {
  w.ub(1, 1);
  if (r.type == swf::ShapeRecord::Type::Curved) {
    int bits = std::max({BitWriter::signedBits(r.dx), BitWriter::signedBits(r.dy),
                         BitWriter::signedBits(r.ax), BitWriter::signedBits(r.ay), 2});
    w.ub(0, 1);
    w.ub(uint32_t(bits - 2), 4);
    w.sb(r.dx, bits), w.sb(r.dy, bits), w.sb(r.ax, bits), w.sb(r.ay, bits);
    return;
  }
  int bits = std::max({BitWriter::signedBits(r.dx), BitWriter::signedBits(r.dy), 2});
  w.ub(1, 1);
  w.ub(uint32_t(bits - 2), 4);
  // Edges along an axis store one delta plus a vertical flag; a zero-length edge is written as
  // vertical with dy 0.
  bool general = r.dx != 0 && r.dy != 0;
  w.ub(general, 1);
  if (general) {
    w.sb(r.dx, bits);
    w.sb(r.dy, bits);
    return;
  }
  bool vertical = r.dx == 0;
  w.ub(vertical, 1);
  w.sb(vertical ? r.dy : r.dx, bits);
}

void writeMorphGradient(BitWriter& w, const swf::Gradient& start, const swf::Gradient& end) {
  // Pairs stops by position, up to the shorter list and at most 15; spread and interpolation come
  // from the start gradient.
  size_t n = std::min<size_t>({start.stops.size(), end.stops.size(), 15});
  w.ub(uint8_t(start.spread), 2);
  w.ub(uint8_t(start.interpolation), 2);
  w.ub(uint32_t(n), 4);
  for (size_t i = 0; i < n; ++i) {
    w.u8(start.stops[i].ratio);
    w.rgba(start.stops[i].color);
    w.u8(end.stops[i].ratio);
    w.rgba(end.stops[i].color);
  }
}

void writeMorphFill(BitWriter& w, const swf::FillStyle& s, const swf::FillStyle& e) {
  // The start style's kind decides the layout for both ends; the end style's kind is not written.
  w.u8(uint8_t(s.kind));
  if (s.kind == swf::FillKind::Solid) {
    w.rgba(s.color);
    w.rgba(e.color);
  } else if (s.isGradient()) {
    w.matrix(s.matrix);
    w.matrix(e.matrix);
    writeMorphGradient(w, s.gradient, e.gradient);
    if (s.kind == swf::FillKind::Focal) {
      w.fixed8(s.gradient.focal);
      w.fixed8(e.gradient.focal);
    }
  } else {
    w.u16(s.bitmapId);
    w.matrix(s.matrix);
    w.matrix(e.matrix);
  }
}

// Writes the 16 flag bits of a version-4 line style, including 5 reserved zero bits; the miter
// limit follows only for miter joins.
void writeLineFlags(BitWriter& w, const swf::LineStyle& l) {
  w.ub(uint8_t(l.startCap), 2);
  w.ub(uint8_t(l.join), 2);
  w.ub(l.hasFill, 1);
  w.ub(l.noHScale, 1);
  w.ub(l.noVScale, 1);
  w.ub(l.pixelHinting, 1);
  w.ub(0, 5);
  w.ub(l.noClose, 1);
  w.ub(uint8_t(l.endCap), 2);
  if (l.join == swf::JoinStyle::Miter) w.fixed8(l.miterLimit);
}

void writeMorphLine(BitWriter& w, const swf::LineStyle& s, const swf::LineStyle& e, int version) {
  w.u16(s.width);
  w.u16(e.width);
  // Version 1 morph lines carry only widths and colors; version 2 adds the flags and an optional
  // fill.
  if (version < 2) {
    w.rgba(s.color);
    w.rgba(e.color);
    return;
  }
  writeLineFlags(w, s);
  if (s.hasFill) {
    writeMorphFill(w, s.fill, e.fill);
    return;
  }
  w.rgba(s.color);
  w.rgba(e.color);
}

}  // namespace

void writeFillStyle(BitWriter& w, const swf::FillStyle& fill, int shapeVersion) {
  w.u8(uint8_t(fill.kind));
  if (fill.kind == swf::FillKind::Solid) {
    writeColor(w, fill.color, shapeVersion);
  } else if (fill.isGradient()) {
    w.matrix(fill.matrix);
    writeGradient(w, fill.gradient, fill.kind == swf::FillKind::Focal, shapeVersion);
  } else {
    w.u16(fill.bitmapId);
    w.matrix(fill.matrix);
  }
}

void writeLineStyle(BitWriter& w, const swf::LineStyle& line, int shapeVersion) {
  w.u16(line.width);
  // Before version 4 a line is width and color alone.
  if (shapeVersion < 4) {
    writeColor(w, line.color, shapeVersion);
    return;
  }
  writeLineFlags(w, line);
  if (line.hasFill)
    writeFillStyle(w, line.fill, shapeVersion);
  else
    w.rgba(line.color);
}

void writeFillStyles(BitWriter& w, const std::vector<swf::FillStyle>& fills, int shapeVersion) {
  writeCount(w, fills.size(), shapeVersion);
  for (const auto& f : fills) writeFillStyle(w, f, shapeVersion);
}

void writeLineStyles(BitWriter& w, const std::vector<swf::LineStyle>& lines, int shapeVersion) {
  writeCount(w, lines.size(), shapeVersion);
  for (const auto& l : lines) writeLineStyle(w, l, shapeVersion);
}

void writeShapeRecords(BitWriter& w, const std::vector<swf::ShapeRecord>& records, int fillBits,
                       int lineBits, int shapeVersion) {
  w.ub(uint32_t(fillBits), 4);
  w.ub(uint32_t(lineBits), 4);
  for (const auto& r : records) {
    if (r.type == swf::ShapeRecord::Type::StyleChange)
      writeStyleChange(w, r, fillBits, lineBits, shapeVersion);
    else
      writeEdge(w, r);
  }
  // Six zero bits read as a non-edge record with all five flags clear.
  w.ub(0, 6);  // end of shape
  w.align();
}

void writeShapeWithStyle(BitWriter& w, const swf::Shape& shape, int shapeVersion) {
  writeFillStyles(w, shape.fills, shapeVersion);
  writeLineStyles(w, shape.lines, shapeVersion);
  writeShapeRecords(w, shape.records, fieldBits(uint32_t(shape.fills.size())),
                    fieldBits(uint32_t(shape.lines.size())), shapeVersion);
}

void writeMorphBody(BitWriter& w, const swf::MorphShape& m) {
  w.rect(m.startBounds);
  w.rect(m.endBounds);
  if (m.version >= 2) {
    w.rect(m.startBounds);  // edge bounds: the same as the bounds here
    w.rect(m.endBounds);
    // A zero flags byte for version 2.
    w.u8(0);
  }
  // Placeholder for the offset to the end edges, patched once the start edges are written.
  size_t offsetAt = w.size();
  w.u32(0);
  size_t fillCount = std::min(m.startFills.size(), m.endFills.size());
  writeCount(w, fillCount, 2);
  for (size_t i = 0; i < fillCount; ++i) writeMorphFill(w, m.startFills[i], m.endFills[i]);
  size_t lineCount = std::min(m.startLines.size(), m.endLines.size());
  writeCount(w, lineCount, 2);
  for (size_t i = 0; i < lineCount; ++i) writeMorphLine(w, m.startLines[i], m.endLines[i], m.version);
  writeShapeRecords(w, m.startRecords, fieldBits(uint32_t(fillCount)), fieldBits(uint32_t(lineCount)), 3);
  // The offset counts from just after its own 4 bytes to the start of the end edges.
  w.patchU32(offsetAt, uint32_t(w.size() - offsetAt - 4));
  // End edges are written with zero index widths.
  writeShapeRecords(w, m.endRecords, 0, 0, 3);
}

}  // namespace swfwriter
