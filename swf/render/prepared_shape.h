// What a shape character becomes once, before any frame draws it.
//
// The records are walked a single time into draw layers: per style group, one fill layer
// per fill style (its edges oriented so the style lies on their right, i.e. edges with the
// style as fill0 reversed) and then one stroke layer per line style (its subpaths in drawing
// order). Geometry stays in twips with quadratic curves intact, so each frame flattens it at
// the device scale it is drawn at; paints keep their colour ramp built here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "swf/format/bitmap.h"
#include "swf/format/shape.h"
#include "swf/format/types.h"
#include "swf/render/renderer.h"

namespace swf {

struct Point {
  float x = 0, y = 0;
};

// A line (curve == false, ctrl unused) or a quadratic Bezier, in twips.
struct Edge {
  Point from, ctrl, to;
  bool curve = false;
};

// Box in twips (float) that grows as points are added; empty until the first one.
struct Bounds {
  float xmin = 1, ymin = 1, xmax = 0, ymax = 0;
  bool empty() const { return xmin > xmax; }
  void add(Point p);
  void add(const Bounds& b);
};

struct Paint {
  enum class Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
  Kind kind = Kind::Solid;
  Rgba color;     // Solid
  Matrix matrix;  // gradient or bitmap space to twips
  SpreadMode spread = SpreadMode::Pad;
  float focal = 0;                 // Focal: -1..1
  bool linearRgb = false;          // interpolated in linear light
  std::vector<Rgba> ramp;          // gradients: 256 straight colours, index = ratio
  const Bitmap* bitmap = nullptr;  // owned by the movie's character library
  bool repeat = false, smooth = false;
};

struct StrokeStyle {
  float width = 0;  // twips
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  float miterLimit = 3;
  bool noHScale = false, noVScale = false, noClose = false;
};

struct Layer {
  bool stroke = false;
  Paint paint;
  StrokeStyle style;        // strokes only
  std::vector<Edge> edges;  // fills: unordered directed edges; strokes: subpaths in order
  std::vector<uint32_t> subpathStarts;  // strokes: index of each subpath's first edge
  Bounds bounds;                        // geometry only (control points included), twips
};

class PreparedShape {
 public:
  std::vector<Layer> layers;  // in drawing order
  bool nonZero = false;       // fill rule for fill layers; strokes always fill non-zero
  double curveTolerance = 0;  // device pixels between a curve and its chords; 0: the default
  Bounds bounds;              // strokes included
};

// Limits that keep hostile shapes bounded.
constexpr size_t kMaxEdgesPerShape = 1u << 20;
constexpr size_t kMaxLayersPerShape = 1u << 16;

// Builds the paint of a fill style; false when it can't be drawn (a missing bitmap).
bool makePaint(const FillStyle& fill, const BitmapLookup* bitmaps, Paint& out);
// Builds the 256-entry ramp of a gradient.
std::vector<Rgba> buildRamp(const Gradient& gradient);

}  // namespace swf
