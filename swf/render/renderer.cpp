// The renderer: draws prepared shapes layer by layer into the caller's canvas.
//
// Each layer is flattened (fills) or stroked (lines) into the rasterizer, which hands
// coverage rows to a sink of the compositor: painted into the canvas, or unioned into the
// mask layer being built. Work is confined to the layer's device box clipped to the canvas and
// to the active mask's box. All buffers live in the renderer and only grow, so a warm
// renderer allocates nothing per frame.
//
// Masks are a stack of 8-bit coverage layers the size of the canvas. A layer being built
// is limited by the active mask below it, so the active layer alone decides what shows.
// Beyond kMaxMaskDepth a mask is ignored: its shapes are dropped, its content unclipped.
#include "swf/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/render/blend.h"
#include "swf/render/compositor.h"
#include "swf/render/flatten.h"
#include "swf/render/rasterizer.h"
#include "swf/render/shader.h"
#include "swf/render/stroker.h"

namespace swf {
namespace {

constexpr int kMaxMaskDepth = 16;
constexpr size_t kMaxMaskStack = 4096;  // ignored levels included; deeper ones are only counted

struct MaskEntry {
  int layer = -1;  // -1: beyond the depth bound, ignored
  bool building = true;
};

// Flash Player's sample grids: none (the pixel centre), 2 x 2, 4 x 4.
int samplesPerAxis(Quality q) { return q == Quality::Low ? 1 : q == Quality::Medium ? 2 : 4; }

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

}  // namespace

struct Renderer::Impl {
  Canvas canvas;
  Quality quality = Quality::High;
  Rasterizer raster;
  Stroker stroker;
  Shader shader;
  std::vector<DPoint> points;
  std::vector<uint8_t> cov;
  std::vector<uint32_t> colors;
  std::vector<MaskLayer> layers;
  std::vector<MaskEntry> stack;
  size_t overflow = 0;  // masks begun beyond kMaxMaskStack, not yet popped

  void clearLayer(MaskLayer& layer);
  // The active mask limiting what is drawn now (null: none); `drop` when draws are discarded.
  const MaskLayer* activeMask(bool& drop) const;
  MaskLayer* building();
  void drawLayer(const Layer& layer, const PreparedShape& shape, const Matrix& m, const ColorTransform& cx, Box clip,
                 MaskLayer* target, const MaskLayer* limit);
  void fill(const Layer& layer, const Matrix& m, double tolerance);
  void stroke(const Layer& layer, const StrokeSetup& setup);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::Impl::clearLayer(MaskLayer& layer) {
  const Box& b = layer.box;
  for (int y = b.y0; y < b.y1 && !b.empty(); ++y)
    std::memset(&layer.coverage[size_t(y) * size_t(canvas.width) + size_t(b.x0)], 0,
                size_t(b.x1 - b.x0));
  layer.box = {};
}

void Renderer::begin(const Canvas& canvas, Quality quality, Rgba background) {
  Impl& s = *impl_;
  for (MaskEntry& e : s.stack)
    if (e.layer >= 0) s.clearLayer(s.layers[size_t(e.layer)]);
  s.stack.clear();
  s.overflow = 0;
  const bool valid =
      canvas.pixels && canvas.width > 0 && canvas.height > 0 && canvas.stride >= canvas.width;
  s.canvas = valid ? canvas : Canvas{};
  s.quality = quality;
  if (!valid) return;
  const size_t area = size_t(canvas.width) * size_t(canvas.height);
  for (MaskLayer& layer : s.layers)
    if (layer.coverage.size() != area) layer.coverage.assign(area, 0), layer.box = {};
  const size_t row = size_t(canvas.width) + 2;
  if (s.cov.size() < row) s.cov.resize(row);
  if (s.colors.size() < row) s.colors.resize(row);
  const uint32_t bg = premultiply(background);
  for (int y = 0; y < canvas.height; ++y)
    std::fill_n(canvas.pixels + size_t(y) * size_t(canvas.stride), canvas.width, bg);
}

const MaskLayer* Renderer::Impl::activeMask(bool& drop) const {
  drop = std::any_of(stack.begin(), stack.end(),
                     [](const MaskEntry& e) { return e.building && e.layer < 0; });
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (!it->building && it->layer >= 0) return &layers[size_t(it->layer)];
  return nullptr;
}

MaskLayer* Renderer::Impl::building() {
  if (stack.empty() || !stack.back().building || stack.back().layer < 0) return nullptr;
  return &layers[size_t(stack.back().layer)];
}

void Renderer::beginMask() {
  Impl& s = *impl_;
  if (!s.canvas.pixels) return;
  if (s.stack.size() >= kMaxMaskStack) {
    ++s.overflow;
    return;
  }
  int depth = 0;
  for (const MaskEntry& e : s.stack) depth += e.layer >= 0;
  MaskEntry entry;
  if (depth < kMaxMaskDepth) {
    entry.layer = depth;
    if (s.layers.size() <= size_t(depth)) {
      s.layers.emplace_back();
      s.layers.back().coverage.assign(size_t(s.canvas.width) * size_t(s.canvas.height), 0);
    }
  }
  s.stack.push_back(entry);
}

void Renderer::endMask() {
  Impl& s = *impl_;
  if (s.overflow > 0) return;
  for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) {
    if (it->building) {
      it->building = false;
      return;
    }
  }
}

void Renderer::popMask() {
  Impl& s = *impl_;
  if (s.overflow > 0) {
    --s.overflow;
    return;
  }
  if (s.stack.empty()) return;
  if (s.stack.back().layer >= 0) s.clearLayer(s.layers[size_t(s.stack.back().layer)]);
  s.stack.pop_back();
}

void Renderer::drawShape(const PreparedShape& shape, const Matrix& toPixels,
                         const ColorTransform& cx) {
  Impl& s = *impl_;
  if (!s.canvas.pixels || !finite(toPixels)) return;
  bool drop = false;
  const MaskLayer* limit = s.activeMask(drop);
  if (drop) return;
  MaskLayer* target = s.building();
  Box clip{0, 0, s.canvas.width, s.canvas.height};
  if (limit) clip = clip.intersect(limit->box);
  if (clip.empty()) return;
  for (const Layer& layer : shape.layers) {
    // A mask is its shapes' fills: Flash Player leaves their lines out of it.
    if (target && layer.stroke) continue;
    s.drawLayer(layer, shape, toPixels, cx, clip, target, limit);
  }
}

void Renderer::Impl::drawLayer(const Layer& layer, const PreparedShape& shape, const Matrix& m,
                               const ColorTransform& cx, Box clip, MaskLayer* target, const MaskLayer* limit) {
  if (layer.bounds.empty()) return;
  StrokeSetup pen;
  if (layer.stroke && !setupPen(layer.style, m, pen)) return;
  const double halfWidth = pen.pen.halfWidth * pen.pen.unitScale;  // device pixels
  // Device box of the layer: its corners mapped, widened by the pen's reach.
  const Bounds& b = layer.bounds;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (Point p : {Point{b.xmin, b.ymin}, Point{b.xmax, b.ymin}, Point{b.xmin, b.ymax},
                  Point{b.xmax, b.ymax}}) {
    DPoint d = mapPoint(m, p);
    x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
  }
  double reach = layer.stroke ? halfWidth * std::max(1.5, double(layer.style.miterLimit)) + 1 : 1;
  auto clampi = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  Box box{clampi(std::floor(x0 - reach)), clampi(std::floor(y0 - reach)),
          clampi(std::ceil(x1 + reach)), clampi(std::ceil(y1 + reach))};
  box = box.intersect(clip);
  if (box.empty()) return;
  if (!target && !shader.setup(layer.paint, m, cx)) return;

  raster.begin(box.x0, box.y0, box.x1, box.y1, samplesPerAxis(quality));
  if (layer.stroke)
    stroke(layer, pen);
  else
    fill(layer, m, shape.curveTolerance > 0 ? shape.curveTolerance : kFlattenTolerance);
  const bool rule = layer.stroke || shape.nonZero;
  if (target) {
    MaskSink sink(canvas.width, *target, limit, cov);
    raster.sweep(rule, sink);
  } else {
    PaintSink sink(canvas, shader, limit, cov, colors);
    raster.sweep(rule, sink);
  }
}

void Renderer::Impl::fill(const Layer& layer, const Matrix& m, double tolerance) {
  for (const Edge& e : layer.edges) {
    if (raster.full()) return;
    DPoint prev = mapPoint(m, e.from);
    flattenEdge(e, m, tolerance, [&](DPoint p) {
      raster.line(prev.x, prev.y, p.x, p.y);
      prev = p;
    });
  }
}

void Renderer::Impl::stroke(const Layer& layer, const StrokeSetup& setup) {
  const StrokeStyle& st = layer.style;
  const size_t count = layer.subpathStarts.size();
  for (size_t i = 0; i < count && !raster.full(); ++i) {
    const size_t first = layer.subpathStarts[i];
    const size_t last = i + 1 < count ? layer.subpathStarts[i + 1] : layer.edges.size();
    if (first >= last) continue;
    points.clear();
    // A subpath longer than the rasterizer would take is cut short.
    auto append = [this](DPoint p) {
      if (points.size() >= Rasterizer::kMaxLines) return;
      if (!points.empty() && std::fabs(p.x - points.back().x) < 1e-6 &&
          std::fabs(p.y - points.back().y) < 1e-6)
        return;
      points.push_back(p);
    };
    append(mapPoint(setup.toPen, layer.edges[first].from));
    for (size_t k = first; k < last; ++k)
      flattenEdge(layer.edges[k], setup.toPen, setup.tolerance, append);
    const Point a = layer.edges[first].from, z = layer.edges[last - 1].to;
    bool closed = !st.noClose && a.x == z.x && a.y == z.y && points.size() > 2;
    if (closed) {
      DPoint s = points.front(), e = points.back();
      if (std::fabs(s.x - e.x) < 1e-6 && std::fabs(s.y - e.y) < 1e-6) points.pop_back();
    }
    stroker.stroke(points, closed, setup.pen, setup.devicePen ? nullptr : &setup.penToDevice,
                   raster);
  }
}

}  // namespace swf
