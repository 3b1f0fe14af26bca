// The rasterizer against cairo on one heavy scene at 1920x1080 with anti-aliasing:
// thousands of translucent filled shapes (straight and curved edges) and stroked
// polylines with round joins and caps. Both draw the same paths in the same order into a
// premultiplied ARGB buffer; the run ends with the time ratio ours / cairo.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "swf/render/renderer.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFills = 3000, kStrokes = 800;

struct Segment {
  bool curve;
  double cx, cy, x, y;  // pixels
};

struct Path {
  double x0, y0;
  std::vector<Segment> segments;
  swf::Rgba color;
  double width = 0;  // strokes only
};

struct Scene {
  std::vector<Path> fills, strokes;
};

// Stars with alternating radii (so no rule ambiguity), every other edge curved, and
// wandering polylines with the odd curve.
Scene makeScene() {
  std::mt19937 rng(12345);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto color = [&](int alpha) {
    return swf::Rgba{uint8_t(uni(0, 255)), uint8_t(uni(0, 255)), uint8_t(uni(0, 255)),
                     uint8_t(alpha)};
  };
  Scene s;
  for (int i = 0; i < kFills; ++i) {
    Path p;
    double cx = uni(-50, kWidth + 50), cy = uni(-50, kHeight + 50), r = uni(8, 120);
    int points = 5 + int(uni(0, 8));
    p.color = color(int(uni(64, 255)));
    for (int k = 0; k <= 2 * points; ++k) {
      double a = k * 3.14159265358979 / points, rr = k % 2 ? r * 0.5 : r;
      double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
      if (k == 0) {
        p.x0 = x, p.y0 = y;
        continue;
      }
      double am = (k - 0.5) * 3.14159265358979 / points;
      p.segments.push_back(
          {k % 3 == 0, cx + r * 0.9 * std::cos(am), cy + r * 0.9 * std::sin(am), x, y});
    }
    s.fills.push_back(p);
  }
  for (int i = 0; i < kStrokes; ++i) {
    Path p;
    p.x0 = uni(0, kWidth), p.y0 = uni(0, kHeight);
    p.color = color(255);
    p.width = uni(1, 8);
    double x = p.x0, y = p.y0;
    for (int k = 0; k < 12; ++k) {
      double nx = x + uni(-120, 120), ny = y + uni(-120, 120);
      p.segments.push_back(
          {k % 4 == 3, (x + nx) / 2 + uni(-40, 40), (y + ny) / 2 + uni(-40, 40), nx, ny});
      x = nx, y = ny;
    }
    s.strokes.push_back(p);
  }
  return s;
}

// The scene as one shape: a fill style per filled path, a line style per stroke.
swf::Shape toShape(const Scene& scene) {
  swf::Shape shape;
  shape.usesFillWindingRule = true;
  auto tw = [](double px) { return int32_t(std::lround(px * 20)); };
  auto addPath = [&](const Path& p, uint32_t fill, uint32_t line) {
    swf::ShapeRecord move;
    move.type = swf::ShapeRecord::Type::StyleChange;
    move.hasMove = move.hasFill0 = move.hasFill1 = move.hasLine = true;
    move.moveX = tw(p.x0), move.moveY = tw(p.y0);
    move.fill1 = fill, move.line = line;
    shape.records.push_back(move);
    int32_t px = move.moveX, py = move.moveY;
    for (const Segment& s : p.segments) {
      swf::ShapeRecord r;
      if (s.curve) {
        r.type = swf::ShapeRecord::Type::Curved;
        r.dx = tw(s.cx) - px, r.dy = tw(s.cy) - py;
        r.ax = tw(s.x) - tw(s.cx), r.ay = tw(s.y) - tw(s.cy);
      } else {
        r.type = swf::ShapeRecord::Type::Straight;
        r.dx = tw(s.x) - px, r.dy = tw(s.y) - py;
      }
      px = tw(s.x), py = tw(s.y);
      shape.records.push_back(r);
    }
  };
  for (const Path& p : scene.fills) {
    swf::FillStyle f;
    f.color = p.color;
    shape.fills.push_back(f);
    addPath(p, uint32_t(shape.fills.size()), 0);
  }
  for (const Path& p : scene.strokes) {
    swf::LineStyle l;
    l.width = uint16_t(std::lround(p.width * 20));
    l.color = p.color;
    shape.lines.push_back(l);
    addPath(p, 0, uint32_t(shape.lines.size()));
  }
  return shape;
}

const Scene& scene() {
  static const Scene s = makeScene();
  return s;
}

void BM_Ours(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  auto shape = swf::prepareShape(toShape(scene()), nullptr);
  swf::Renderer renderer;
  swf::Canvas canvas{pixels.data(), kWidth, kHeight, kWidth};
  for (auto _ : state) {
    renderer.begin(canvas, swf::Quality::High, {255, 255, 255, 255});
    renderer.drawShape(*shape, swf::Matrix::scale(0.05f, 0.05f), {});
    benchmark::DoNotOptimize(pixels.data());
  }
}

void cairoPath(cairo_t* cr, const Path& p) {
  cairo_move_to(cr, p.x0, p.y0);
  double x = p.x0, y = p.y0;
  for (const Segment& s : p.segments) {
    if (s.curve) {
      // The quadratic as the cubic with the same curve.
      cairo_curve_to(cr, x + 2.0 / 3 * (s.cx - x), y + 2.0 / 3 * (s.cy - y),
                     s.x + 2.0 / 3 * (s.cx - s.x), s.y + 2.0 / 3 * (s.cy - s.y), s.x, s.y);
    } else {
      cairo_line_to(cr, s.x, s.y);
    }
    x = s.x, y = s.y;
  }
}

void setColor(cairo_t* cr, swf::Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void BM_Cairo(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Path& p : scene().fills) {
      cairoPath(cr, p);
      cairo_close_path(cr);
      setColor(cr, p.color);
      cairo_fill(cr);
    }
    for (const Path& p : scene().strokes) {
      cairoPath(cr, p);
      setColor(cr, p.color);
      cairo_set_line_width(cr, std::max(1.0, std::round(p.width * 20) / 20));
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Unit(benchmark::kMillisecond);

// Keeps each run's CPU time per iteration (the machine may be shared) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.iterations > 0)
        seconds[r.benchmark_name()] = r.cpu_accumulated_time / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ours = reporter.seconds.find("BM_Ours"), cairo = reporter.seconds.find("BM_Cairo");
  if (ours != reporter.seconds.end() && cairo != reporter.seconds.end())
    std::printf("ratio ours / cairo: %.3f (target <= 1.0)\n", ours->second / cairo->second);
  benchmark::Shutdown();
  return 0;
}
