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

// this[`handler`] = function () { trace(`text`); }
ActionWriter& traceOn(ActionWriter& a, const std::string& handler, const std::string& text) {
  ActionWriter body;
  body.push(text).op(Op::Trace);
  a.push("this").op(Op::GetVariable).push(handler);
  return a.defineFunction("", {}, body).op(Op::SetMember);
}

std::vector<std::string> play(const std::vector<uint8_t>& movie, int ticks) {
  return testing::traceOfMovie(movie, ticks);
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

TEST(FrameOrder, NewestClipsFirstEachWithItsEnterFrameBeforeItsActions) {
  // Clips "a" (depth 2) and "b" (depth 1), placed in that order, set their onEnterFrame in
  // their first frame and trace in their second; the root traces in its second.
  auto m = writer();
  for (uint16_t id : {1, 2}) {
    std::string name = id == 1 ? "a" : "b";
    swfwriter::TagStream sprite;
    ActionWriter first;
    first.push(name + " 1").op(Op::Trace);
    traceOn(first, "onEnterFrame", name + " enterFrame");
    sprite.doAction(first.finish());
    sprite.showFrame();
    ActionWriter second;
    second.push(name + " 2").op(Op::Trace).op(Op::Stop);
    sprite.doAction(second.finish());
    sprite.showFrame();
    m.defineSprite(id, sprite);
    swfwriter::Place p;
    p.depth = uint16_t(3 - id);
    p.character = id;
    m.placeObject(p);
  }
  m.showFrame();
  ActionWriter root2;
  root2.push("root 2").op(Op::Trace).op(Op::Stop);
  m.doAction(root2.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 2),
            (std::vector<std::string>{"a 1", "b 1", "b enterFrame", "b 2", "a enterFrame", "a 2", "root 2"}));
}

TEST(FrameOrder, ChildrenUnloadBeforeTheirParent) {
  // A parent clip holding a child clip is removed by the root's second frame.
  auto m = writer();
  swfwriter::TagStream child, parent;
  ActionWriter childScript, parentScript;
  traceOn(childScript, "onUnload", "child unload");
  child.doAction(childScript.finish());
  child.showFrame();
  m.defineSprite(1, child);
  traceOn(parentScript, "onUnload", "parent unload");
  parent.doAction(parentScript.finish());
  swfwriter::Place p;
  p.character = 1;
  parent.placeObject(p);
  parent.showFrame();
  m.defineSprite(2, parent);
  p.character = 2;
  m.placeObject(p);
  m.showFrame();
  m.removeObject2(1);
  ActionWriter stop;
  stop.op(Op::Stop);
  m.doAction(stop.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 2), (std::vector<std::string>{"child unload", "parent unload"}));
}

TEST(FrameOrder, RemovedClipsUnloadInTheOrderTheFrameRemovesThem) {
  // Clips "d1", "d2", "d3" at depths 1 to 3 trace their names on unload; the root's second
  // frame removes depths 2, 3 and 1.
  auto m = writer();
  swfwriter::TagStream sprite;
  ActionWriter body, script;
  body.push("this").op(Op::GetVariable).push("_name").op(Op::GetMember).op(Op::Trace);
  script.push("this").op(Op::GetVariable).push("onUnload").defineFunction("", {}, body).op(Op::SetMember);
  sprite.doAction(script.finish());
  sprite.showFrame();
  m.defineSprite(1, sprite);
  for (uint16_t depth : {1, 2, 3}) {
    swfwriter::Place p;
    p.depth = depth;
    p.character = 1;
    p.name = "d" + std::to_string(depth);
    m.placeObject(p);
  }
  m.showFrame();
  for (uint16_t depth : {2, 3, 1}) m.removeObject2(depth);
  ActionWriter stop;
  stop.op(Op::Stop);
  m.doAction(stop.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 2), (std::vector<std::string>{"d2", "d3", "d1"}));
}

TEST(FrameOrder, TheRootsOnLoadFollowsItsFirstFrame) {
  auto m = writer();
  ActionWriter a;
  traceOn(a, "onLoad", "root load");
  a.push("root 1").op(Op::Trace).op(Op::Stop);
  m.doAction(a.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 2), (std::vector<std::string>{"root 1", "root load"}));
}

// A clip the timeline places, of a class registered for its symbol, is built by the class's
// constructor after the actions of the frame that places it.
TEST(FrameOrder, ARegisteredClassBuildsItsTimelineClipAfterTheFrameActions) {
  auto m = writer();
  swfwriter::TagStream sprite;
  sprite.showFrame();
  m.defineSprite(1, sprite);
  m.exportAssets({{1, "thing"}});
  ActionWriter ctor;
  ctor.push("built").op(Op::Trace);
  ActionWriter first;
  first.defineFunction("Thing", {}, ctor);
  first.push("Thing").op(Op::GetVariable).push({"thing", 2, "Object"}).op(Op::GetVariable);
  first.push("registerClass").op(Op::CallMethod).op(Op::Pop);
  m.doAction(first.finish());
  m.showFrame();
  swfwriter::Place p;
  p.character = 1;
  m.placeObject(p);
  ActionWriter second;
  second.push("frame 2").op(Op::Trace).op(Op::Stop);
  m.doAction(second.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 3), (std::vector<std::string>{"frame 2", "built"}));
}

}  // namespace
}  // namespace swf
