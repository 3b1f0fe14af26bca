// The renderer: draws prepared shapes layer by layer into the caller's canvas.
//
// Each layer is flattened (fills) or stroked (lines) in device space into the rasterizer,
// which hands coverage rows to a sink: the paint sink shades and composites them
// source-over, multiplied by the active mask; the mask sink unions them into the mask
// layer being built. Work is confined to the layer's device box clipped to the canvas and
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
#include "swf/render/flatten.h"
#include "swf/render/rasterizer.h"
#include "swf/render/shader.h"
#include "swf/render/stroker.h"

namespace swf {
namespace {

constexpr int kMaxMaskDepth = 16;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  void grow(int x, int y, int len) {
    if (empty()) {
      *this = {x, y, x + len, y + 1};
      return;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y);
    x1 = std::max(x1, x + len), y1 = std::max(y1, y + 1);
  }
};

struct MaskLayer {
  std::vector<uint8_t> coverage;  // canvas-sized, zero outside `box`
  Box box;
};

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

// Largest and smallest stretch that a matrix gives a unit circle.
void stretch(const Matrix& m, double& sMax, double& sMin) {
  const double a = m.a, b = m.b, c = m.c, d = m.d;
  const double e = (a * a + b * b + c * c + d * d) / 2;
  const double f = std::hypot((a * a + b * b - c * c - d * d) / 2, a * c + b * d);
  sMax = std::sqrt(e + f);
  sMin = std::sqrt(std::max(0.0, e - f));
}

bool setupPen(const StrokeStyle& st, const Matrix& m, StrokeSetup& out) {
  constexpr float kTwip = 1.0f / 20;
  Matrix pen{m.a, m.b, m.c, m.d, 0, 0};
  if (m.b == 0 && m.c == 0) {
    if (st.noHScale) pen.a = kTwip;
    if (st.noVScale) pen.d = kTwip;
  }
  double sMax, sMin;
  stretch(pen, sMax, sMin);
  double radius = st.width / 2.0;  // pen units
  out.pen = Pen{radius, st.startCap, st.endCap, st.join, st.miterLimit, sMax};
  out.devicePen = st.width == 0 || !(sMin > sMax * 1e-4);
  if (out.devicePen) {
    // Hairlines, and pens that collapse to a line: a circle on the device.
    out.pen.halfWidth = std::max(1.0, st.width * std::sqrt(sMax * sMin)) / 2;
    out.pen.unitScale = 1;
    out.toPen = m;
  } else {
    out.pen.halfWidth = std::max(radius, 0.5 / sMin);
    const double det = double(pen.a) * pen.d - double(pen.b) * pen.c;
    Matrix inverse{
        float(pen.d / det), float(-pen.b / det), float(-pen.c / det), float(pen.a / det), 0, 0};
    out.toPen = inverse * m;
    out.penToDevice = pen;
  }
  // The offset of a chord strays further from the offset curve than the chord from the
  // curve, by up to the pen's radius over the curve's: strokes flatten finer.
  const double device = out.pen.halfWidth * out.pen.unitScale;
  out.tolerance = kFlattenTolerance / out.pen.unitScale / std::min(4.0, 1 + device / 4);
  return std::isfinite(device) && device <= 1e6;
}

// Multiplies a coverage row by the mask's row into `out`.
const uint8_t* masked(const uint8_t* cov, const uint8_t* mask, int len, uint8_t* out) {
  for (int i = 0; i < len; ++i) out[i] = uint8_t((cov[i] * mask[i] * 257u + 32768u) >> 16);
  return out;
}

class PaintSink final : public CoverageSink {
 public:
  PaintSink(const Canvas& canvas, const Shader& shader, const MaskLayer* mask,
            std::vector<uint8_t>& cov, std::vector<uint32_t>& colors)
      : canvas_(canvas), shader_(shader), mask_(mask), cov_(cov), colors_(colors) {}

  void row(int y, int x, int len, const uint8_t* cov) override {
    if (mask_)
      cov = masked(cov, &mask_->coverage[size_t(y) * size_t(canvas_.width) + size_t(x)], len,
                   cov_.data());
    uint32_t* dst = canvas_.pixels + size_t(y) * size_t(canvas_.stride) + size_t(x);
    if (shader_.solid()) {
      solidRow(dst, cov, len, shader_.color());
      return;
    }
    for (int i = 0; i < len;) {
      if (cov[i] == 0) {
        ++i;
        continue;
      }
      int j = i;
      while (j < len && cov[j] != 0) ++j;
      shader_.shade(y, x + i, j - i, colors_.data());
      for (int k = i; k < j; ++k)
        dst[k] =
            srcOver(dst[k], cov[k] == 255 ? colors_[k - i] : scalePixel(colors_[k - i], cov[k]));
      i = j;
    }
  }

 private:
  // Works run by run of equal coverage, so the long interior runs take a tight loop.
  static void solidRow(uint32_t* dst, const uint8_t* cov, int len, uint32_t color) {
    for (int i = 0; i < len;) {
      const uint32_t c = cov[i];
      int j = i + 1;
      while (j < len && cov[j] == c) ++j;
      if (c != 0) {
        const uint32_t src = c == 255 ? color : scalePixel(color, c);
        const uint32_t keep = 255 - (src >> 24);
        if (keep == 0) {
          std::fill(dst + i, dst + j, src);
        } else {
          for (int k = i; k < j; ++k) dst[k] = src + scalePixel(dst[k], keep);
        }
      }
      i = j;
    }
  }

  const Canvas& canvas_;
  const Shader& shader_;
  const MaskLayer* mask_;
  std::vector<uint8_t>& cov_;
  std::vector<uint32_t>& colors_;
};

// Unions coverage into a mask layer, limited by the active mask if there is one.
class MaskSink final : public CoverageSink {
 public:
  MaskSink(int width, MaskLayer& target, const MaskLayer* limit, std::vector<uint8_t>& cov)
      : width_(width), target_(target), limit_(limit), cov_(cov) {}

  void row(int y, int x, int len, const uint8_t* cov) override {
    const size_t at = size_t(y) * size_t(width_) + size_t(x);
    if (limit_) cov = masked(cov, &limit_->coverage[at], len, cov_.data());
    uint8_t* dst = &target_.coverage[at];
    bool any = false;
    for (int i = 0; i < len; ++i) {
      if (cov[i] == 0) continue;
      dst[i] = uint8_t(dst[i] + ((cov[i] * (255u - dst[i]) * 257u + 32768u) >> 16));
      any = true;
    }
    if (any) target_.box.grow(x, y, len);
  }

 private:
  int width_;
  MaskLayer& target_;
  const MaskLayer* limit_;
  std::vector<uint8_t>& cov_;
};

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

  void clearLayer(MaskLayer& layer);
  // The active mask limiting what is drawn now (null: none); `drop` when draws are discarded.
  const MaskLayer* activeMask(bool& drop) const;
  MaskLayer* building();
  void drawLayer(const Layer& layer, bool nonZero, const Matrix& m, const ColorTransform& cx,
                 Box clip, MaskLayer* target, const MaskLayer* limit);
  void fill(const Layer& layer, const Matrix& m);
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
  int depth = 0;
  for (const MaskEntry& e : s.stack) depth += e.layer >= 0;
  MaskEntry entry;
  if (depth < kMaxMaskDepth && s.stack.size() < 4096) {
    entry.layer = depth;
    if (s.layers.size() <= size_t(depth)) {
      s.layers.emplace_back();
      s.layers.back().coverage.assign(size_t(s.canvas.width) * size_t(s.canvas.height), 0);
    }
  }
  if (s.stack.size() < 4096) s.stack.push_back(entry);
}

void Renderer::endMask() {
  Impl& s = *impl_;
  for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) {
    if (it->building) {
      it->building = false;
      return;
    }
  }
}

void Renderer::popMask() {
  Impl& s = *impl_;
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
    s.drawLayer(layer, shape.nonZero, toPixels, cx, clip, target, limit);
  }
}

void Renderer::Impl::drawLayer(const Layer& layer, bool nonZero, const Matrix& m,
                               const ColorTransform& cx, Box clip, MaskLayer* target,
                               const MaskLayer* limit) {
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
    fill(layer, m);
  const bool rule = layer.stroke || nonZero;
  if (target) {
    MaskSink sink(canvas.width, *target, limit, cov);
    raster.sweep(rule, sink);
  } else {
    PaintSink sink(canvas, shader, limit, cov, colors);
    raster.sweep(rule, sink);
  }
}

void Renderer::Impl::fill(const Layer& layer, const Matrix& m) {
  for (const Edge& e : layer.edges) {
    if (raster.full()) return;
    DPoint prev = mapPoint(m, e.from);
    flattenEdge(e, m, kFlattenTolerance, [&](DPoint p) {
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
    auto append = [this](DPoint p) {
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
