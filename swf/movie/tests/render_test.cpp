// Rendering through the player: the stage fitted and letterboxed, colour transforms
// concatenated down sprites, and clip-depth masks (nested, equal, and ending out of order).
#include <gtest/gtest.h>

#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace swf {
namespace {

using swfwriter::Place;

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

struct Canvas32 {
  int width, height;
  std::vector<uint32_t> pixels;
  Canvas32(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
  Canvas canvas() { return {pixels.data(), width, height, width}; }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Place place(uint16_t depth, uint16_t character, uint16_t clipDepth = 0) {
  Place p;
  p.depth = depth;
  p.character = character;
  if (clipDepth) p.clipDepth = clipDepth;
  return p;
}

std::unique_ptr<Player> load(const swfwriter::MovieWriter& m) {
  std::vector<uint8_t> file = m.finish();
  std::string error;
  auto player = Player::load(file.data(), file.size(), &error);
  EXPECT_TRUE(player) << error;
  return player;
}

// A 100x100 px stage on white, with the shapes every mask case uses: full-stage rectangles
// in red (1), green (2) and blue (3), and the left (10) and top (11) halves as masks.
swfwriter::MovieWriter maskStage() {
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({255, 255, 255, 255});
  m.defineShape(1, swfwriter::rectShape(0, 0, 2000, 2000, {255, 0, 0, 255}));
  m.defineShape(2, swfwriter::rectShape(0, 0, 2000, 2000, {0, 255, 0, 255}));
  m.defineShape(3, swfwriter::rectShape(0, 0, 2000, 2000, {0, 0, 255, 255}));
  m.defineShape(10, swfwriter::rectShape(0, 0, 1000, 2000, {0, 0, 0, 255}));
  m.defineShape(11, swfwriter::rectShape(0, 0, 2000, 1000, {0, 0, 0, 255}));
  return m;
}

struct MaskCase {
  const char* name;
  std::vector<Place> places;
  uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

TEST(Render, ClipDepthMasks) {
  const MaskCase cases[] = {
      {"one mask over two depths, then unmasked",
       {place(1, 10, 3), place(2, 1), place(3, 2), place(4, 3)},  // blue covers all
       kBlue,
       kBlue,
       kBlue,
       kBlue},
      {"one mask limits the depths up to its clip depth",
       {place(1, 1), place(2, 10, 3), place(3, 2)},
       kGreen,
       kRed,
       kGreen,
       kRed},
      {"nested masks intersect", {place(1, 10, 5), place(2, 11, 5), place(3, 1)}, kRed, kWhite, kWhite, kWhite},
      {"equal clip depths",
       {place(1, 10, 3), place(2, 11, 3), place(3, 1), place(4, 2, 0)},
       kGreen,
       kGreen,
       kGreen,
       kGreen},
      {"inner mask ends before the outer one",
       {place(1, 10, 5), place(2, 11, 3), place(3, 1), place(4, 2)},
       kGreen,
       kWhite,
       kGreen,
       kWhite},
      {"a clip depth below the mask's own depth masks nothing",
       {place(1, 1), place(3, 10, 2), place(4, 2)},
       kGreen,
       kGreen,
       kGreen,
       kGreen},
  };
  for (const auto& c : cases) {
    swfwriter::MovieWriter m = maskStage();
    for (const auto& p : c.places) m.placeObject(p);
    m.showFrame();
    auto player = load(m);
    ASSERT_TRUE(player);
    Canvas32 out(100, 100);
    player->render(out.canvas(), Quality::Low);
    EXPECT_EQ(out.at(25, 25), c.topLeft) << c.name;
    EXPECT_EQ(out.at(75, 25), c.topRight) << c.name;
    EXPECT_EQ(out.at(25, 75), c.bottomLeft) << c.name;
    EXPECT_EQ(out.at(75, 75), c.bottomRight) << c.name;
  }
}

TEST(Render, MasksAndSprites) {
  // A mask inside a sprite ends with the sprite: the top half placed after it is whole.
  swfwriter::MovieWriter inner = maskStage();
  swfwriter::TagStream masked;
  masked.placeObject(place(1, 10, 2));
  masked.placeObject(place(2, 1));
  masked.showFrame();
  inner.defineSprite(20, masked);
  inner.placeObject(place(1, 20));
  inner.placeObject(place(2, 11));
  inner.showFrame();
  // A sprite as a mask: the union of its shapes.
  swfwriter::MovieWriter asMask = maskStage();
  swfwriter::TagStream parts;
  parts.placeObject(place(1, 10));
  parts.placeObject(place(2, 11));
  parts.showFrame();
  asMask.defineSprite(21, parts);
  asMask.placeObject(place(1, 21, 3));
  asMask.placeObject(place(2, 1));
  asMask.showFrame();

  const uint32_t kBlack = 0xFF000000;
  struct Case {
    const swfwriter::MovieWriter* movie;
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {{&inner, kBlack, kBlack, kRed, kWhite}, {&asMask, kRed, kRed, kRed, kWhite}};
  for (const auto& c : cases) {
    auto player = load(*c.movie);
    ASSERT_TRUE(player);
    Canvas32 out(100, 100);
    player->render(out.canvas(), Quality::Low);
    EXPECT_EQ(out.at(25, 25), c.topLeft);
    EXPECT_EQ(out.at(75, 25), c.topRight);
    EXPECT_EQ(out.at(25, 75), c.bottomLeft);
    EXPECT_EQ(out.at(75, 75), c.bottomRight);
  }
}

TEST(Render, StageIsFittedCentredAndLetterboxed) {
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 1000};  // 100x50 px
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({0, 0, 255, 255});
  m.defineShape(1, swfwriter::rectShape(0, 0, 1000, 1000, {255, 0, 0, 255}));  // left half
  m.placeObject(place(1, 1));
  m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  Canvas32 out(200, 200);  // scaled by 2: the stage spans rows 50..149
  player->render(out.canvas(), Quality::Low);
  EXPECT_EQ(out.at(50, 20), kBlue);  // letterbox above
  EXPECT_EQ(out.at(50, 60), kRed);
  EXPECT_EQ(out.at(99, 140), kRed);
  EXPECT_EQ(out.at(101, 140), kBlue);  // stage background right of the shape
  EXPECT_EQ(out.at(50, 180), kBlue);   // letterbox below

  View zoomed;  // twice as large around the shape's right edge
  zoomed.zoom = 2;
  zoomed.centerX = 1000;
  zoomed.centerY = 500;
  player->render(out.canvas(), Quality::Low, zoomed);
  EXPECT_EQ(out.at(98, 100), kRed);
  EXPECT_EQ(out.at(102, 100), kBlue);
  EXPECT_EQ(out.at(98, 20), kRed);  // 4 px per stage pixel: row 20 is stage row 5

  // Pointer positions map back through the same fit, letterbox and zoom.
  struct Point {
    float x, y;
  };
  struct MapCase {
    View view;
    Point canvas, stage;
  } cases[] = {{View{}, {50, 60}, {25, 5}}, {View{}, {0, 0}, {0, -25}}, {zoomed, {98, 100}, {49.5f, 25}}};
  for (const MapCase& c : cases) {
    Point got{};
    player->canvasToStage(200, 200, c.view, c.canvas.x, c.canvas.y, &got.x, &got.y);
    EXPECT_FLOAT_EQ(got.x, c.stage.x) << c.canvas.x << "," << c.canvas.y;
    EXPECT_FLOAT_EQ(got.y, c.stage.y) << c.canvas.x << "," << c.canvas.y;
  }
}

// A stage of 100.4 x 5.4 px is shown unscaled on its 100x5 px canvas, its corner at the
// canvas origin (from_shumway/gradientTransform).
TEST(Render, StageOfFractionalSizeIsNotRescaled) {
  swfwriter::Header h;
  h.stage = {-8, 2000, -8, 100};
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({0, 0, 255, 255});
  m.defineShape(1, swfwriter::rectShape(12, 12, 1960, 60, {255, 0, 0, 255}));  // pixels 1-98, 1-3
  m.placeObject(place(1, 1));
  m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  Canvas32 out(100, 5);
  player->render(out.canvas(), Quality::Low);
  EXPECT_EQ(out.at(0, 2), kBlue);
  EXPECT_EQ(out.at(1, 2), kRed);
  EXPECT_EQ(out.at(98, 2), kRed);
  EXPECT_EQ(out.at(99, 2), kBlue);
  EXPECT_EQ(out.at(50, 0), kBlue);
  EXPECT_EQ(out.at(50, 3), kRed);
  EXPECT_EQ(out.at(50, 4), kBlue);
}

TEST(Render, ColourTransformsConcatenateThroughSprites) {
  swfwriter::Header h;
  h.stage = {0, 200, 0, 200};
  swfwriter::MovieWriter m(h);
  m.defineShape(1, swfwriter::rectShape(0, 0, 200, 200, {255, 0, 0, 255}));
  ColorTransform half;
  half.rMult = 128;
  swfwriter::TagStream sprite;
  Place inner = place(1, 1);
  inner.cxform = half;
  sprite.placeObject(inner);
  sprite.showFrame();
  m.defineSprite(2, sprite);
  Place outer = place(1, 2);
  outer.cxform = half;
  m.placeObject(outer);
  m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  Canvas32 out(10, 10);
  player->render(out.canvas(), Quality::Low);
  uint32_t red = (out.at(5, 5) >> 16) & 0xFF;
  EXPECT_NEAR(int(red), 64, 1);
}

// Flash keeps positions in whole twips: a nested translation that lands 0.4 twips right
// of a pixel centre is drawn from that centre (the grid of scaled sprites in acid-gc).
TEST(Render, NestedTranslationsRoundToWholeTwips) {
  swfwriter::Header h;
  h.stage = {0, 200, 0, 200};  // 10x10 px
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({255, 255, 255, 255});
  m.defineShape(1, swfwriter::rectShape(0, 0, 500, 1000, {255, 0, 0, 255}));
  swfwriter::TagStream sprite;
  Place inner = place(1, 1);
  inner.matrix = Matrix::translate(152, 0);  // 152 * 0.2 = 30.4 twips
  sprite.placeObject(inner);
  sprite.showFrame();
  m.defineSprite(2, sprite);
  Place outer = place(1, 2);
  outer.matrix = Matrix::scale(0.2f, 1);
  m.placeObject(outer);
  m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  Canvas32 out(10, 10);
  player->render(out.canvas(), Quality::Low);
  EXPECT_EQ(out.at(0, 5), kWhite);
  EXPECT_EQ(out.at(1, 5), kRed);  // centre at 30 twips, edge at 30 once rounded
  EXPECT_EQ(out.at(5, 5), kRed);
  EXPECT_EQ(out.at(6, 5), kWhite);  // the far edge at 130 twips leaves that centre out
}

TEST(Render, PlacedBitmapShowsItsPixels) {
  swfwriter::Header h;
  h.stage = {0, 80, 0, 80};  // 4x4 px
  swfwriter::MovieWriter m(h);
  m.setBackgroundColor({255, 255, 255, 255});
  m.defineBitsLossless(1, 2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}}, false);
  Place p = place(1, 1);
  p.matrix = Matrix::translate(20, 20);
  m.placeObject(p);
  m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  Canvas32 out(4, 4);
  player->render(out.canvas(), Quality::Low);
  EXPECT_EQ(out.at(0, 0), kWhite);
  EXPECT_EQ(out.at(1, 1), kRed);
  EXPECT_EQ(out.at(2, 1), kGreen);
  EXPECT_EQ(out.at(1, 2), kBlue);
  EXPECT_EQ(out.at(2, 2), 0xFF000000u);
  EXPECT_EQ(out.at(3, 3), kWhite);
}

TEST(Player, ControlsFramesAndRejectsNonMovies) {
  swfwriter::MovieWriter m;
  for (int i = 0; i < 4; ++i) m.showFrame();
  auto player = load(m);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->totalFrames(), 4);
  player->tick();
  EXPECT_EQ(player->currentFrame(), 1);
  player->gotoFrame(99);
  EXPECT_EQ(player->currentFrame(), 3);
  EXPECT_TRUE(player->playing());
  player->prevFrame();
  EXPECT_EQ(player->currentFrame(), 2);
  EXPECT_FALSE(player->playing());
  player->tick();
  EXPECT_EQ(player->currentFrame(), 2);

  EXPECT_FALSE(player->animating());  // nothing moves while the root stands

  std::string error;
  const uint8_t junk[] = {'N', 'O', 'P', 'E', 0, 0, 0, 0};
  EXPECT_FALSE(Player::load(junk, sizeof junk, &error));
  EXPECT_FALSE(error.empty());
}

// A movie that stops its own timeline still needs its ticks when it has scripts or sprites:
// frame events, intervals and child clips go on.
TEST(Player, StoppedRootStillAnimatesScriptsAndSprites) {
  swfwriter::MovieWriter scripted;
  swfwriter::ActionWriter stop;
  stop.op(swfwriter::Op::Stop);
  scripted.doAction(stop.finish());
  scripted.showFrame();
  scripted.showFrame();

  swfwriter::MovieWriter sprite;
  swfwriter::TagStream inner;
  inner.showFrame();
  inner.showFrame();
  sprite.defineSprite(1, inner);
  sprite.placeObject(place(1, 1));
  sprite.showFrame();

  for (swfwriter::MovieWriter* m : {&scripted, &sprite}) {
    auto player = load(*m);
    ASSERT_TRUE(player);
    player->stop();
    EXPECT_FALSE(player->playing());
    EXPECT_TRUE(player->animating());
  }
}

}  // namespace
}  // namespace swf
