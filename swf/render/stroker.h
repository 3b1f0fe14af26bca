// Stroker: a polyline and a circular pen become closed polygons filled non-zero.
//
// An open polyline becomes one outline: its left offset forward, the end cap, its right
// offset backward, the start cap. A closed one becomes two loops of opposite direction, so
// the ring between them has winding one and the hole zero. At each vertex the outer side
// gets the join (round, bevel, or a miter clipped at the limit); the inner side simply runs
// through the vertex, which leaves overlaps of winding two that the non-zero fill absorbs.
// A polyline with no length is a dot: a disc for round caps, a square for square caps.
// The work happens in the pen's own space (see StrokeSetup), where the pen is a circle;
// the outline is mapped to the device as it goes to the rasterizer.
#pragma once

#include <vector>

#include "swf/render/flatten.h"
#include "swf/render/rasterizer.h"

namespace swf {

struct Pen {
  double halfWidth = 0.5;  // pen units
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miterLimit = 3;
  double unitScale = 1;  // device pixels per pen unit, for the precision of arcs
};

// Where a layer's lines are stroked. The pen is a circle of the line's width in a space
// of its own, which a pen matrix P maps to the device: normally P is the drawing matrix, so
// a stretched shape gets an elliptical pen as in Flash Player. A non-scaling axis takes the
// plain twips-to-pixels scale instead; Flash Player honours those flags only when the
// matrix has no rotation or skew. Hairlines (width 0) are a one-pixel circle on the device,
// and any pen is widened to a pixel across in its thinnest direction.
struct StrokeSetup {
  Pen pen;
  Matrix toPen;                          // shape twips to pen space: P^-1 x drawing matrix
  Matrix penToDevice;                    // P
  bool devicePen = true;                 // P is the identity: pen space is device space
  double tolerance = kFlattenTolerance;  // pen space units
};

// Chooses the pen and the spaces for a line style drawn under matrix m; false when the
// pen would be absurdly large.
bool setupPen(const StrokeStyle& style, const Matrix& m, StrokeSetup& out);

class Stroker {
 public:
  // `points` must have no two equal neighbours; closed polylines don't repeat the start.
  // The outline is mapped by `toDevice` (null: the points are in device space already).
  void stroke(const std::vector<DPoint>& points, bool closed, const Pen& pen,
              const Matrix* toDevice, Rasterizer& out);

 private:
  void side(const std::vector<DPoint>& pts, bool closed, bool reverse);
  void join(DPoint at, DPoint dirIn, DPoint dirOut);
  void cap(DPoint at, DPoint dir, CapStyle style);
  void arc(DPoint centre, DPoint from, double angle);
  void disc(DPoint at, CapStyle style);
  void to(DPoint p);

  Rasterizer* out_ = nullptr;
  const Matrix* toDevice_ = nullptr;
  Pen pen_;
  DPoint cur_, first_;
  int arcSteps(double angle) const;
};

}  // namespace swf
