// Decoded shapes, as plain data: what DefineShape 1-4 and DefineMorphShape 1-2 hold.
//
// The records are kept as the file lists them (style changes and edges with relative
// deltas); turning them into closed per-style paths is the renderer's job and is done once
// per character, not here.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/format/types.h"

namespace swf {

enum class FillKind : uint8_t {
  Solid = 0x00,
  Linear = 0x10,
  Radial = 0x12,
  Focal = 0x13,
  RepeatingBitmap = 0x40,
  ClippedBitmap = 0x41,
  RepeatingBitmapHard = 0x42,  // not smoothed
  ClippedBitmapHard = 0x43,    // not smoothed
};

enum class SpreadMode : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class Interpolation : uint8_t { Rgb = 0, LinearRgb = 1 };

struct GradientStop {
  uint8_t ratio = 0;
  Rgba color;
};

struct Gradient {
  SpreadMode spread = SpreadMode::Pad;
  Interpolation interpolation = Interpolation::Rgb;
  std::vector<GradientStop> stops;  // at most 15 (8 before DefineShape4)
  float focal = 0;                  // -1..1, Focal only
};

struct FillStyle {
  FillKind kind = FillKind::Solid;
  Rgba color;          // Solid
  Matrix matrix;       // gradients and bitmaps: gradient/bitmap space to shape space (twips)
  Gradient gradient;   // Linear, Radial, Focal
  uint16_t bitmapId = 0;
  bool isBitmap() const { return uint8_t(kind) >= 0x40; }
  bool isGradient() const { return kind == FillKind::Linear || kind == FillKind::Radial || kind == FillKind::Focal; }
};

enum class CapStyle : uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
  uint16_t width = 0;  // twips
  Rgba color;
  // LINESTYLE2 (DefineShape4) only; LINESTYLE has round caps and joins and scales both ways.
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  float miterLimit = 3;  // 8.8 factor from the file
  bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
  bool hasFill = false;
  FillStyle fill;  // when hasFill
};

// One shape record. Edges hold deltas in twips relative to the pen.
struct ShapeRecord {
  enum class Type : uint8_t { StyleChange, Straight, Curved } type = Type::Straight;
  // Straight: (dx, dy). Curved: control (dx, dy) then anchor (ax, ay), each relative to
  // the point before it.
  int32_t dx = 0, dy = 0, ax = 0, ay = 0;

  // StyleChange. Style indices are 1-based into the styles in force; 0 means none.
  bool hasMove = false, hasFill0 = false, hasFill1 = false, hasLine = false, hasNewStyles = false;
  int32_t moveX = 0, moveY = 0;  // absolute, in the shape's space
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  // When hasNewStyles: these replace the styles in force from this record on.
  std::vector<FillStyle> newFills;
  std::vector<LineStyle> newLines;
};

struct Shape {
  Rect bounds;
  Rect edgeBounds;  // DefineShape4 only; equals bounds otherwise
  uint8_t version = 1;  // 1-4: DefineShape, DefineShape2, ...
  bool usesNonScalingStrokes = false, usesScalingStrokes = false;
  // DefineShape4 flag: fill with the non-zero rule; every other shape fills even-odd.
  bool usesFillWindingRule = false;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<ShapeRecord> records;
};

// A morph shape: start and end share one set of records' structure; styles come in pairs.
struct MorphShape {
  Rect startBounds, endBounds;
  uint8_t version = 1;  // 1 or 2
  std::vector<FillStyle> startFills, endFills;
  std::vector<LineStyle> startLines, endLines;
  std::vector<ShapeRecord> startRecords, endRecords;
};

}  // namespace swf
