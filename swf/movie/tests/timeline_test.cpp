// Timeline semantics: what the display list holds at every frame when playing, and that a
// goto in either direction lands on the same list.
#include <gtest/gtest.h>

#include "swf/movie/tests/movie_fixture.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace swf::test {
namespace {

using swfwriter::Place;

Place place(uint16_t depth, uint16_t character) {
  Place p;
  p.depth = depth;
  p.character = character;
  return p;
}

Place move(uint16_t depth, float x) {
  Place p;
  p.depth = depth;
  p.move = true;
  p.matrix = Matrix::translate(x, 0);
  return p;
}

void defineShapes(swfwriter::TagStream& s) {
  s.defineShape(1, swfwriter::rectShape(0, 0, 200, 200, {255, 0, 0, 255}));
  s.defineShape(2, swfwriter::rectShape(0, 0, 200, 200, {0, 255, 0, 255}));
  s.defineShape(3, swfwriter::rectShape(0, 0, 200, 200, {0, 0, 255, 255}));
}

// Sprite 10 (3 frames): places 1, moves it, places 2.
void defineSprite(swfwriter::TagStream& s) {
  swfwriter::TagStream sprite;
  sprite.placeObject(place(1, 1));
  sprite.showFrame();
  sprite.placeObject(move(1, 20));
  sprite.showFrame();
  sprite.placeObject(place(2, 2));
  sprite.showFrame();
  s.defineSprite(10, sprite);
}

// Six root frames exercising place (PlaceObject 1, 2, 3), move, replace and remove (1, 2).
std::vector<uint8_t> timelineMovie() {
  swfwriter::MovieWriter m;
  defineShapes(m);
  defineSprite(m);
  m.placeObject(place(1, 1));
  m.placeObject(place(2, 10));
  m.placeObject(place(5, 3), 1);
  m.frameLabel("Start");
  m.showFrame();
  m.placeObject(move(1, 100));
  m.showFrame();
  Place replace;
  replace.depth = 1;
  replace.move = true;
  replace.character = 2;
  m.placeObject(replace);
  m.showFrame();
  m.removeObject2(2);
  m.removeObject(5, 3);
  m.placeObject(place(3, 3));
  m.showFrame();
  Place named = place(2, 10);
  named.name = "again";
  m.placeObject(named, 3);
  m.frameLabel("again");
  m.showFrame();
  m.removeObject2(1);
  m.showFrame();
  return m.finish();
}

const char* const kPlayed[] = {
    "1:c1 2:c10{f0 1:c1} 5:c3",
    "1:c1@100,0 2:c10{f1 1:c1@20,0} 5:c3",
    "1:c2@100,0 2:c10{f2 1:c1@20,0 2:c2} 5:c3",  // replace keeps the matrix
    "1:c2@100,0 3:c3",
    "1:c2@100,0 2:c10{f0 1:c1} 3:c3",  // a new sprite shows its first frame
    "2:c10{f1 1:c1@20,0} 3:c3",
    "1:c1 2:c10{f0 1:c1} 5:c3",  // looped: the sprite placed on frame 4 is replaced by frame 0's
    "1:c1@100,0 2:c10{f1 1:c1@20,0} 5:c3",
};

TEST(Timeline, PlayingShowsEachFrameAndLoops) {
  TimelineHarness h(timelineMovie());
  EXPECT_EQ(h.root().frameCount(), 6);
  for (int tick = 0; tick < int(std::size(kPlayed)); ++tick) {
    if (tick) h.tick();
    EXPECT_EQ(h.list(), kPlayed[tick]) << "tick " << tick;
  }
}

TEST(Timeline, StopsAtTheEndWhenNotLoopingWhileSpritesPlayOn) {
  TimelineHarness h(timelineMovie());
  h.loop = false;
  for (int i = 0; i < 7; ++i) h.tick();
  EXPECT_EQ(h.root().current(), 5);
  EXPECT_FALSE(h.root().playing);
  EXPECT_EQ(h.list(), "2:c10{f0 1:c1} 3:c3");  // the sprite wrapped around on its own
}

TEST(Timeline, GotoInEitherDirectionEqualsPlayingThere) {
  for (int from = 0; from < 6; ++from) {
    for (int to = 0; to < 6; ++to) {
      TimelineHarness h(timelineMovie());
      for (int i = 0; i < from; ++i) h.tick();
      h.gotoFrame(to);
      EXPECT_EQ(h.root().current(), to);
      EXPECT_EQ(h.list(true), TimelineHarness::describeRoot(kPlayed[to])) << from << " -> " << to;
    }
  }
}

struct PersistCase {
  int playTo, gotoFrame;
  const char* expected;  // the sprite at depth 2
};

TEST(Timeline, BackwardGotoKeepsObjectsThatPersistAndRebuildsTheRest) {
  const PersistCase cases[] = {
      {2, 1, "2:c10{f2 1:c1@20,0 2:c2}"},  // placed on frame 0: the same instance plays on
      {2, 0, "2:c10{f2 1:c1@20,0 2:c2}"},
      {5, 4, "2:c10{f1 1:c1@20,0}"},  // placed on frame 4, still there on frame 4
      {5, 2, "2:c10{f0 1:c1}"},       // the frame-0 sprite is a new instance
      {5, 0, "2:c10{f0 1:c1}"},
  };
  for (const auto& c : cases) {
    TimelineHarness h(timelineMovie());
    for (int i = 0; i < c.playTo; ++i) h.tick();
    h.gotoFrame(c.gotoFrame);
    std::string list = h.list();
    size_t at = list.find("2:c10");
    ASSERT_NE(at, std::string::npos) << list;
    EXPECT_EQ(list.substr(at, list.find('}', at) + 1 - at), c.expected) << c.playTo << " -> " << c.gotoFrame;
  }
}

TEST(Timeline, TheClaimedFrameCountBoundsTheTimeline) {
  struct Case {
    uint16_t claimed;
    int showFrames, ticks, frameCount, frame;
    const char* list;
  };
  const Case cases[] = {
      {2, 3, 2, 2, 0, "1:c1"},     // the third frame is never reached
      {4, 2, 3, 4, 3, "1:c1@100,0"},  // missing frames hold the last decoded list
      {0, 2, 1, 2, 1, "1:c1@100,0"},  // no claim: the decoded count
  };
  for (const auto& c : cases) {
    swfwriter::Header header;
    header.frameCount = c.claimed;
    swfwriter::MovieWriter m(header);
    defineShapes(m);
    m.placeObject(place(1, 1));
    for (int f = 0; f < c.showFrames; ++f) {
      if (f) m.placeObject(move(1, 100.f * f));
      m.showFrame();
    }
    TimelineHarness h(m.finish());
    for (int i = 0; i < c.ticks; ++i) h.tick();
    EXPECT_EQ(h.root().frameCount(), c.frameCount) << c.claimed;
    EXPECT_EQ(h.root().current(), c.frame) << c.claimed;
    EXPECT_EQ(h.list(), c.list) << c.claimed;
  }
}

TEST(Timeline, LabelsAreFoundWithoutRegardToCase) {
  TimelineHarness h(timelineMovie());
  EXPECT_EQ(h.root().findLabel("start"), 0);
  EXPECT_EQ(h.root().findLabel("AGAIN"), 4);
  EXPECT_EQ(h.root().findLabel("missing"), -1);
}

TEST(Timeline, OddPlacementsAreHandled) {
  swfwriter::MovieWriter m;
  defineShapes(m);
  m.placeObject(move(4, 50));      // move on an empty depth: nothing
  m.placeObject(place(1, 1));
  m.placeObject(place(1, 2));      // place on an occupied depth: refused
  m.placeObject(place(2, 999));    // unknown character: the depth is taken, nothing drawn
  m.removeObject2(7);              // nothing there
  m.showFrame();
  TimelineHarness h(m.finish());
  EXPECT_EQ(h.list(), "1:c1 2:c999");
}

TEST(Timeline, ACharacterDefinedInALaterFrameIsPlacedOnlyOnceTheRootGetsThere) {
  swfwriter::MovieWriter m;
  m.placeObject(place(1, 1));  // shape 1 is defined in the next frame: nothing yet
  m.showFrame();
  m.placeObject(place(2, 1));  // the same frame defines it, after this tag: placed
  m.defineShape(1, swfwriter::rectShape(0, 0, 200, 200, {255, 0, 0, 255}));
  m.showFrame();
  TimelineHarness h(m.finish());
  EXPECT_EQ(h.list(), "");
  h.tick();
  EXPECT_EQ(h.list(), "2:c1");
  h.tick();  // looped back: the whole movie is there now
  EXPECT_EQ(h.list(), "1:c1");
}

TEST(Timeline, SelfNestingSpritesAreBounded) {
  swfwriter::MovieWriter m;
  swfwriter::TagStream sprite;  // sprite 5 places itself twice
  sprite.placeObject(place(1, 5));
  sprite.placeObject(place(2, 5));
  sprite.showFrame();
  m.defineSprite(5, sprite);
  m.placeObject(place(1, 5));
  m.showFrame();
  TimelineHarness h(m.finish());
  for (int i = 0; i < 3; ++i) h.tick();
  EXPECT_FALSE(h.list(true).empty());
}

}  // namespace
}  // namespace swf::test
