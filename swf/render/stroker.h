// Stroker: a device-space polyline and a pen become closed polygons filled non-zero.
//
// An open polyline becomes one outline: its left offset forward, the end cap, its right
// offset backward, the start cap. A closed one becomes two loops of opposite direction, so
// the ring between them has winding one and the hole zero. At each vertex the outer side
// gets the join (round, bevel, or a miter clipped at the limit); the inner side simply runs
// through the vertex, which leaves overlaps of winding two that the non-zero fill absorbs.
// A polyline with no length is a dot: a disc for round caps, a square for square caps.
#pragma once

#include <vector>

#include "swf/render/flatten.h"
#include "swf/render/rasterizer.h"

namespace swf {

struct Pen {
  double halfWidth = 0.5;  // device pixels
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  double miterLimit = 3;
  double unitScale = 1;  // device pixels per pen unit, for the precision of arcs
};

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
