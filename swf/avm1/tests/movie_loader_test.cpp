// Loading other movies from ActionScript 1/2: a parent movie that loads a child movie the
// test writes beside it (served by an in-memory loader port), into a clip, into a level,
// through MovieClipLoader, and a movie that keeps loading itself.
#include <gtest/gtest.h>

#include <map>

#include "swf/avm1/tests/movie_scripts.h"
#include "swf/movie/tests/memory_loader.h"
#include "swf/movie/timeline.h"

namespace swf::testing {
namespace {

// Plays `parent` for `ticks` ticks with `loader` serving files; the trace lines.
std::vector<std::string> play(const std::vector<uint8_t>& parent, MemoryLoader& loader, int ticks) {
  TraceLog log;
  HostPorts ports;
  ports.log = &log;
  ports.loader = &loader;
  std::string error;
  auto player = Player::load(parent.data(), parent.size(), &error, ports);
  if (!player) return {"load failed: " + error};
  for (int t = 1; t < ticks; ++t) player->tick();
  return log.lines;
}

ActionWriter& trace(ActionWriter& a, const std::string& text) { return a.push(text).op(Op::Trace); }

// trace(prefix + expr) where expr is the variable `name`.
ActionWriter& traceVar(ActionWriter& a, const std::string& prefix, const std::string& name) {
  return a.push(prefix).push(name).op(Op::GetVariable).op(Op::Add2).op(Op::Trace);
}

// The child: its first frame says where it is and leaves a variable behind.
std::vector<uint8_t> childMovie() {
  ActionWriter a;
  traceVar(a, "child in ", "this");
  a.push("answer").push("from child").op(Op::SetVariable);
  return scriptMovie({a});
}

TEST(MovieLoader, LoadMovieFillsTheClipAfterTheCallingFrameWithTheChildsScripts) {
  ActionWriter f1;
  callOn(f1, "_root", "createEmptyMovieClip", {"holder", 1}).op(Op::Pop);
  callOn(f1, "holder", "loadMovie", {"child.swf"}).op(Op::Pop);
  trace(f1, "asked");
  ActionWriter f2;
  f2.push("holder.answer: ");
  member(f2, "holder", "answer").op(Op::Add2).op(Op::Trace);
  f2.op(Op::Stop);
  MemoryLoader loader;
  loader.files["child.swf"] = childMovie();
  // The child arrives once the frame that asked is done.
  EXPECT_EQ(play(scriptMovie({f1, f2}), loader, 2),
            (std::vector<std::string>{"asked", "child in _level0.holder", "holder.answer: from child"}));
}

TEST(MovieLoader, LevelsLoadAndUnloadThroughGetUrl) {
  ActionWriter f1;
  f1.getUrl("child.swf", "_level3");  // loadMovieNum("child.swf", 3)
  traceVar(f1, "level 3 before: ", "_level3");
  ActionWriter f3;
  traceVar(f3, "level 3 answer: ", "_level3.answer");
  f3.push("").push("_level3").getUrl2(0);  // unloadMovieNum(3)
  ActionWriter f5;
  traceVar(f5, "level 3 after: ", "_level3");
  f5.op(Op::Stop);
  MemoryLoader loader;
  loader.files["child.swf"] = childMovie();
  EXPECT_EQ(play(scriptMovie({f1, f3, f5}), loader, 3),
            (std::vector<std::string>{"level 3 before: undefined", "child in _level3", "level 3 answer: from child",
                                      "level 3 after: undefined"}));
}

TEST(MovieLoader, AMovieLoadedIntoLevelZeroTakesTheRootsPlace) {
  ActionWriter f1;
  trace(f1, "parent frame 1");
  f1.getUrl("child.swf", "_level0");  // loadMovieNum("child.swf", 0)
  ActionWriter f2;
  trace(f2, "parent frame 2");
  MemoryLoader loader;
  loader.files["child.swf"] = childMovie();
  EXPECT_EQ(play(scriptMovie({f1, f2}), loader, 3), (std::vector<std::string>{"parent frame 1", "child in _level0"}));
}

// A MovieClipLoader handler that traces its event and arguments.
void handler(ActionWriter& a, const std::string& event) {
  ActionWriter body;
  body.push(event + " ").push("t").op(Op::GetVariable).op(Op::Add2);
  for (const char* p : {"x", "y"}) body.push(" ").op(Op::Add2).push(p).op(Op::GetVariable).op(Op::Add2);
  body.op(Op::Trace);
  a.push("mcl").op(Op::GetVariable).push(event);
  a.defineFunction("", {"t", "x", "y"}, body);
  a.op(Op::SetMember);
}

TEST(MovieLoader, MovieClipLoaderEventsComeInThePlayersOrder) {
  const std::vector<uint8_t> child = childMovie();
  const std::string size = std::to_string(child.size());
  struct Case {
    const char* url;
    std::vector<std::string> expected;
  } cases[] = {
      // A file that arrives does so a frame later; a missing one fails at once.
      {"child.swf",
       {"returned true", "frame 2", "onLoadStart _level0.holder undefined undefined",
        "onLoadProgress _level0.holder " + size + " " + size, "onLoadComplete _level0.holder 0 undefined",
        "child in _level0.holder", "onLoadInit _level0.holder undefined undefined"}},
      {"missing.swf", {"returned true", "onLoadError _level0.holder URLNotFound 0", "frame 2"}},
      // A file that is no movie arrives empty: the clip is emptied.
      {"broken.swf",
       {"returned true", "frame 2", "onLoadStart _level0.holder undefined undefined",
        "onLoadProgress _level0.holder 0 0", "onLoadComplete _level0.holder 0 undefined",
        "onLoadInit _level0.holder undefined undefined"}},
  };
  for (const Case& c : cases) {
    ActionWriter f1;
    callOn(f1, "_root", "createEmptyMovieClip", {"holder", 1}).op(Op::Pop);
    setNew(f1, "mcl", "MovieClipLoader", {});
    for (const char* e : {"onLoadStart", "onLoadProgress", "onLoadComplete", "onLoadInit", "onLoadError"})
      handler(f1, e);
    f1.push("returned ");
    pushArgs(f1, {c.url, "holder"}).push("mcl").op(Op::GetVariable).push("loadClip").op(Op::CallMethod);
    f1.op(Op::Add2).op(Op::Trace);
    ActionWriter f2;
    trace(f2, "frame 2").op(Op::Stop);
    MemoryLoader loader;
    loader.files["child.swf"] = child;
    loader.files["broken.swf"] = {'F', 'W', 'S', 1, 2};
    EXPECT_EQ(play(scriptMovie({f1, f2}), loader, 3), c.expected) << c.url;
  }
}

TEST(MovieLoader, LoadVariablesSetsTheClipsVariablesOnALaterTick) {
  ActionWriter f1;
  f1.push("vars.txt").push("_root").getUrl2(0xC0);  // loadVariables("vars.txt", _root)
  traceVar(f1, "now: ", "a");
  ActionWriter f3;
  traceVar(f3, "later: ", "a");
  traceVar(f3, "later: ", "b");
  f3.op(Op::Stop);
  MemoryLoader loader;
  std::string text = "a=1&b=two%20words";
  loader.files["vars.txt"] = std::vector<uint8_t>(text.begin(), text.end());
  EXPECT_EQ(play(scriptMovie({f1, f3}), loader, 2),
            (std::vector<std::string>{"now: undefined", "later: 1", "later: two words"}));
}

// A movie that loads itself into a new clip of its own nests one level deeper each tick:
// the nesting limit stops it, and the file is read and decoded once.
TEST(MovieLoader, AMovieLoadingItselfIntoItselfStopsAtTheNestingLimit) {
  ActionWriter f1;
  trace(f1, "copy");
  callOn(f1, "this", "createEmptyMovieClip", {"inner", 1}).op(Op::Pop);
  callOn(f1, "inner", "loadMovie", {"self.swf"}).op(Op::Pop);
  MemoryLoader loader;
  loader.files["self.swf"] = scriptMovie({f1});
  std::vector<std::string> copies = play(loader.files["self.swf"], loader, 200);
  EXPECT_GE(copies.size(), 10u);
  EXPECT_LE(copies.size(), size_t(swf::kMaxSpriteNesting));
  EXPECT_EQ(loader.reads, 1);
}

}  // namespace
}  // namespace swf::testing
