// Entry points that prepare characters: plain shapes and morph shapes at a ratio.
//
// A morph's start and end records share their structure: edge n of the start pairs with
// edge n of the end (the end list carries only moves besides edges). A straight edge paired
// with a curve becomes a curve with its control point at its middle. Styles come in pairs
// and are blended channel by channel, including gradient stops and matrices.
#include <algorithm>
#include <cmath>

#include "swf/render/renderer.h"
#include "swf/render/shape_builder.h"

namespace swf {
namespace {

Point at(double x, double y) { return {float(x), float(y)}; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerp8(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(lerp(a, b, t))); }

Rgba lerp(Rgba a, Rgba b, float t) {
  return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

Matrix lerp(const Matrix& a, const Matrix& b, float t) {
  return {lerp(a.a, b.a, t), lerp(a.b, b.b, t),   lerp(a.c, b.c, t),
          lerp(a.d, b.d, t), lerp(a.tx, b.tx, t), lerp(a.ty, b.ty, t)};
}

FillStyle lerp(const FillStyle& a, const FillStyle& b, float t) {
  FillStyle r = a;
  r.color = lerp(a.color, b.color, t);
  r.matrix = lerp(a.matrix, b.matrix, t);
  r.gradient.focal = lerp(a.gradient.focal, b.gradient.focal, t);
  size_t n = std::min(a.gradient.stops.size(), b.gradient.stops.size());
  r.gradient.stops.resize(n);
  for (size_t i = 0; i < n; ++i) {
    r.gradient.stops[i].ratio = lerp8(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
    r.gradient.stops[i].color = lerp(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
  }
  return r;
}

LineStyle lerp(const LineStyle& a, const LineStyle& b, float t) {
  LineStyle r = a;
  r.width = uint16_t(std::lround(lerp(a.width, b.width, t)));
  r.color = lerp(a.color, b.color, t);
  if (a.hasFill) r.fill = lerp(a.fill, b.fill, t);
  return r;
}

void applyStyleChange(ShapeBuilder& builder, const ShapeRecord& r) {
  if (r.hasFill0) builder.setFill0(r.fill0);
  if (r.hasFill1) builder.setFill1(r.fill1);
  if (r.hasLine) builder.setLine(r.line);
}

// Walks the end records of a morph alongside the start records.
struct EndCursor {
  const std::vector<ShapeRecord>& records;
  size_t next = 0;
  double x = 0, y = 0;

  // The next end edge, applying any moves before it; null when the list runs out.
  const ShapeRecord* edge() {
    for (; next < records.size(); ++next) {
      const ShapeRecord& r = records[next];
      if (r.type != ShapeRecord::Type::StyleChange) return &records[next++];
      if (r.hasMove) x = r.moveX, y = r.moveY;
    }
    return nullptr;
  }
  // Takes a move that mirrors a move of the start records, if the end has one here.
  void move() {
    if (next >= records.size() || records[next].type != ShapeRecord::Type::StyleChange) return;
    const ShapeRecord& r = records[next++];
    if (r.hasMove) x = r.moveX, y = r.moveY;
  }
};

}  // namespace

namespace {

std::shared_ptr<const PreparedShape> prepareWith(const Shape& shape, const BitmapLookup& bitmaps,
                                                 double curveTolerance) {
  ShapeBuilder builder(bitmaps, shape.usesFillWindingRule);
  builder.setCurveTolerance(curveTolerance);
  builder.newStyles(shape.fills, shape.lines);
  double x = 0, y = 0;
  for (const ShapeRecord& r : shape.records) {
    switch (r.type) {
      case ShapeRecord::Type::StyleChange:
        if (r.hasNewStyles) builder.newStyles(r.newFills, r.newLines);
        if (r.hasMove) {
          x = r.moveX, y = r.moveY;
          builder.moveTo(at(x, y));
        }
        applyStyleChange(builder, r);
        break;
      case ShapeRecord::Type::Straight:
        x += r.dx, y += r.dy;
        builder.lineTo(at(x, y));
        break;
      case ShapeRecord::Type::Curved: {
        Point ctrl = at(x + r.dx, y + r.dy);
        x += double(r.dx) + r.ax, y += double(r.dy) + r.ay;
        builder.curveTo(ctrl, at(x, y));
        break;
      }
    }
  }
  return builder.finish();
}

constexpr double kGlyphCurveTolerance = 0.005;  // device pixels

}  // namespace

std::shared_ptr<const PreparedShape> prepareShape(const Shape& shape, const BitmapLookup& bitmaps) {
  return prepareWith(shape, bitmaps, 0);
}

std::shared_ptr<const PreparedShape> prepareGlyph(const Shape& shape, const BitmapLookup& bitmaps) {
  return prepareWith(shape, bitmaps, kGlyphCurveTolerance);
}

std::shared_ptr<const PreparedShape> prepareMorph(const MorphShape& morph, uint16_t ratio,
                                                  const BitmapLookup& bitmaps) {
  const float t = ratio / 65535.0f;
  std::vector<FillStyle> fills;
  for (size_t i = 0; i < std::min(morph.startFills.size(), morph.endFills.size()); ++i)
    fills.push_back(lerp(morph.startFills[i], morph.endFills[i], t));
  std::vector<LineStyle> lines;
  for (size_t i = 0; i < std::min(morph.startLines.size(), morph.endLines.size()); ++i)
    lines.push_back(lerp(morph.startLines[i], morph.endLines[i], t));

  ShapeBuilder builder(bitmaps, false);
  builder.newStyles(fills, lines);
  EndCursor end{morph.endRecords};
  double x = 0, y = 0;
  auto blend = [t](double a, double b) { return float(a + (b - a) * t); };
  for (const ShapeRecord& r : morph.startRecords) {
    if (r.type == ShapeRecord::Type::StyleChange) {
      if (r.hasMove) {
        x = r.moveX, y = r.moveY;
        end.move();
        builder.moveTo({blend(x, end.x), blend(y, end.y)});
      }
      applyStyleChange(builder, r);
      continue;
    }
    const ShapeRecord* e = end.edge();
    if (!e) break;  // the end list is shorter: the rest has no partner to blend with
    bool curved = r.type == ShapeRecord::Type::Curved || e->type == ShapeRecord::Type::Curved;
    auto ends = [](const ShapeRecord& rec, double px, double py, double& cx, double& cy, double& ex,
                   double& ey) {
      if (rec.type == ShapeRecord::Type::Curved) {
        cx = px + rec.dx, cy = py + rec.dy;
        ex = cx + rec.ax, ey = cy + rec.ay;
      } else {
        ex = px + rec.dx, ey = py + rec.dy;
        cx = (px + ex) / 2, cy = (py + ey) / 2;
      }
    };
    double scx, scy, sex, sey, ecx, ecy, eex, eey;
    ends(r, x, y, scx, scy, sex, sey);
    ends(*e, end.x, end.y, ecx, ecy, eex, eey);
    Point to{blend(sex, eex), blend(sey, eey)};
    if (curved)
      builder.curveTo({blend(scx, ecx), blend(scy, ecy)}, to);
    else
      builder.lineTo(to);
    x = sex, y = sey;
    end.x = eex, end.y = eey;
  }
  return builder.finish();
}

Rect shapeBounds(const PreparedShape& shape) {
  const Bounds& b = shape.bounds;
  if (b.empty()) return {};
  auto clampI = [](float v) { return int32_t(std::clamp(v, -2.0e9f, 2.0e9f)); };
  return {clampI(std::floor(b.xmin)), clampI(std::ceil(b.xmax)), clampI(std::floor(b.ymin)),
          clampI(std::ceil(b.ymax))};
}

}  // namespace swf
