// DefineShape 1-4 and DefineMorphShape 1-2 bodies (after the character id).
#include <gtest/gtest.h>

#include "swf/format/tag_codes.h"
#include "swf/format/tag_decoders.h"
#include "swf/format/tests/byte_builder.h"

namespace swf {
namespace {

using test::ByteBuilder;
using test::Bytes;
using Type = ShapeRecord::Type;

// Shape records shared by several cases: move to (100, -50) with fill1=1 and line=1,
// a horizontal, a vertical and a general line, a curve, then the end record.
void writeEdges(ByteBuilder& b, int fillBits, int lineBits) {
  // The leading 0 bit makes this a non-edge record, and flag value 0x0d sets the move, fill1 and
  // line flags that the next two lines fill in, in that order.
  b.ub(0, 1).ub(0x0d, 5);  // style change: line, fill1, move
  // The 5-bit count of 8 gives each move coordinate 8 signed bits (-128..127), which holds both
  // 100 and -50.
  b.ub(8, 5).sb(100, 8).sb(-50, 8);
  // fillBits and lineBits must equal the bit counts the caller wrote before the records, or every
  // later field is read out of step.
  b.ub(1, fillBits).ub(1, lineBits);
  // Edge bit 1 and straight bit 1, then a count of 8 meaning 8+2 = 10 bits per delta; general 0
  // and vertical 0 select a horizontal line, so only dx (200, within -512..511) follows and dy
  // decodes as 0.
  b.ub(1, 1).ub(1, 1).ub(8, 4).ub(0, 1).ub(0, 1).sb(200, 10);   // horizontal, 10 bits
  // Same as the horizontal line, but the vertical bit is 1, so the single 10-bit value becomes dy
  // and dx decodes as 0.
  b.ub(1, 1).ub(1, 1).ub(8, 4).ub(0, 1).ub(1, 1).sb(-120, 10);  // vertical
  // A count of 2 gives 2+2 = 4 bits per delta; with the general bit set both deltas follow, and 7
  // is the largest value a 4-bit signed field holds.
  b.ub(1, 1).ub(1, 1).ub(2, 4).ub(1, 1).sb(-3, 4).sb(7, 4);    // general, 4 bits
  // Straight bit 0 marks a curve; a count of 4 gives 6-bit fields (-32..31), and checkEdges
  // expects the four values in dx, dy, ax, ay order.
  b.ub(1, 1).ub(0, 1).ub(4, 4).sb(10, 6).sb(-11, 6).sb(12, 6).sb(-13, 6);  // curve
  // A non-edge record with all five flags clear ends the records; checkEdges expects five records,
  // so the end record is not kept.
  b.ub(0, 1).ub(0, 5);
}

// Used for both plain and morph shapes, so it checks only the fields that writeEdges sets.
void checkEdges(const std::vector<ShapeRecord>& recs) {
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0].type, Type::StyleChange);
  EXPECT_TRUE(recs[0].hasMove);
  EXPECT_EQ(recs[0].moveX, 100);
  EXPECT_EQ(recs[0].moveY, -50);
  EXPECT_TRUE(recs[0].hasFill1);
  EXPECT_FALSE(recs[0].hasFill0);
  EXPECT_EQ(recs[0].fill1, 1u);
  EXPECT_EQ(recs[0].line, 1u);
  EXPECT_EQ(recs[1].type, Type::Straight);
  EXPECT_EQ(recs[1].dx, 200);
  EXPECT_EQ(recs[1].dy, 0);
  EXPECT_EQ(recs[2].dx, 0);
  EXPECT_EQ(recs[2].dy, -120);
  EXPECT_EQ(recs[3].dx, -3);
  EXPECT_EQ(recs[3].dy, 7);
  EXPECT_EQ(recs[4].type, Type::Curved);
  EXPECT_EQ(recs[4].dx, 10);
  EXPECT_EQ(recs[4].dy, -11);
  EXPECT_EQ(recs[4].ax, 12);
  EXPECT_EQ(recs[4].ay, -13);
}

// Version 1 shape: RGB colours, a one-byte style count, and no separate edge bounds.
TEST(Shape, DefineShapeWithRgbColours) {
  ByteBuilder b;
  // Only one rectangle is written, yet the test expects edgeBounds.ymin to be -100, so a version 1
  // shape reports its bounds as its edge bounds too.
  b.rect(0, 400, -100, 100);
  // Fill type 0 is solid; with only three colour bytes, the test expects alpha to come out as 255.
  b.u8(1).u8(0x00).u8(10).u8(20).u8(30);                 // one solid fill, RGB
  // A width of 40 twips is 2 pixels at 20 twips per pixel; this line also has no alpha byte.
  b.u8(1).u16(40).u8(1).u8(2).u8(3);                      // one line, 2 px, RGB
  // One bit is enough for the style index 1, which is why writeEdges is called with 1, 1.
  b.ub(1, 4).ub(1, 4);
  writeEdges(b, 1, 1);
  Bytes body = b.done();
  Reader r(body.data(), body.size());
  Shape s;
  // A null error pointer is passed, so success is checked only through the return value.
  ASSERT_TRUE(decodeShape(r, kDefineShape, s, nullptr));
  EXPECT_EQ(s.version, 1);
  EXPECT_EQ(s.bounds.xmax, 400);
  EXPECT_EQ(s.edgeBounds.ymin, -100);
  ASSERT_EQ(s.fills.size(), 1u);
  EXPECT_EQ(s.fills[0].color, (Rgba{10, 20, 30, 255}));
  ASSERT_EQ(s.lines.size(), 1u);
  EXPECT_EQ(s.lines[0].width, 40);
  EXPECT_EQ(s.lines[0].color, (Rgba{1, 2, 3, 255}));
  // A version 1 line has no join field; Round is what the decoder reports.
  EXPECT_EQ(s.lines[0].join, JoinStyle::Round);
  checkEdges(s.records);
}

TEST(Shape, DefineShape3GradientsBitmapsAndNewStyles) {
  ByteBuilder b;
  b.rect(0, 10, 0, 10);
  // In DefineShape3, solid fills and line colours carry an alpha byte.
  b.u8(3);
  b.u8(0x00).u8(1).u8(2).u8(3).u8(128);                   // solid RGBA
  b.u8(0x10).matrix(0.5f, 0, 0, 0.5f, 10, 20);            // linear gradient
  // Spread and interpolation take 2 bits each and the stop count takes 4, so these three fields
  // fill one byte.
  b.ub(1, 2).ub(1, 2).ub(2, 4);                            // reflect, linear RGB, 2 stops
  // Each stop is a ratio byte followed by RGBA: stop 0 is ratio 0 in opaque black, stop 1 is ratio
  // 255 in opaque red.
  b.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255).u8(255).u8(0).u8(0).u8(255);
  b.u8(0x42).u16(7).translate(-5, 5);                      // hard repeating bitmap
  b.u8(0);                                                  // no lines
  // Two fill bits are needed because fill0 below is 3; zero line bits because there are no lines.
  b.ub(2, 4).ub(0, 4);
  // Style change with new styles: one solid fill, one line; then new bit counts 1/1.
  b.ub(0, 1).ub(0x12, 5).ub(3, 2);                         // new styles, fill0=3
  b.u8(1).u8(0x00).u8(9).u8(9).u8(9).u8(9);
  // The new line list uses the same layout as the main one: width 20, then an RGBA colour.
  b.u8(1).u16(20).u8(4).u8(5).u8(6).u8(7);
  // These new counts replace 2/0 for every later record, and later indices point into the new
  // lists.
  b.ub(1, 4).ub(1, 4);
  // Flags 0x0a set line and fill0, each read with the new 1-bit width.
  b.ub(0, 1).ub(0x0a, 5).ub(1, 1).ub(1, 1);                // line=1 fill0=1 with 1-bit fields
  b.ub(0, 1).ub(0, 5);
  Bytes body = b.done();
  Reader r(body.data(), body.size());
  Shape s;
  ASSERT_TRUE(decodeShape(r, kDefineShape3, s, nullptr));
  ASSERT_EQ(s.fills.size(), 3u);
  EXPECT_EQ(s.fills[0].color, (Rgba{1, 2, 3, 128}));
  EXPECT_EQ(s.fills[1].kind, FillKind::Linear);
  EXPECT_FLOAT_EQ(s.fills[1].matrix.a, 0.5f);
  EXPECT_FLOAT_EQ(s.fills[1].matrix.ty, 20);
  EXPECT_EQ(s.fills[1].gradient.spread, SpreadMode::Reflect);
  EXPECT_EQ(s.fills[1].gradient.interpolation, Interpolation::LinearRgb);
  ASSERT_EQ(s.fills[1].gradient.stops.size(), 2u);
  EXPECT_EQ(s.fills[1].gradient.stops[1].ratio, 255);
  EXPECT_EQ(s.fills[1].gradient.stops[1].color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(s.fills[2].kind, FillKind::RepeatingBitmapHard);
  EXPECT_EQ(s.fills[2].bitmapId, 7);
  EXPECT_FLOAT_EQ(s.fills[2].matrix.tx, -5);
  // Two records: the style change that carries the new styles, and the one that uses them; the end
  // record is not stored.
  ASSERT_EQ(s.records.size(), 2u);
  EXPECT_TRUE(s.records[0].hasNewStyles);
  EXPECT_EQ(s.records[0].fill0, 3u);
  ASSERT_EQ(s.records[0].newFills.size(), 1u);
  EXPECT_EQ(s.records[0].newFills[0].color, (Rgba{9, 9, 9, 9}));
  ASSERT_EQ(s.records[0].newLines.size(), 1u);
  EXPECT_EQ(s.records[0].newLines[0].color, (Rgba{4, 5, 6, 7}));
  EXPECT_EQ(s.records[1].line, 1u);
  EXPECT_EQ(s.records[1].fill0, 1u);
}

TEST(Shape, DefineShape2ExtendedFillCount) {
  ByteBuilder b;
  b.rect(0, 10, 0, 10);
  // A count byte of 0xff is an escape: the real count follows as a u16, here 300, which one byte
  // cannot hold.
  b.u8(0xff).u16(300);
  // DefineShape2 solids are RGB, so each fill is four bytes; the red byte cycles through i modulo
  // 256.
  for (int i = 0; i < 300; ++i) b.u8(0).u8(uint8_t(i)).u8(0).u8(0);
  // No lines, then 9 fill bits because 300 needs 9 bits (up to 511), 0 line bits, and the end
  // record straight away.
  b.u8(0).ub(9, 4).ub(0, 4).ub(0, 1).ub(0, 5);
  Bytes body = b.done();
  Reader r(body.data(), body.size());
  Shape s;
  ASSERT_TRUE(decodeShape(r, kDefineShape2, s, nullptr));
  ASSERT_EQ(s.fills.size(), 300u);
  // For the last fill, 299 & 0xff is 43.
  EXPECT_EQ(s.fills[299].color.r, 299 & 0xff);
}

TEST(Shape, DefineShape4LineStyle2AndFocalGradient) {
  ByteBuilder b;
  // DefineShape4 adds edge bounds (1..9) and a flag byte after the bounds.
  b.rect(0, 10, 0, 10).rect(1, 9, 1, 9).u8(0x05);  // non-zero winding, scaling strokes
  b.u8(1).u8(0x13).translate(0, 0);                // focal gradient fill
  // Spread 2 (Repeat), interpolation 0 and one stop (ratio 0, RGBA 1,2,3,4). The focal point is
  // 8.8 fixed point, so -128 / 256 = -0.5.
  b.ub(2, 2).ub(0, 2).ub(1, 4).u8(0).u8(1).u8(2).u8(3).u8(4).u16(uint16_t(int16_t(-128)));
  b.u8(2);
  // Line 1: square start cap, miter join (limit 2.5), no-H-scale, no-close, none end cap.
  b.u16(60).ub(2, 2).ub(2, 2).ub(0, 1).ub(1, 1).ub(0, 1).ub(1, 1).ub(0, 5).ub(1, 1).ub(1, 2);
  // The miter limit appears only because the join is miter: 0x0280 is 640 / 256 = 2.5. A colour
  // follows because hasFill is 0.
  b.u16(0x0280).u8(10).u8(20).u8(30).u8(40);
  // Line 2: bevel join, fill-styled with a solid fill.
  b.u16(20).ub(0, 2).ub(1, 2).ub(1, 1).ub(0, 9).ub(0, 2);
  b.u8(0x00).u8(5).u8(6).u8(7).u8(8);
  // Two line bits are needed because there are two lines, and writeEdges is called to match.
  b.ub(1, 4).ub(2, 4);
  writeEdges(b, 1, 2);
  Bytes body = b.done();
  Reader r(body.data(), body.size());
  Shape s;
  ASSERT_TRUE(decodeShape(r, kDefineShape4, s, nullptr));
  EXPECT_EQ(s.version, 4);
  EXPECT_EQ(s.edgeBounds.xmin, 1);
  EXPECT_TRUE(s.usesScalingStrokes);
  EXPECT_TRUE(s.usesFillWindingRule);
  EXPECT_FALSE(s.usesNonScalingStrokes);
  ASSERT_EQ(s.fills.size(), 1u);
  EXPECT_EQ(s.fills[0].kind, FillKind::Focal);
  EXPECT_EQ(s.fills[0].gradient.spread, SpreadMode::Repeat);
  EXPECT_FLOAT_EQ(s.fills[0].gradient.focal, -0.5f);
  ASSERT_EQ(s.lines.size(), 2u);
  const LineStyle& l = s.lines[0];
  EXPECT_EQ(l.width, 60);
  EXPECT_EQ(l.startCap, CapStyle::Square);
  EXPECT_EQ(l.endCap, CapStyle::None);
  EXPECT_EQ(l.join, JoinStyle::Miter);
  EXPECT_FLOAT_EQ(l.miterLimit, 2.5f);
  EXPECT_TRUE(l.noHScale);
  EXPECT_FALSE(l.noVScale);
  EXPECT_TRUE(l.pixelHinting);
  EXPECT_TRUE(l.noClose);
  EXPECT_EQ(l.color, (Rgba{10, 20, 30, 40}));
  EXPECT_EQ(s.lines[1].join, JoinStyle::Bevel);
  EXPECT_TRUE(s.lines[1].hasFill);
  EXPECT_EQ(s.lines[1].fill.color, (Rgba{5, 6, 7, 8}));
  checkEdges(s.records);
}

TEST(Shape, BrokenShapesAreRefused) {
  struct Case {
    const char* name;
    Bytes body;
  };
  ByteBuilder badFill;
  // 0x33 is not a fill type the decoder accepts, so decoding fails while the first fill is being
  // read.
  badFill.rect(0, 1, 0, 1).u8(1).u8(0x33);
  ByteBuilder noEnd;
  // No styles and 0/0 bits, then a straight edge header whose 2-bit delta and the end record are
  // missing, so the records run out of data.
  noEnd.rect(0, 1, 0, 1).u8(0).u8(0).ub(0, 4).ub(0, 4).ub(1, 1).ub(1, 1).ub(0, 4).ub(0, 1).ub(0, 1);
  ByteBuilder lyingCount;
  // The escaped count claims 65535 fills, but only one byte remains.
  lyingCount.rect(0, 1, 0, 1).u8(0xff).u16(65535).u8(0);
  Case cases[] = {{"unknown fill type", badFill.done()},
                  {"records without an end", noEnd.done()},
                  {"fill count beyond the data", lyingCount.done()}};
  for (const Case& c : cases) {
    Reader r(c.body.data(), c.body.size());
    Shape s;
    std::string error;
    // All three bodies are decoded as DefineShape3; each must fail and leave a message in error.
    EXPECT_FALSE(decodeShape(r, kDefineShape3, s, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

// Morph shape bodies: bounds, offset, styles, start and end edges.
Bytes morphBody(bool v2, bool useOffset) {
  ByteBuilder styles;
  // Every morph fill holds its start and end values side by side, so two fills cover both shapes.
  styles.u8(2);
  // A solid morph fill is the type byte, then the start RGBA and the end RGBA.
  styles.u8(0x00).u8(255).u8(0).u8(0).u8(255).u8(0).u8(0).u8(255).u8(128);  // red -> blue
  // Type 0x12 is radial, tested as FillKind::Radial; the start matrix is identity and the end
  // matrix moves by (100, 100).
  styles.u8(0x12).translate(0, 0).translate(100, 100);
  styles.u8(0x42);  // reflect spread in the count byte, 2 stops
  // Each stop is written as start ratio, start RGBA, end ratio, end RGBA; this is stop 0 (ratio 0
  // becoming 10).
  styles.u8(0).u8(1).u8(1).u8(1).u8(1).u8(10).u8(2).u8(2).u8(2).u8(2);
  // Stop 1: ratio 255 becoming 245, colour 3,3,3,3 becoming 4,4,4,4.
  styles.u8(255).u8(3).u8(3).u8(3).u8(3).u8(245).u8(4).u8(4).u8(4).u8(4);
  styles.u8(1);
  if (!v2) {
    // A version 1 morph line is start width 20, end width 80, then start RGBA (opaque black) and
    // end RGBA (opaque white).
    styles.u16(20).u16(80).u8(0).u8(0).u8(0).u8(255).u8(255).u8(255).u8(255).u8(255);
  } else {
    // Start cap 0 and join 2 (miter), then 12 zero bits for hasFill, the scale, hinting and close
    // flags, the reserved bits and the end cap. The miter limit 0x0300 is 768 / 256 = 3.
    styles.u16(20).u16(80).ub(0, 2).ub(2, 2).ub(0, 12).u16(0x0300);
    styles.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255).u8(255).u8(255);
  }
  ByteBuilder start;
  start.ub(1, 4).ub(1, 4);
  writeEdges(start, 1, 1);
  ByteBuilder end;  // same edges, moved
  // The end edges use zero style bits, so their style change can carry only a move.
  end.ub(0, 4).ub(0, 4);
  // Flags 0x01 set only the move, and 8-bit coordinates hold 90 and -40.
  end.ub(0, 1).ub(0x01, 5).ub(8, 5).sb(90, 8).sb(-40, 8);
  // A count of 6 gives 8-bit deltas here, unlike the 10 bits in the start edges; the edge shape is
  // the same but the values are smaller.
  end.ub(1, 1).ub(1, 1).ub(6, 4).ub(0, 1).ub(0, 1).sb(100, 8);
  end.ub(1, 1).ub(1, 1).ub(6, 4).ub(0, 1).ub(1, 1).sb(-60, 8);
  end.ub(1, 1).ub(1, 1).ub(2, 4).ub(1, 1).sb(-1, 4).sb(1, 4);
  end.ub(1, 1).ub(0, 1).ub(4, 4).sb(1, 6).sb(-1, 6).sb(1, 6).sb(-1, 6);
  end.ub(0, 1).ub(0, 5);
  Bytes s = styles.done(), a = start.done(), e = end.done();
  ByteBuilder b;
  // The start bounds, then the end bounds; the test expects endBounds.xmax to be 100.
  b.rect(0, 300, -100, 100).rect(0, 100, -50, 50);
  // Version 2 repeats both rectangles as start and end edge bounds and adds a flag byte.
  if (v2) b.rect(0, 300, -100, 100).rect(0, 100, -50, 50).u8(0);
  // The offset counts the bytes from just after this field to the end edges, that is the styles
  // plus the start edges. The test expects decoding to succeed with an offset of 0 as well.
  b.u32(useOffset ? uint32_t(s.size() + a.size()) : 0).bytes(s).bytes(a).bytes(e);
  return b.done();
}

TEST(Shape, MorphShapes) {
  for (bool v2 : {false, true}) {
    for (bool useOffset : {true, false}) {
      Bytes body = morphBody(v2, useOffset);
      Reader r(body.data(), body.size());
      MorphShape m;
      std::string error;
      // The error text is streamed only when decoding fails, so a failing case says why.
      ASSERT_TRUE(decodeMorphShape(r, v2 ? kDefineMorphShape2 : kDefineMorphShape, m, &error)) << error;
      EXPECT_EQ(m.version, v2 ? 2 : 1);
      EXPECT_EQ(m.endBounds.xmax, 100);
      ASSERT_EQ(m.startFills.size(), 2u);
      ASSERT_EQ(m.endFills.size(), 2u);
      EXPECT_EQ(m.startFills[0].color, (Rgba{255, 0, 0, 255}));
      EXPECT_EQ(m.endFills[0].color, (Rgba{0, 0, 255, 128}));
      EXPECT_EQ(m.startFills[1].kind, FillKind::Radial);
      EXPECT_FLOAT_EQ(m.endFills[1].matrix.tx, 100);
      EXPECT_EQ(m.endFills[1].gradient.spread, SpreadMode::Reflect);
      ASSERT_EQ(m.endFills[1].gradient.stops.size(), 2u);
      EXPECT_EQ(m.startFills[1].gradient.stops[1].ratio, 255);
      EXPECT_EQ(m.endFills[1].gradient.stops[1].ratio, 245);
      EXPECT_EQ(m.endFills[1].gradient.stops[1].color, (Rgba{4, 4, 4, 4}));
      ASSERT_EQ(m.startLines.size(), 1u);
      EXPECT_EQ(m.startLines[0].width, 20);
      EXPECT_EQ(m.endLines[0].width, 80);
      EXPECT_EQ(m.endLines[0].color, (Rgba{255, 255, 255, 255}));
      if (v2) {
        EXPECT_EQ(m.endLines[0].join, JoinStyle::Miter);
        // This is 3 from the 0x0300 fixed-point miter limit; version 1 lines have no join, so it
        // is checked only for version 2.
        EXPECT_FLOAT_EQ(m.endLines[0].miterLimit, 3);
      }
      checkEdges(m.startRecords);
      ASSERT_EQ(m.endRecords.size(), 5u);
      EXPECT_EQ(m.endRecords[0].moveX, 90);
      EXPECT_EQ(m.endRecords[1].dx, 100);
      EXPECT_EQ(m.endRecords[4].ay, -1);
    }
  }
}

}  // namespace
}  // namespace swf
