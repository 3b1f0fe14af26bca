// The order in which Flash Player plays timelines and runs their actions, shown by movies
// whose frames trace where they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf {
namespace {

using testing::ActionWriter;
using testing::Op;

// trace(`text`)
std::vector<uint8_t> traceActions(const std::string& text) {
  ActionWriter a;
  a.push(text).op(Op::Trace);
  return a.finish();
}

std::vector<std::string> play(const std::vector<uint8_t>& movie, int ticks) {
  testing::TraceLog log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  if (!player) return {"load failed: " + error};
  for (int t = 1; t < ticks; ++t) player->tick();
  return log.lines;
}

swfwriter::MovieWriter writer(uint16_t frameCount = 0) {
  swfwriter::Header h;
  h.version = 8;
  h.stage = {0, 2000, 0, 2000};
  if (frameCount) h.frameCount = frameCount;  // else the frames written
  return swfwriter::MovieWriter(h);
}

// A two-frame sprite, tracing "child 1" and "child 2", placed on a root that stops at once.
std::vector<uint8_t> twoFrameChild(bool endTag) {
  auto m = writer();
  swfwriter::TagStream sprite;
  for (int f = 1; f <= 2; ++f) {
    sprite.doAction(traceActions("child " + std::to_string(f)));
    sprite.showFrame();
  }
  m.defineSprite(1, sprite, {}, endTag);
  swfwriter::Place p;
  p.character = 1;
  m.placeObject(p);
  ActionWriter stop;
  stop.op(Op::Stop);
  m.doAction(stop.finish());
  m.showFrame();
  return m.finish();
}

TEST(FrameOrder, ASpriteWithoutAnEndTagWaitsAtItsLastFrame) {
  EXPECT_EQ(play(twoFrameChild(true), 4), (std::vector<std::string>{"child 1", "child 2", "child 1", "child 2"}));
  EXPECT_EQ(play(twoFrameChild(false), 4), (std::vector<std::string>{"child 1", "child 2"}));
}

TEST(FrameOrder, TheRootPlaysFramesPastTheCountItsHeaderClaims) {
  auto m = writer(1);
  for (int f = 1; f <= 3; ++f) {
    m.doAction(traceActions("root " + std::to_string(f)));
    m.showFrame();
  }
  EXPECT_EQ(play(m.finish(), 4), (std::vector<std::string>{"root 1", "root 2", "root 3", "root 1"}));
}

}  // namespace
}  // namespace swf
