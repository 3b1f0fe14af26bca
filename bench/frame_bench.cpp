// Milliseconds per frame of the whole player (timeline tick plus render) at 1920x1080,
// high quality: heavy scenes made with the fixture writer, and the heaviest movies of the
// reference corpus when it is present (skipped otherwise).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
using Bytes = std::vector<uint8_t>;
using swfwriter::Place;

swfwriter::Header hdStage() {
  swfwriter::Header h;
  h.stage = {0, kWidth * 20, 0, kHeight * 20};
  return h;
}

swf::Rgba randomColor(std::mt19937& rng, int alphaMin) {
  std::uniform_int_distribution<int> c(0, 255), a(alphaMin, 255);
  return {uint8_t(c(rng)), uint8_t(c(rng)), uint8_t(c(rng)), uint8_t(a(rng))};
}

// A closed curved blob of `points` lobes around (cx, cy), in twips.
void blob(swfwriter::ShapeBuilder& b, int cx, int cy, int r, int points) {
  const double step = 2 * 3.14159265358979 / points;
  b.moveTo(cx + r, cy);
  for (int k = 1; k <= points; ++k) {
    double mid = (k - 0.5) * step, end = k * step;
    b.curveTo(cx + int(1.3 * r * std::cos(mid)), cy + int(1.3 * r * std::sin(mid)), cx + int(r * std::cos(end)),
              cy + int(r * std::sin(end)));
  }
}

Place place(uint16_t depth, uint16_t character, const swf::Matrix& m = {}) {
  Place p;
  p.depth = depth;
  p.character = character;
  p.matrix = m;
  return p;
}

// 2,000 translucent curved shapes, each rotating a little every frame.
Bytes manyShapesMovie() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, kWidth * 20), y(0, kHeight * 20), r(200, 2000);
  swfwriter::MovieWriter m(hdStage());
  const int kShapes = 2000, kFrames = 10;
  for (int i = 0; i < kShapes; ++i) {
    swfwriter::ShapeBuilder b;
    b.fill1(b.addFill(swfwriter::solidFill(randomColor(rng, 60))));
    blob(b, 0, 0, r(rng), 5 + i % 7);
    m.defineShape(uint16_t(i + 1), b.build());
  }
  std::vector<swf::Matrix> at(kShapes);
  for (auto& a : at) a = swf::Matrix::translate(float(x(rng)), float(y(rng)));
  for (int f = 0; f < kFrames; ++f) {
    for (int i = 0; i < kShapes; ++i) {
      float angle = 0.05f * float(f + i);
      swf::Matrix rot{std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), at[i].tx, at[i].ty};
      Place p = place(uint16_t(i + 1), uint16_t(i + 1), rot);
      if (f) p.character.reset(), p.move = true;
      m.placeObject(p);
    }
    m.showFrame();
  }
  return m.finish();
}

// 300 gradient-filled shapes (linear, radial, focal; pad, reflect, repeat) with strokes.
Bytes gradientsMovie() {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(0, kWidth * 20), y(0, kHeight * 20), r(600, 4000);
  swfwriter::MovieWriter m(hdStage());
  const swf::FillKind kinds[] = {swf::FillKind::Linear, swf::FillKind::Radial, swf::FillKind::Focal};
  const swf::SpreadMode spreads[] = {swf::SpreadMode::Pad, swf::SpreadMode::Reflect, swf::SpreadMode::Repeat};
  for (int i = 0; i < 300; ++i) {
    int radius = r(rng);
    swfwriter::ShapeBuilder b;
    swf::Matrix box = swfwriter::gradientBox(-radius / 2.f, -radius / 2.f, float(radius), float(radius));
    b.fill1(b.addFill(swfwriter::gradientFill(kinds[i % 3], box,
                                              {{0, randomColor(rng, 128)}, {128, randomColor(rng, 128)}, {255, randomColor(rng, 128)}},
                                              spreads[i % 3], 0.5f)));
    swf::LineStyle line = swfwriter::solidLine(uint16_t(20 + i % 200), randomColor(rng, 200));
    line.join = swf::JoinStyle(i % 3);
    b.line(b.addLine(line));
    blob(b, 0, 0, radius, 4 + i % 9);
    m.defineShape(uint16_t(i + 1), b.build(4), 4);
    m.placeObject(place(uint16_t(i + 1), uint16_t(i + 1), swf::Matrix::translate(float(x(rng)), float(y(rng)))));
  }
  m.showFrame();
  return m.finish();
}

// Sprites with masks inside masks, and a morph shape tweening across 20 frames.
Bytes masksAndMorphMovie() {
  swfwriter::MovieWriter m(hdStage());
  swfwriter::ShapeBuilder mask;
  mask.fill1(mask.addFill(swfwriter::solidFill({0, 0, 0, 255})));
  blob(mask, 0, 0, 3000, 12);
  m.defineShape(1, mask.build());
  swfwriter::ShapeBuilder stripes;
  uint32_t fill = stripes.addFill(swfwriter::solidFill({200, 40, 40, 255}));
  stripes.fill1(fill);
  for (int i = 0; i < 40; ++i) stripes.rect(-4000 + i * 200, -4000, 100, 8000);
  m.defineShape(2, stripes.build());
  swf::MorphShape morph;
  morph.startBounds = morph.endBounds = {-6000, 6000, -6000, 6000};
  morph.startFills = {swfwriter::solidFill({0, 100, 255, 200})};
  morph.endFills = {swfwriter::solidFill({255, 200, 0, 120})};
  swfwriter::ShapeBuilder s, e;
  s.fill1(1);
  blob(s, 0, 0, 2000, 16);
  e.fill1(1);
  blob(e, 0, 0, 5000, 16);
  morph.startRecords = s.build().records;
  morph.endRecords = e.build().records;
  m.defineMorphShape(3, morph);
  swfwriter::TagStream sprite;  // mask (1) over stripes (2), a nested mask over the morph
  Place outer = place(1, 1);
  outer.clipDepth = 5;
  sprite.placeObject(outer);
  sprite.placeObject(place(2, 2));
  Place inner = place(3, 1, swf::Matrix::scale(0.6f, 0.6f));
  inner.clipDepth = 4;
  sprite.placeObject(inner);
  sprite.placeObject(place(4, 2, swf::Matrix{0, 1, -1, 0, 0, 0}));
  sprite.showFrame();
  m.defineSprite(10, sprite);
  for (int i = 0; i < 60; ++i)
    m.placeObject(place(uint16_t(i + 1), 10,
                        swf::Matrix::translate(float((i % 10) * 4000 + 2000), float((i / 10) * 4000 + 2000))));
  for (int f = 0; f < 20; ++f) {
    Place p = place(100, 3, swf::Matrix::translate(kWidth * 10.f, kHeight * 10.f));
    p.ratio = uint16_t(f * 65535 / 19);
    if (f) p.character.reset(), p.move = true;
    m.placeObject(p);
    m.showFrame();
  }
  return m.finish();
}

void playFrames(benchmark::State& state, const Bytes& movie) {
  std::string error;
  auto player = swf::Player::load(movie.data(), movie.size(), &error);
  if (!player) {
    state.SkipWithError(("movie did not load: " + error).c_str());
    return;
  }
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  swf::Canvas canvas{pixels.data(), kWidth, kHeight, kWidth};
  for (auto _ : state) {
    player->tick();
    player->render(canvas, swf::Quality::High);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_ManyShapes(benchmark::State& state) { playFrames(state, manyShapesMovie()); }

// The timeline alone (2,000 moves a frame), to tell playback's share of a frame.
void BM_ManyShapesTickOnly(benchmark::State& state) {
  Bytes movie = manyShapesMovie();
  std::string error;
  auto player = swf::Player::load(movie.data(), movie.size(), &error);
  if (!player) {
    state.SkipWithError(("movie did not load: " + error).c_str());
    return;
  }
  for (auto _ : state) player->tick();
}
void BM_Gradients(benchmark::State& state) { playFrames(state, gradientsMovie()); }
void BM_MasksAndMorph(benchmark::State& state) { playFrames(state, masksAndMorphMovie()); }

BENCHMARK(BM_ManyShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyShapesTickOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradients)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasksAndMorph)->Unit(benchmark::kMillisecond);

// The corpus movies that cost us the most per frame.
void BM_Corpus(benchmark::State& state, const char* test) {
  std::string path = std::string(REELPACK_CORPUS_DIR) + "/visual/" + test + "/test.swf";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    state.SkipWithError("corpus not present");
    return;
  }
  Bytes movie{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  playFrames(state, movie);
}

BENCHMARK_CAPTURE(BM_Corpus, heavy_tesselation, "visual/simple_shapes/heavy_tesselation")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corpus, acid_large, "from_shumway/acid/acid-large")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corpus, acid_bitmap_fill, "from_shumway/acid/acid-bitmap-fill")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Corpus, acid_bitmap_fill_2, "from_shumway/acid/acid-bitmap-fill-2")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
