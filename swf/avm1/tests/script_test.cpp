// Scripts in movies made with the action writer: timeline control, scope and prototype
// lookups, functions, exceptions and the limits that keep a movie from hanging.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"

namespace swf {
namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;
using swfwriter::Undefined;

// Keeps trace lines and script errors apart, so a test can require an error without it showing up
// among the traced lines.
class Log : public LogPort {
 public:
  void trace(const std::string& line) override { lines.push_back(line); }
  void scriptError(const std::string& message) override { errors.push_back(message); }
  std::vector<std::string> lines, errors;
};

// frame is zero-based: a movie stopped on its first frame reports 0, and one stopped on its second
// reports 1.
struct Played {
  std::vector<std::string> trace, errors;
  int frame = 0;
};

// Plays `movie` for `ticks` ticks (tick 1 shows the first frame).
Played play(const std::vector<uint8_t>& movie, int ticks) {
  Log log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  // A failed load is recorded here but the test goes on with an empty Played.
  EXPECT_TRUE(player) << error;
  Played r;
  if (!player) return r;
  // Loading already shows the first frame, so ticks = 1 runs no tick and ticks = 2 runs one.
  for (int t = 1; t < ticks; ++t) player->tick();
  r.trace = log.lines;
  r.errors = log.errors;
  r.frame = player->currentFrame();
  return r;
}

// The header's version selects the version-dependent rules the player applies, such as name case
// and how undefined prints.
swfwriter::MovieWriter writer(int version = 8) {
  swfwriter::Header h;
  h.version = uint8_t(version);
  h.stage = {0, 2000, 0, 2000};
  return swfwriter::MovieWriter(h);
}

// One frame per script, each tracing its frame number first.
std::vector<uint8_t> framesMovie(const std::vector<ActionWriter>& scripts, int version = 8) {
  auto m = writer(version);
  for (size_t i = 0; i < scripts.size(); ++i) {
    // The frame-number trace is its own DoAction ahead of the script, so it runs even when the
    // script stops, throws or is abandoned; trace[0] is always "frame 1".
    ActionWriter a;
    a.push("frame " + std::to_string(i + 1)).op(Op::Trace);
    m.doAction(a.finish());
    m.doAction(scripts[i].finish());
    m.showFrame();
  }
  return m.finish();
}

std::vector<uint8_t> oneFrame(const ActionWriter& script, int version = 8) { return framesMovie({script}, version); }

TEST(Script, StopInTheFirstFrameHoldsTheMovieThere) {
  ActionWriter stop;
  stop.op(Op::Stop);
  // Five ticks, yet only frame 1 ever runs, and the movie is still at index 0.
  Played r = play(framesMovie({stop, ActionWriter(), ActionWriter()}), 5);
  EXPECT_EQ(r.trace, std::vector<std::string>{"frame 1"});
  EXPECT_EQ(r.frame, 0);
}

TEST(Script, GotosRunTheTargetFrameAndPlayOrStop) {
  ActionWriter first, second, third;
  // gotoFrame takes a zero-based index, so 2 runs the third frame at once; playing on, the next
  // tick wraps to frame 1, which jumps again, so frame 2's stop never runs.
  first.gotoFrame(2).op(Op::Play);  // frame 3, playing on
  third.push("loop").op(Op::Trace);
  second.op(Op::Stop);
  Played r = play(framesMovie({first, second, third}), 2);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "frame 3", "loop", "frame 1", "frame 3", "loop"}));
  ActionWriter labelled;
  // The string "2" lands on the second frame, and false means stop there, so after four ticks the
  // movie is still at index 1.
  labelled.push("2").gotoFrame2(false);
  Played s = play(framesMovie({labelled, ActionWriter()}), 4);
  EXPECT_EQ(s.trace, (std::vector<std::string>{"frame 1", "frame 2"}));
  EXPECT_EQ(s.frame, 1);
}

TEST(Script, VariableNamesIgnoreCaseBeforeSwf7) {
  ActionWriter a;
  // Sets Abc and reads abc: at version 6 the two names are one variable, at 7 they differ.
  a.push({"Abc", 1}).op(Op::SetVariable).push("abc").op(Op::GetVariable).op(Op::Trace);
  EXPECT_EQ(play(oneFrame(a, 6), 1).trace.back(), "1");
  EXPECT_EQ(play(oneFrame(a, 7), 1).trace.back(), "undefined");
}

TEST(Script, UndefinedPrintsByVersion) {
  ActionWriter a;
  // At version 6 undefined joins as an empty string, so "x" + undefined is "x".
  a.push({"x", swfwriter::Undefined{}}).op(Op::Add2).op(Op::Trace);
  EXPECT_EQ(play(oneFrame(a, 6), 1).trace.back(), "x");
  EXPECT_EQ(play(oneFrame(a, 7), 1).trace.back(), "xundefined");
}

TEST(Script, ClosuresSeeTheirDefiningScopeAndPrototypesAreSearched) {
  // function make(n) { return function() { return n; }; }  trace(make(7)());
  ActionWriter inner, make, a;
  inner.push("n").op(Op::GetVariable).op(Op::Return);
  make.defineFunction("", {}, inner).op(Op::Return);
  a.defineFunction("make", {"n"}, make);
  // The swap and two pops remove only the pushed 0 and undefined; the first closure stays on the
  // stack below.
  a.push({7, 1, "make"}).op(Op::CallFunction).push({0, swfwriter::Undefined{}}).op(Op::StackSwap);
  a.op(Op::Pop).op(Op::Pop);
  a.push({7, 1, "make"}).op(Op::CallFunction).storeRegister(1).op(Op::Pop);
  // CallMethod with an undefined name calls the object itself, so this calls the closure in
  // register 1 with no arguments and gets the 7 that make captured.
  a.push({0, swfwriter::Register{1}, swfwriter::Undefined{}}).op(Op::CallMethod).op(Op::Trace);
  // function C() {}  C.prototype.greet = "hi";  trace(new C().greet);
  ActionWriter empty;
  a.defineFunction("C", {}, empty);
  a.push({"C"}).op(Op::GetVariable).push("prototype").op(Op::GetMember).push({"greet", "hi"}).op(Op::SetMember);
  // The new object has no greet of its own; the value is found on C.prototype.
  a.push({0, "C"}).op(Op::NewObject).push("greet").op(Op::GetMember).op(Op::Trace);
  Played r = play(oneFrame(a), 1);
  // Three lines: "frame 1", the closure's 7 and the prototype's "hi".
  ASSERT_EQ(r.trace.size(), 3u);
  EXPECT_EQ(r.trace[1], "7");
  EXPECT_EQ(r.trace[2], "hi");
}

TEST(Script, DefineFunction2PutsArgumentsAndThisInRegisters) {
  // function f(a /* r2 */) { return this.k + a; }  with this preloaded in r1
  ActionWriter body, a;
  body.push({swfwriter::Register{1}, "k"}).op(Op::GetMember).push(swfwriter::Register{2}).op(Op::Add2).op(Op::Return);
  a.defineFunction2("f", 3, 0x1 /* preload this */, {{2, "a"}}, body);
  a.push({"o", "k", 40, 1}).op(Op::InitObject).op(Op::SetVariable);
  // Each of these two lines pushes and then pops its values, leaving the stack and the variables
  // as they were.
  a.push({"o", "f"}).op(Op::GetVariable).op(Op::PushDuplicate).op(Op::Pop).op(Op::Pop);
  a.push({"o"}).op(Op::GetVariable).push({"f"}).op(Op::GetVariable).op(Op::Pop).op(Op::Pop);
  a.push({"o"}).op(Op::GetVariable).push("f").push("f").op(Op::GetVariable).op(Op::SetMember);
  // Calls o.f(2): this is o, so r1.k is 40, and the argument lands in r2, giving 40 + 2 = 42.
  a.push({2, 1, "o"}).op(Op::GetVariable).push("f").op(Op::CallMethod).op(Op::Trace);
  Played r = play(oneFrame(a), 1);
  EXPECT_EQ(r.trace.back(), "42");
}

TEST(Script, ThrownValuesReachCatchAndFinallyRuns) {
  ActionWriter body, handler, fin, a;
  // The throw leaves the block, so "not reached" is never traced; the catch reads the thrown
  // "boom" from e.
  body.push("boom").op(Op::Throw).push("not reached").op(Op::Trace);
  handler.push("e").op(Op::GetVariable).op(Op::Trace);
  fin.push("finally").op(Op::Trace);
  a.tryCatch(body, "e", &handler, &fin);
  Played r = play(oneFrame(a), 1);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "boom", "finally"}));
}

// Answers where the player differs from the obvious: 32-bit wrapping, >>> signed up to
// SWF 8, plain calls of constructors.
TEST(Script, ConversionsAndPlainConstructorCallsAnswerAsThePlayerDoes) {
  struct Case {
    const char* what;
    int version;
    std::function<void(ActionWriter&)> script;  // leaves one value to trace
    const char* traced;
  } cases[] = {
      {"int(0xFFFFFFFF)", 8, [](ActionWriter& a) { a.push(4294967295.0).op(Op::ToInteger); }, "-1"},
      {"0xFFFFFFFF >>> 0, SWF 8", 8,
       [](ActionWriter& a) {
         // Operands go in left first, so 4294967295 is shifted by 0.
         a.push({4294967295.0, 0}).op(Op::BitURShift);
       },
       "-1"},
      {"0xFFFFFFFF >>> 0, SWF 9", 9,
       [](ActionWriter& a) {
         a.push({4294967295.0, 0}).op(Op::BitURShift);
       },
       "4294967295"},
      {"typeof Error('x')", 8,
       [](ActionWriter& a) {
         a.push({"x", 1, "Error"}).op(Op::CallFunction).op(Op::TypeOf);
       },
       "undefined"},
      {"Object() has no prototype", 8,
       [](ActionWriter& a) {
         a.push({0, "Object"}).op(Op::CallFunction);
       },
       "[type Object]"},
      // U+FF61 against U+10002 written as two three-byte surrogates: compared by code point.
      {"\\uFF61 < \\uD800\\uDC02", 8,
       [](ActionWriter& a) {
         // Compared as UTF-16 units the surrogate 0xD800 is below 0xFF61 and the answer would be
         // false; as code points 0xFF61 is below 0x10002, hence true.
         a.push({"\xEF\xBD\xA1", "\xED\xA0\x80\xED\xB0\x82"}).op(Op::Less2);
       },
       "true"},
      {"Number('0x-10'), SWF 6", 6, [](ActionWriter& a) { a.push("0x-10").op(Op::ToNumber); }, "-16"},
      {"{} / {}, SWF 4", 4,
       [](ActionWriter& a) {
         a.push({0, 0}).op(Op::InitObject).push(0).op(Op::InitObject).op(Op::Divide);
       },
       "#ERROR#"},
      {"['a', 'b'].splice(undefined)", 8,
       [](ActionWriter& a) {
         // InitArray takes the count 2 and then "a" and "b", leaving 1 and undefined beneath as
         // splice's argument count and argument.
         a.push(Undefined{}).push({1, "b", "a", 2}).op(Op::InitArray).push("splice").op(Op::CallMethod);
       },
       "undefined"},
      {"Math.abs(), SWF 6", 6,
       [](ActionWriter& a) {
         a.push({0, "Math"}).op(Op::GetVariable).push("abs").op(Op::CallMethod);
       },
       "NaN"},
      {"Math.pow(2, null), SWF 6", 6,
       [](ActionWriter& a) {
         // null converts to 0 here, so 2 to the power 0 gives 1.
         a.push(swfwriter::Null{}).push({2, 2, "Math"}).op(Op::GetVariable).push("pow").op(Op::CallMethod);
       },
       "1"},
      // A broadcaster's list holds undefined and null as one listener: the newer replaces it.
      {"addListener(), addListener(null)", 8,
       [](ActionWriter& a) {
         a.push("o").push(0).op(Op::InitObject).op(Op::SetVariable);
         a.push("o").op(Op::GetVariable).push({1, "AsBroadcaster"}).op(Op::GetVariable);
         a.push("initialize").op(Op::CallMethod).op(Op::Pop);
         a.push({0, "o"}).op(Op::GetVariable).push("addListener").op(Op::CallMethod).op(Op::Pop);
         a.push(swfwriter::Null{}).push({1, "o"}).op(Op::GetVariable).push("addListener").op(Op::CallMethod);
         // The listener array holds a single null, which is what the trace prints.
         a.op(Op::Pop).push("o").op(Op::GetVariable).push("_listeners").op(Op::GetMember);
       },
       "null"},
      {"'hello world'.substr(3, -4)", 8,
       [](ActionWriter& a) {
         // A length of -4 is counted back from the length 11: 11 - 4 = 7 characters from index 3
         // give "lo worl".
         a.push({-4, 3, 2, "hello world", "substr"}).op(Op::CallMethod);
       },
       "lo worl"},
      {"'hello world'.substr(3, -3) reaches the end: nothing", 8,
       [](ActionWriter& a) {
         // Appending "|" shows an empty string rather than undefined: with -3, 11 - 3 = 8
         // characters from index 3 would end exactly at 11, and nothing is returned.
         a.push({-3, 3, 2, "hello world", "substr"}).op(Op::CallMethod).push("|").op(Op::Add2);
       },
       "|"},
      {"['a', 'b'].splice(0, -1)", 8,
       [](ActionWriter& a) {
         a.push({-1, 0, 2, "b", "a", 2}).op(Op::InitArray).push("splice").op(Op::CallMethod);
       },
       "undefined"},
  };
  for (const Case& c : cases) {
    ActionWriter a;
    c.script(a);
    a.op(Op::Trace);
    // back() skips the "frame 1" line that oneFrame puts first.
    EXPECT_EQ(play(oneFrame(a, c.version), 1).trace.back(), c.traced) << c.what;
  }
}

// valueOf calls trace their side: Add2 and Subtract convert the right operand first.
TEST(Script, BinaryOperatorsConvertTheRightOperandFirst) {
  for (Op op : {Op::Add2, Op::Subtract}) {
    ActionWriter a;
    for (const char* side : {"left", "right"}) {
      // var side = {valueOf: function() { trace(side); return 1; }}
      ActionWriter body;
      body.push(side).op(Op::Trace).push(1).op(Op::Return);
      // Builds { valueOf: function } and stores it in a variable named after its side, so each
      // conversion traces which operand it came from.
      a.push({side, "valueOf"}).defineFunction("", {}, body).push(1).op(Op::InitObject).op(Op::SetVariable);
    }
    // left is pushed first and right on top, so a trace of "right" before "left" shows the right
    // operand converted first.
    a.push("left").op(Op::GetVariable).push("right").op(Op::GetVariable).op(op).op(Op::Pop);
    EXPECT_EQ(play(oneFrame(a), 1).trace, (std::vector<std::string>{"frame 1", "right", "left"}));
  }
}

// The movie arrives frame by frame: a name exported in frame 2 is not there in frame 1.
TEST(Script, AttachMovieFindsOnlyTheExportsTheMovieHasReached) {
  auto m = writer(7);
  swfwriter::TagStream sprite;
  sprite.showFrame();
  m.defineSprite(1, sprite);
  auto attach = [](const char* name, int depth) {
    ActionWriter a;
    // attachMovie("later", name, depth) on this; its result is traced, undefined when the symbol
    // is not found.
    a.push({depth, name, "later", 3, "this"}).op(Op::GetVariable).push("attachMovie").op(Op::CallMethod).op(Op::Trace);
    return a;
  };
  m.doAction(attach("a", 1).finish());
  m.showFrame();
  // The export is written after frame 1's showFrame, so it belongs to frame 2 and frame 1's attach
  // cannot find it.
  m.exportAssets({{1, "later"}});
  ActionWriter second = attach("b", 2);
  second.op(Op::Stop);
  m.doAction(second.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 2).trace, (std::vector<std::string>{"undefined", "_level0.b"}));
}

// attachMovie of a symbol registered with a class: the init object's members first, then the
// class's constructor on the new clip.
TEST(Script, AttachMovieRunsTheRegisteredClassAfterTheInitObject) {
  auto m = writer(7);
  swfwriter::TagStream sprite;
  sprite.showFrame();
  m.defineSprite(1, sprite);
  m.exportAssets({{1, "thing"}});
  ActionWriter ctor;
  ctor.push("this").op(Op::GetVariable).push("v").op(Op::GetMember).op(Op::Trace);
  ActionWriter a;
  a.defineFunction("Thing", {}, ctor);
  // Object.registerClass("thing", Thing): the arguments are pushed last first, Thing below
  // "thing".
  a.push("Thing").op(Op::GetVariable).push({"thing", 2, "Object"}).op(Op::GetVariable);
  a.push("registerClass").op(Op::CallMethod).op(Op::Pop);
  // attachMovie("thing", "t", 1, {v: 5}); the constructor's trace of this.v shows 5, so v was
  // copied before it ran.
  a.push({"v", 5, 1}).op(Op::InitObject).push({1, "t", "thing", 4, "this"}).op(Op::GetVariable);
  a.push("attachMovie").op(Op::CallMethod).op(Op::Trace);
  // t.__constructor__ === Thing shows the clip was built by the registered class.
  a.push("t").op(Op::GetVariable).push("__constructor__").op(Op::GetMember);
  a.push("Thing").op(Op::GetVariable).op(Op::StrictEquals).op(Op::Trace);
  a.op(Op::Stop);
  m.doAction(a.finish());
  m.showFrame();
  EXPECT_EQ(play(m.finish(), 1).trace, (std::vector<std::string>{"5", "_level0.t", "true"}));
}

TEST(Script, APrototypeChainThatLoopsEndsTheActionList) {
  // o = {}; o.__proto__ = o; trace(o.x); trace("after");
  ActionWriter a;
  a.push({"o", 0}).op(Op::InitObject).op(Op::SetVariable);
  // o.__proto__ = o makes the lookup of a missing member circle forever.
  a.push("o").op(Op::GetVariable).push("__proto__").push("o").op(Op::GetVariable).op(Op::SetMember);
  a.push("o").op(Op::GetVariable).push("x").op(Op::GetMember).op(Op::Trace);
  a.push("after").op(Op::Trace);
  // Neither the undefined lookup nor "after" is traced: the action list is abandoned with an error
  // at the looping lookup.
  Played r = play(oneFrame(a), 1);
  EXPECT_EQ(r.trace, std::vector<std::string>{"frame 1"});
  EXPECT_FALSE(r.errors.empty());
}

TEST(Script, RunawayScriptsStopAndTheMovieGoesOn) {
  // Frame 1 loops forever; frame 2 still runs on the next tick.
  ActionWriter spin, second;
  auto top = spin.newLabel();
  // A label jumped to from straight after itself: an endless loop that only the player's limit
  // ends.
  spin.place(top).jump(top);
  second.op(Op::Stop);
  Played r = play(framesMovie({spin, second}), 2);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "frame 2"}));
  // The loop's action list is stopped with an error, and frame 2 still runs on the next tick.
  EXPECT_FALSE(r.errors.empty());
}

TEST(Script, RecursionStopsAt256CallsWithTheError) {
  // function f() { f(); }  f();  trace("after");
  ActionWriter body, a, next;
  body.push({0, "f"}).op(Op::CallFunction).op(Op::Pop);
  // f calls itself with no way out; "after" is never reached.
  a.defineFunction("f", {}, body).push({0, "f"}).op(Op::CallFunction).op(Op::Pop).push("after").op(Op::Trace);
  next.op(Op::Stop);
  Played r = play(framesMovie({a, next}), 2);
  ASSERT_EQ(r.errors.size(), 1u);
  // The error text names the limit of 256.
  EXPECT_NE(r.errors[0].find("256"), std::string::npos);
  // The action list that overflowed is abandoned; the next frame's still run.
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "frame 2"}));
}

// call() of a frame whose actions call it again nests like a recursive function: the same
// error, and the movie goes on.
TEST(Script, AFrameThatCallsItselfStopsAtTheRecursionLimit) {
  ActionWriter a, next;
  // Frame 1's script calls frame "1", so each call runs the same actions and calls again.
  a.push("1").callFrame();
  next.op(Op::Stop);
  Played r = play(framesMovie({a, next}), 2);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("256"), std::string::npos);
  // The next frame still runs on the next tick after the nested calls are abandoned.
  EXPECT_EQ(r.trace.back(), "frame 2");
}

TEST(Script, ScriptsChangeTheDisplayList) {
  // _root.createEmptyMovieClip("a", 1); a.swapDepths(5); trace(a.getDepth()); a.removeMovieClip(); trace(a);
  ActionWriter a;
  a.push({1, "a", 2, "_root"}).op(Op::GetVariable).push("createEmptyMovieClip").op(Op::CallMethod).op(Op::Trace);
  a.push({5, 1, "a"}).op(Op::GetVariable).push("swapDepths").op(Op::CallMethod).op(Op::Pop);
  a.push({0, "a"}).op(Op::GetVariable).push("getDepth").op(Op::CallMethod).op(Op::Trace);
  a.push({0, "a"}).op(Op::GetVariable).push("removeMovieClip").op(Op::CallMethod).op(Op::Pop);
  // After removeMovieClip the name a no longer resolves, so typeof gives "undefined".
  a.push("a").op(Op::GetVariable).op(Op::TypeOf).op(Op::Trace);
  Played r = play(oneFrame(a), 1);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "_level0.a", "5", "undefined"}));
}

TEST(Script, CloneSpriteTakesTheDepthTheCompilerOffset) {
  // _root.createEmptyMovieClip("a", 1); duplicateMovieClip("a", "b", 3) (compiled as 3 + 16384);
  // trace(b.getDepth())
  ActionWriter a;
  a.push({1, "a", 2, "_root"}).op(Op::GetVariable).push("createEmptyMovieClip").op(Op::CallMethod).op(Op::Pop);
  // The depth pushed is 16384 + 3; getDepth reports 3, so CloneSprite takes the offset off.
  a.push({"a", "b", 3 + 16384}).op(Op::CloneSprite);
  a.push({0, "b"}).op(Op::GetVariable).push("getDepth").op(Op::CallMethod).op(Op::Trace);
  Played r = play(oneFrame(a), 1);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"frame 1", "3"}));
}

TEST(Script, ChildFramesRunAfterTheirParentsFirstFrameAndBeforeItLater) {
  // A sprite with two frames placed on a two-frame root; each frame traces its name.
  auto m = writer();
  swfwriter::TagStream sprite;
  for (int f = 1; f <= 2; ++f) {
    ActionWriter a;
    a.push("child " + std::to_string(f)).op(Op::Trace);
    sprite.doAction(a.finish());
    sprite.showFrame();
  }
  m.defineSprite(1, sprite);
  swfwriter::Place p;
  p.depth = 1;
  p.character = 1;
  m.placeObject(p);
  for (int f = 1; f <= 2; ++f) {
    ActionWriter a;
    a.push("root " + std::to_string(f)).op(Op::Trace);
    if (f == 2) a.op(Op::Stop);
    m.doAction(a.finish());
    m.showFrame();
  }
  // Two ticks: the load shows root 1 and then the child's first frame, and the next tick runs the
  // child's second frame before the root's.
  Played r = play(m.finish(), 2);
  EXPECT_EQ(r.trace, (std::vector<std::string>{"root 1", "child 1", "child 2", "root 2"}));
}

}  // namespace
}  // namespace swf
