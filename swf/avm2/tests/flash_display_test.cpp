// The player's classes driven from C++: the display list, event flow through it, the
// frame lifecycle's order, ByteArray and the document class of a movie.
#include <gtest/gtest.h>

#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/tests/script_fixture.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/abc_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"

namespace swf::avm2 {
namespace {

using Lines = std::vector<std::string>;

Lines* gLog = nullptr;

// A listener that logs "<currentTarget name>:<type>:<phase>".
Value logListener(Vm& vm, const Value&, const Value* a, int c) {
  Value e = arg(a, c, 0);
  Value target = vm.getPublic(e, "currentTarget");
  std::string name = displayOf(vm, target) ? vm.toString(vm.getPublic(target, "name")) : "?";
  gLog->push_back(name + ":" + vm.toString(vm.getPublic(e, "type")) + ":" + vm.toString(vm.getPublic(e, "eventPhase")));
  return Value();
}

Value stopListener(Vm& vm, const Value&, const Value* a, int c) {
  logListener(vm, Value(), a, c);
  vm.callPublic(arg(a, c, 0), "stopPropagation", {});
  return Value();
}

class FlashClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log;
    vm.traceSink = [this](const std::string& line) { log.push_back("trace: " + line); };
  }
  void TearDown() override { gLog = nullptr; }

  Value make(const char* cls, std::vector<Value> args = {}) {
    return vm.constructInstance(vm.findClass(cls), args.data(), int(args.size()));
  }
  Value sprite(const char* name) {
    Value s = make("flash.display.Sprite");
    vm.setPublic(s, "name", Value::string(name));
    return s;
  }
  void listen(const Value& o, const char* type, NativeFn fn, bool capture = false) {
    Value f = Value::object(vm.newNative(fn, "listener", 1));
    vm.callPublic(o, "addEventListener", {Value::string(type), f, Value::boolean(capture)});
  }
  // The text of the error `fn` throws, or "" when it throws none.
  std::string errorOf(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const ScriptThrow& t) {
      return vm.errorText(t.value);
    }
    return "";
  }

  Vm vm;
  Lines log;
};

TEST_F(FlashClasses, ContainersKeepChildrenInIndexOrder) {
  Value parent = sprite("p"), a = sprite("a"), b = sprite("b"), c = sprite("c");
  vm.callPublic(parent, "addChild", {a});
  vm.callPublic(parent, "addChild", {b});
  vm.callPublic(parent, "addChildAt", {c, Value::integer(0)});
  auto names = [&] {
    std::string out;
    int n = vm.toInt(vm.getPublic(parent, "numChildren"));
    for (int i = 0; i < n; ++i)
      out += vm.toString(vm.getPublic(vm.callPublic(parent, "getChildAt", {Value::integer(i)}), "name"));
    return out;
  };
  EXPECT_EQ(names(), "cab");
  vm.callPublic(parent, "setChildIndex", {c, Value::integer(2)});
  EXPECT_EQ(names(), "abc");
  vm.callPublic(parent, "swapChildren", {a, c});
  EXPECT_EQ(names(), "cba");
  vm.callPublic(parent, "removeChildAt", {Value::integer(1)});
  EXPECT_EQ(names(), "ca");
  EXPECT_TRUE(vm.getPublic(b, "parent").isNull());
  EXPECT_EQ(vm.callPublic(parent, "getChildByName", {Value::string("a")}).o, a.o);
  EXPECT_TRUE(vm.toBoolean(vm.callPublic(parent, "contains", {a})));
  // Adding a child elsewhere takes it from its old parent.
  Value other = sprite("o");
  vm.callPublic(other, "addChild", {a});
  EXPECT_EQ(names(), "c");
  EXPECT_EQ(vm.getPublic(a, "parent").o, other.o);
}

TEST_F(FlashClasses, ContainerErrorsAreThePlayers) {
  Value parent = sprite("p"), child = sprite("c");
  vm.callPublic(parent, "addChild", {child});
  struct Case {
    std::function<void()> act;
    const char* text;
  } cases[] = {
      {[&] { vm.callPublic(parent, "addChild", {Value::null()}); },
       "TypeError: Error #2007: Parameter child must be non-null."},
      {[&] { vm.callPublic(parent, "addChild", {parent}); },
       "ArgumentError: Error #2024: An object cannot be added as a child of itself."},
      {[&] { vm.callPublic(child, "addChild", {parent}); },
       "ArgumentError: Error #2150: An object cannot be added as a child to one of it's children (or children's "
       "children, etc.)."},
      {[&] { vm.callPublic(child, "removeChild", {parent}); },
       "ArgumentError: Error #2025: The supplied DisplayObject must be a child of the caller."},
      {[&] { vm.callPublic(parent, "getChildAt", {Value::integer(1)}); },
       "RangeError: Error #2006: The supplied index is out of bounds."},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.act), c.text);
}

TEST_F(FlashClasses, EventsCaptureTargetAndBubble) {
  Value top = sprite("top"), mid = sprite("mid"), leaf = sprite("leaf");
  vm.callPublic(top, "addChild", {mid});
  vm.callPublic(mid, "addChild", {leaf});
  for (const Value& o : {top, mid, leaf}) {
    listen(o, "ping", logListener, true);
    listen(o, "ping", logListener, false);
  }
  Value e = make("flash.events.Event", {Value::string("ping"), Value::boolean(true)});
  vm.callPublic(leaf, "dispatchEvent", {e});
  EXPECT_EQ(log, (Lines{"top:ping:1", "mid:ping:1", "leaf:ping:2", "mid:ping:3", "top:ping:3"}));

  // Not bubbling: capture and target only; stopPropagation ends it after that object.
  log.clear();
  listen(mid, "quiet", stopListener, true);
  listen(leaf, "quiet", logListener);
  vm.callPublic(leaf, "dispatchEvent", {make("flash.events.Event", {Value::string("quiet")})});
  EXPECT_EQ(log, (Lines{"mid:quiet:1"}));
}

TEST_F(FlashClasses, ListenersRunByPriorityThenOrderAdded) {
  Value o = sprite("o");
  Value low = Value::object(vm.newNative(logListener, "low", 1));
  Value high = Value::object(vm.newNative(stopListener, "high", 1));
  vm.callPublic(o, "addEventListener", {Value::string("x"), low});
  vm.callPublic(o, "addEventListener", {Value::string("x"), high, Value::boolean(false), Value::integer(5)});
  vm.callPublic(o, "dispatchEvent", {make("flash.events.Event", {Value::string("x")})});
  // stopPropagation does not stop the other listeners of the same object.
  EXPECT_EQ(log, (Lines{"o:x:2", "o:x:2"}));
  EXPECT_EQ(vm.toString(make("flash.events.Event", {Value::string("x"), Value::boolean(true)})),
            "[Event type=\"x\" bubbles=true cancelable=false eventPhase=2]");
}

TEST_F(FlashClasses, AddedEventsFollowTheStage) {
  FlashRuntime rt(vm);
  rt.start("");
  Value root = Value::object(rt.root), child = sprite("child"), grand = sprite("grand");
  vm.callPublic(child, "addChild", {grand});
  for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"}) listen(grand, type, logListener);
  vm.callPublic(root, "addChild", {child});
  vm.callPublic(root, "removeChild", {child});
  EXPECT_EQ(log, (Lines{"grand:addedToStage:2", "grand:removedFromStage:2"}));
  EXPECT_EQ(vm.getPublic(grand, "stage").type, Type::Null);
}

TEST_F(FlashClasses, FrameLifecycleRunsInThePlayersOrder) {
  FlashRuntime rt(vm);
  rt.start("");
  Value root = Value::object(rt.root);
  for (const char* type : {"exitFrame", "enterFrame", "frameConstructed"}) listen(root, type, logListener);
  rt.tick();
  EXPECT_EQ(log, (Lines{"root1:enterFrame:2", "root1:frameConstructed:2", "root1:exitFrame:2"}));
  // Listeners off the display list hear broadcast events too.
  log.clear();
  Value loose = sprite("loose");
  listen(loose, "enterFrame", logListener);
  rt.tick();
  EXPECT_EQ(log, (Lines{"root1:enterFrame:2", "loose:enterFrame:2", "root1:frameConstructed:2", "root1:exitFrame:2"}));
}

// The pointer over drawn objects: over/roll events on entering and leaving, a press and a
// release over the same object is a click, hits on a child bubble through its parent, a
// container with mouseChildren off takes them itself, and a release elsewhere is no click.
TEST_F(FlashClasses, MouseEventsReachTheObjectUnderThePointer) {
  FlashRuntime rt(vm);
  rt.start("");
  Value a = sprite("a"), b = sprite("b");
  auto rect = [&](const Value& s, int x, int y, int size) {
    Value g = vm.getPublic(s, "graphics");
    vm.callPublic(g, "beginFill", {Value::integer(0xFF)});
    vm.callPublic(g, "drawRect", {Value::integer(x), Value::integer(y), Value::integer(size), Value::integer(size)});
  };
  rect(a, 0, 0, 50);
  rect(b, 10, 10, 10);
  vm.setPublic(a, "x", Value::integer(100));
  vm.setPublic(a, "y", Value::integer(100));
  vm.callPublic(a, "addChild", {b});
  vm.callPublic(Value::object(rt.root), "addChild", {a});
  for (const char* type : {"mouseOver", "rollOver", "mouseDown", "mouseUp", "click", "mouseOut", "rollOut"})
    listen(a, type, logListener);
  EXPECT_TRUE(rt.pressableAt(130, 130));
  EXPECT_FALSE(rt.pressableAt(300, 300));

  rt.mouseMove(130, 130);
  rt.mouseDown(130, 130);
  rt.mouseUp(130, 130);
  rt.mouseMove(300, 300);
  EXPECT_EQ(log, (Lines{"a:mouseOver:2", "a:rollOver:2", "a:mouseDown:2", "a:mouseUp:2", "a:click:2", "a:mouseOut:2",
                        "a:rollOut:2"}));
  log.clear();
  rt.mouseDown(115, 115);  // on b: bubbles through a; b's own over/out bubble too
  rt.mouseUp(300, 300);
  EXPECT_EQ(log, (Lines{"a:mouseOver:3", "a:rollOver:2", "a:mouseDown:3", "a:mouseOut:3", "a:rollOut:2"}));
  log.clear();
  vm.setPublic(a, "mouseChildren", Value::boolean(false));
  rt.mouseDown(115, 115);
  rt.mouseUp(115, 115);
  EXPECT_EQ(log, (Lines{"a:mouseOver:2", "a:rollOver:2", "a:mouseDown:2", "a:mouseUp:2", "a:click:2"}));
}

TEST_F(FlashClasses, PositionsAreWholeTwips) {
  Value s = sprite("s");
  vm.setPublic(s, "x", Value::number(10.123));
  vm.setPublic(s, "rotation", Value::number(270));
  EXPECT_EQ(vm.toNumber(vm.getPublic(s, "x")), 10.1);
  EXPECT_EQ(vm.toNumber(vm.getPublic(s, "rotation")), -90);
  Value shape = make("flash.display.Shape");
  vm.callPublic(vm.getPublic(shape, "graphics"), "drawRect",
                {Value::integer(0), Value::integer(0), Value::integer(40), Value::integer(20)});
  vm.setPublic(shape, "scaleX", Value::number(2));
  EXPECT_EQ(vm.toNumber(vm.getPublic(shape, "width")), 80);
}

TEST_F(FlashClasses, ByteArrayReadsWhatItWrote) {
  Value b = make("flash.utils.ByteArray");
  vm.callPublic(b, "writeInt", {Value::integer(-2)});
  vm.callPublic(b, "writeUTF", {Value::string("hé")});
  vm.setPublic(b, "endian", Value::string("littleEndian"));
  vm.callPublic(b, "writeShort", {Value::integer(0x1234)});
  EXPECT_EQ(vm.toNumber(vm.getPublic(b, "length")), 4 + 2 + 3 + 2);
  EXPECT_EQ(vm.toInt(vm.getProperty(b, vm.nameFromValue(Value::integer(9), nullptr))), 0x34);
  vm.callPublic(b, "compress", {});
  vm.callPublic(b, "uncompress", {});
  vm.setPublic(b, "endian", Value::string("bigEndian"));
  EXPECT_EQ(vm.toInt(vm.callPublic(b, "readInt", {})), -2);
  EXPECT_EQ(vm.toString(vm.callPublic(b, "readUTF", {})), "hé");
  vm.callPublic(b, "readShort", {});
  // An EOFError names itself plain "Error", as the player's flash.errors classes do.
  EXPECT_EQ(errorOf([&] { vm.callPublic(b, "readByte", {}); }), "Error: Error #2030: End of file was encountered.");
}

// removeChildren(from, to) on three children: what is left, or the error.
TEST_F(FlashClasses, RemoveChildrenTakesARangeOrNothingPastTheEnd) {
  struct Case {
    std::vector<int> args;
    size_t left;  // children left when no error
    const char* error;
  } cases[] = {
      {{}, 0, ""},
      {{1}, 1, ""},
      {{3}, 3, ""},  // from the end to the end: nothing
      {{100}, 3, ""},
      {{0, 0}, 2, ""},
      {{1, 2}, 1, ""},
      {{0, 3}, 3, "RangeError: Error #2006: The supplied index is out of bounds."},
      {{-1}, 3, "RangeError: Error #2006: The supplied index is out of bounds."},
      {{2, 1}, 3, "RangeError: Error #2006: The supplied index is out of bounds."},
  };
  for (const auto& k : cases) {
    Value parent = sprite("p");
    for (const char* n : {"a", "b", "c"}) vm.callPublic(parent, "addChild", {sprite(n)});
    std::vector<Value> args;
    for (int a : k.args) args.push_back(Value::integer(a));
    std::string error =
        errorOf([&] { vm.callProperty(parent, vm.publicName("removeChildren"), args.data(), int(args.size())); });
    EXPECT_EQ(error, k.error) << k.args.size();
    EXPECT_EQ(vm.toInt(vm.getPublic(parent, "numChildren")), int(k.left)) << k.args.size();
  }
  // An empty container: all of nothing is fine, an explicit index is not.
  Value empty = sprite("e");
  EXPECT_EQ(errorOf([&] { vm.callPublic(empty, "removeChildren", {}); }), "");
  EXPECT_EQ(errorOf([&] {
              vm.callPublic(empty, "removeChildren", {Value::integer(0), Value::integer(0)});
            }),
            "RangeError: Error #2006: The supplied index is out of bounds.");
}

// A mouse event's stage position is its local one through its target's transform: NaN
// while unset, 0 with no display object for a target, and it shows in toString.
TEST_F(FlashClasses, MouseEventStagePositionFollowsTheTarget) {
  Value unset = make("flash.events.MouseEvent", {Value::string("m")});
  EXPECT_EQ(vm.toString(vm.getPublic(unset, "stageX")), "NaN");
  Value e = make("flash.events.MouseEvent", {Value::string("m"), Value::boolean(true), Value::boolean(false),
                                             Value::number(5), Value::number(1.5)});
  EXPECT_EQ(vm.toNumber(vm.getPublic(e, "stageX")), 0);
  Value s = sprite("s");
  vm.setPublic(s, "x", Value::number(100));
  vm.setPublic(s, "y", Value::number(10));
  vm.setPublic(s, "scaleX", Value::number(2));
  vm.callPublic(s, "dispatchEvent", {e});
  EXPECT_EQ(vm.toNumber(vm.getPublic(e, "stageX")), 110);
  EXPECT_EQ(vm.toNumber(vm.getPublic(e, "stageY")), 11.5);
  EXPECT_NE(vm.toString(e).find("localY=1.5 stageX=110 stageY=11.5 relatedObject=null"), std::string::npos)
      << vm.toString(e);
}

// A script-made button's states: taken from their old parents, null until set, and the up
// state (the one shown) hears that it was added.
TEST_F(FlashClasses, ButtonStatesAreTakenFromTheirParents) {
  Value holder = sprite("holder"), up = sprite("up"), over = sprite("over");
  vm.callPublic(holder, "addChild", {up});
  listen(up, "added", logListener);
  listen(over, "added", logListener);
  Value button = make("flash.display.SimpleButton", {up});
  EXPECT_EQ(vm.toInt(vm.getPublic(holder, "numChildren")), 0);
  EXPECT_EQ(vm.getPublic(up, "parent").type, Type::Null);
  EXPECT_EQ(vm.getPublic(button, "upState").o, up.o);
  EXPECT_EQ(vm.getPublic(button, "downState").type, Type::Null);
  vm.setPublic(button, "overState", over);
  EXPECT_EQ(vm.getPublic(button, "overState").o, over.o);
  EXPECT_EQ(log, (Lines{"up:added:2"}));
  EXPECT_EQ(
      errorOf([&] { vm.setPublic(button, "hitTestState", Value::integer(3)); }).rfind("TypeError: Error #1034", 0), 0u);
}

// Stage3D without a 3D device: four layers, the same Vector on every read, and a context
// request that is taken and never answered.
TEST_F(FlashClasses, Stage3DLayersExistWithoutContexts) {
  FlashRuntime rt(vm);
  rt.start("");
  Value stage = Value::object(rt.stage);
  Value layers = vm.getPublic(stage, "stage3Ds");
  EXPECT_EQ(vm.getPublic(stage, "stage3Ds").o, layers.o);
  EXPECT_EQ(vm.toInt(vm.getPublic(layers, "length")), 4);
  Value first = vm.getProperty(layers, vm.nameFromValue(Value::integer(0), nullptr));
  EXPECT_EQ(errorOf([&] { vm.callPublic(first, "requestContext3D", {Value::string("auto")}); }), "");
  rt.tick();
  EXPECT_EQ(vm.getPublic(first, "context3D").type, Type::Null);
}

// BitmapData.draw: a sprite's drawing at its origin through the given matrix, over what
// the bitmap held; a bitmap source is sampled; "erase" clears where the source is opaque.
TEST_F(FlashClasses, DrawRendersASourceOverThePixels) {
  MovieData movie;
  CharacterLibrary library(movie);
  PlayContext ctx;
  ctx.library = &library;
  FlashRuntime rt(vm);
  rt.ctx = &ctx;
  rt.start("");
  Value shape = make("flash.display.Sprite");
  vm.setPublic(shape, "x", Value::number(50));  // left out: draw uses the object's origin
  Value g = vm.getPublic(shape, "graphics");
  vm.callPublic(g, "beginFill", {Value::integer(0xFF0000)});
  vm.callPublic(g, "drawRect", {Value::integer(0), Value::integer(0), Value::integer(4), Value::integer(4)});
  Value bd = make("flash.display.BitmapData",
                  {Value::integer(8), Value::integer(8), Value::boolean(true), Value::number(0xFF0000FF)});
  Value matrix = make("flash.geom.Matrix", {Value::integer(1), Value::integer(0), Value::integer(0), Value::integer(1),
                                            Value::integer(2), Value::integer(2)});
  vm.callPublic(bd, "draw", {shape, matrix});
  auto pixel = [&](const Value& b, int x, int y) {
    return uint32_t(vm.toNumber(vm.callPublic(b, "getPixel32", {Value::integer(x), Value::integer(y)})));
  };
  EXPECT_EQ(pixel(bd, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(pixel(bd, 3, 3), 0xFFFF0000u);
  EXPECT_EQ(pixel(bd, 6, 6), 0xFF0000FFu);

  Value copy =
      make("flash.display.BitmapData", {Value::integer(8), Value::integer(8), Value::boolean(true), Value::integer(0)});
  vm.callPublic(copy, "draw", {bd});
  EXPECT_EQ(pixel(copy, 3, 3), 0xFFFF0000u);
  vm.callPublic(copy, "draw", {shape, matrix, Value::null(), Value::string("erase")});
  EXPECT_EQ(pixel(copy, 3, 3), 0u);
  EXPECT_EQ(pixel(copy, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(errorOf([&] { vm.callPublic(copy, "draw", {Value::null()}); }),
            "TypeError: Error #2007: Parameter source must be non-null.");
}

// applyFilter: a colour matrix swapping red and blue, and a blur spreading one pixel.
TEST_F(FlashClasses, ApplyFilterRunsColourMatrixAndBlur) {
  auto bitmap = [&](uint32_t fill) {
    return make("flash.display.BitmapData",
                {Value::integer(5), Value::integer(5), Value::boolean(true), Value::number(fill)});
  };
  auto pixel = [&](const Value& b, int x, int y) {
    return uint32_t(vm.toNumber(vm.callPublic(b, "getPixel32", {Value::integer(x), Value::integer(y)})));
  };
  Value src = bitmap(0xFFFF0000), out = bitmap(0);
  std::vector<Value> swap;
  for (int v : {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}) swap.push_back(Value::integer(v));
  Value m = Value::object(vm.newArray(swap));
  Value filter = make("flash.filters.ColorMatrixFilter", {m});
  Value rect =
      make("flash.geom.Rectangle", {Value::integer(0), Value::integer(0), Value::integer(2), Value::integer(2)});
  Value at = make("flash.geom.Point", {Value::integer(3), Value::integer(3)});
  vm.callPublic(out, "applyFilter", {src, rect, at, filter});
  EXPECT_EQ(pixel(out, 4, 4), 0xFF0000FFu);
  EXPECT_EQ(pixel(out, 2, 2), 0u);

  Value dot = bitmap(0);
  vm.callPublic(dot, "setPixel32", {Value::integer(2), Value::integer(2), Value::number(0xFFFFFFFF)});
  Value blurred = bitmap(0);
  Value whole = vm.getPublic(dot, "rect");
  Value origin = make("flash.geom.Point");
  Value blur = make("flash.filters.BlurFilter", {Value::integer(3), Value::integer(3), Value::integer(1)});
  vm.callPublic(blurred, "applyFilter", {dot, whole, origin, blur});
  EXPECT_GT(pixel(blurred, 1, 1) >> 24, 0u);
  EXPECT_LT(pixel(blurred, 2, 2) >> 24, 0xFFu);
  EXPECT_EQ(pixel(blurred, 0, 0), 0u);
}

// A root of three frames in scenes "One" (frame 1 and 2) and "Two" (frame 3, labelled
// "b"): the constructor reads its scene, goes to frame 1 of "Two" and reads again; frames
// are counted within the scene, totalFrames over all of them.
TEST(MovieDocumentClass, ScenesDivideTheRootTimeline) {
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  auto name = [&](const char* n) { return abc.publicName(n); };
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code c;
  c.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);  // super()
  auto traceOf = [&](std::initializer_list<const char*> path) {
    c.op(0x5D).u30(name("trace")).op(0xD0);
    for (const char* p : path) c.op(0x66).u30(name(p));
    c.op(0x4F).u30(name("trace")).u30(1);
  };
  traceOf({"currentScene", "name"});
  traceOf({"scenes", "length"});
  c.op(0xD0).op(0x24).u8(1).op(0x2C).u30(abc.string("Two")).op(0x4F).u30(name("gotoAndStop")).u30(2);
  traceOf({"currentScene", "name"});
  traceOf({"currentFrame"});
  traceOf({"totalFrames"});
  traceOf({"currentLabel"});
  c.op(0xD0).op(0x4F).u30(name("prevScene")).u30(0);
  traceOf({"currentScene", "numFrames"});
  c.op(0x47);
  abc.body(iinit, c, 4, 1, 2);
  std::vector<uint8_t> code = swfwriter::finishedDocumentClass(abc, clip, iinit);

  swfwriter::Header h;
  h.version = 10;
  swfwriter::MovieWriter m(h);
  m.rawTag(69, {0x08, 0, 0, 0});
  // DefineSceneAndFrameLabelData: two scenes (offset, name), one label (frame, name).
  m.rawTag(86, {2, 0, 'O', 'n', 'e', 0, 2, 'T', 'w', 'o', 0, 1, 2, 'b', 0});
  std::vector<uint8_t> doAbc(6 + code.size(), 0);
  doAbc[4] = 't';
  std::copy(code.begin(), code.end(), doAbc.begin() + 6);
  m.rawTag(82, doAbc);
  m.rawTag(76, {1, 0, 0, 0, 'T', 'e', 's', 't', 0});
  m.showFrame();
  m.showFrame();
  m.frameLabel("b");
  m.showFrame();
  std::vector<uint8_t> movie = m.finish();
  test::TraceLog log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  ASSERT_TRUE(player) << error;
  EXPECT_EQ(log.lines, (Lines{"One", "2", "Two", "1", "3", "b", "2"}));
}

// floodFill recolours the 4-connected area of the start pixel's colour and stops at other
// colours (a diagonal does not connect); scroll moves pixels and leaves the uncovered ones.
TEST_F(FlashClasses, FloodFillAndScrollMovePixels) {
  Value bd = make("flash.display.BitmapData",
                  {Value::integer(4), Value::integer(4), Value::boolean(false), Value::number(0xFFFFFFFF)});
  auto set = [&](int x, int y, uint32_t v) {
    vm.callPublic(bd, "setPixel32", {Value::integer(x), Value::integer(y), Value::number(v)});
  };
  auto pixel = [&](int x, int y) {
    return uint32_t(vm.toNumber(vm.callPublic(bd, "getPixel32", {Value::integer(x), Value::integer(y)})));
  };
  for (int i = 0; i < 4; ++i) set(i, 1, 0xFF000000);  // a black line across row 1
  vm.callPublic(bd, "floodFill", {Value::integer(0), Value::integer(0), Value::number(0xFFFF0000)});
  EXPECT_EQ(pixel(3, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(0, 1), 0xFF000000u);
  EXPECT_EQ(pixel(0, 2), 0xFFFFFFFFu);
  vm.callPublic(bd, "floodFill", {Value::integer(-1), Value::integer(0), Value::number(0xFF00FF00)});
  EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
  vm.callPublic(bd, "scroll", {Value::integer(0), Value::integer(2)});
  EXPECT_EQ(pixel(0, 2), 0xFFFF0000u);
  EXPECT_EQ(pixel(0, 3), 0xFF000000u);
  EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);  // uncovered: as it was
}

// BitmapData.hitTest of a 3 x 3 bitmap, transparent but for (1, 1) at alpha 0xA0, placed
// at (1, 1): against points, rectangles and another bitmap, and its errors.
TEST_F(FlashClasses, BitmapHitTestComparesAlphaWithThresholds) {
  Value bd = make("flash.display.BitmapData",
                  {Value::integer(3), Value::integer(3), Value::boolean(true), Value::integer(0)});
  vm.callPublic(bd, "setPixel32", {Value::integer(1), Value::integer(1), Value::number(0xA0FFFFFF)});
  Value solid = make("flash.display.BitmapData",
                     {Value::integer(1), Value::integer(1), Value::boolean(true), Value::number(0xFFFFFFFF)});
  auto point = [&](int x, int y) { return make("flash.geom.Point", {Value::integer(x), Value::integer(y)}); };
  auto rect = [&](int x, int y, int w, int h) {
    return make("flash.geom.Rectangle", {Value::integer(x), Value::integer(y), Value::integer(w), Value::integer(h)});
  };
  struct Case {
    std::vector<Value> args;  // after firstPoint (1, 1)
    bool hit;
  } cases[] = {
      {{Value::integer(0xA0), point(2, 2)}, true},
      {{Value::integer(0xA1), point(2, 2)}, false},
      {{Value::integer(0), point(1, 1)}, false},  // transparent, even for 0
      {{Value::integer(0), point(9, 9)}, false},
      {{Value::integer(0x10), rect(0, 0, 2, 2)}, false},
      {{Value::integer(0x10), rect(0, 0, 3, 3)}, true},
      {{Value::integer(0x10), solid, point(2, 2), Value::integer(1)}, true},
      {{Value::integer(0x10), solid, point(3, 2), Value::integer(1)}, false},
      {{Value::integer(0), solid, point(1, 1), Value::integer(1)}, true},  // against a bitmap, 0 takes all
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<Value> args = {point(1, 1)};
    args.insert(args.end(), cases[i].args.begin(), cases[i].args.end());
    Value hit = vm.callProperty(bd, vm.publicName("hitTest"), args.data(), int(args.size()));
    EXPECT_EQ(vm.toBoolean(hit), cases[i].hit) << "case " << i;
  }
  EXPECT_EQ(errorOf([&] { vm.callPublic(bd, "hitTest", {point(0, 0), Value::integer(0), solid, Value::null()}); }),
            "TypeError: Error #2007: Parameter secondBitmapDataPoint must be non-null.");
  EXPECT_EQ(errorOf([&] { vm.callPublic(bd, "hitTest", {point(0, 0), Value::integer(0), Value::null()}); })
                .rfind("ArgumentError: Error #2005", 0),
            0u);
}

TEST(MovieDocumentClass, RootIsTheDocumentClassOnTheStage) {
  // class Test extends MovieClip { function Test() { super(); trace(this.stage != null) } }
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  uint32_t traceName = abc.publicName("trace");
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t stageName = abc.publicName("stage");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  ctor.op(0x5D).u30(traceName).op(0xD0).op(0x66).u30(stageName).op(0x20).op(0xAB).op(0x96);  // != null
  ctor.op(0x4F).u30(traceName).u30(1).op(0x47);
  abc.body(iinit, ctor, 4, 1, 2);
  EXPECT_EQ(test::documentClassTrace(abc, clip, iinit, 1), (Lines{"true"}));
}

// class Test extends MovieClip: draws a red 20 x 20 square at (0, 0) into itself and adds a
// Sprite at (60, 30) with a green circle of radius 10 and a blue line from (0, 20) to (40, 20)
// under a 4-pixel stroke. Both drawings show, the sprite's where its position puts it.
TEST(MovieDocumentClass, ScriptDrawingsShowWithTheirObjects) {
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t sprite = abc.qname(abc.ns(0x16, "flash.display"), "Sprite");
  auto name = [&](const char* n) { return abc.publicName(n); };
  uint32_t iinit = abc.method(0, 0, "Test");
  Code c;
  c.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);  // super()
  auto graphicsOf = [&](uint8_t getLocal) { c.op(getLocal).op(0x66).u30(name("graphics")); };
  auto bytes = [&](std::initializer_list<int> values) {
    for (int v : values) c.op(0x24).u8(uint8_t(v));
  };
  graphicsOf(0xD0);
  c.op(0x2D).u30(abc.integer(0xFF0000)).op(0x4F).u30(name("beginFill")).u30(1);
  graphicsOf(0xD0);
  bytes({0, 0, 20, 20});
  c.op(0x4F).u30(name("drawRect")).u30(4);
  c.op(0x5D).u30(sprite).op(0x4A).u30(sprite).u30(0).op(0xD5);  // var s = new Sprite()
  graphicsOf(0xD1);
  c.op(0x2D).u30(abc.integer(0x00FF00)).op(0x4F).u30(name("beginFill")).u30(1);
  graphicsOf(0xD1);
  bytes({0, 0, 10});
  c.op(0x4F).u30(name("drawCircle")).u30(3);
  graphicsOf(0xD1);
  bytes({4});
  c.op(0x2D).u30(abc.integer(0x0000FF)).op(0x4F).u30(name("lineStyle")).u30(2);
  graphicsOf(0xD1);
  bytes({0, 20});
  c.op(0x4F).u30(name("moveTo")).u30(2);
  graphicsOf(0xD1);
  bytes({40, 20});
  c.op(0x4F).u30(name("lineTo")).u30(2);
  c.op(0xD1).op(0x24).u8(60).op(0x61).u30(name("x"));
  c.op(0xD1).op(0x24).u8(30).op(0x61).u30(name("y"));
  c.op(0xD0).op(0xD1).op(0x4F).u30(name("addChild")).u30(1).op(0x47);
  abc.body(iinit, c, 6, 2, 2);
  std::vector<uint8_t> movie = swfwriter::documentClassMovie(abc, clip, iinit);
  std::string error;
  HostPorts ports;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  ASSERT_TRUE(player) << error;
  player->tick();
  const int w = player->stage().width() / 20, h = player->stage().height() / 20;
  std::vector<uint32_t> pixels(size_t(w) * h);
  player->render({pixels.data(), w, h, w}, Quality::Low, View{});
  auto at = [&](int x, int y) { return pixels[size_t(y) * w + x] & 0xFFFFFF; };
  EXPECT_EQ(at(10, 10), 0xFF0000u) << "the root's own drawing";
  EXPECT_EQ(at(25, 10), at(w - 1, h - 1)) << "the background beside it";
  EXPECT_EQ(at(60, 30), 0x00FF00u) << "the sprite's circle, at its position";
  EXPECT_EQ(at(55, 35), 0x00FF00u);
  EXPECT_EQ(at(95, 50), 0x0000FFu) << "its stroke";
  EXPECT_EQ(at(95, 55), at(w - 1, h - 1)) << "a line is not filled";
}

// An ActionScript 3 movie running `abc`, with a sprite (id 2, linked to the class Ball)
// holding a red 20 x 20 square; `placed`: the root's timeline shows one at depth 1, "box".
std::vector<uint8_t> squareSymbolMovie(const std::vector<uint8_t>& abc, bool placed) {
  swfwriter::MovieWriter m(swfwriter::Header{});
  m.rawTag(69, {0x08, 0, 0, 0});  // FileAttributes: ActionScript 3
  m.defineShape(1, swfwriter::rectShape(0, 0, 400, 400, {255, 0, 0, 255}));
  swfwriter::TagStream sprite;
  swfwriter::Place square;
  square.character = 1;
  sprite.placeObject(square);
  sprite.showFrame();
  m.defineSprite(2, sprite);
  std::vector<uint8_t> doAbc(6 + abc.size(), 0);  // flags 0, name "t", then the ABC
  doAbc[4] = 't';
  std::copy(abc.begin(), abc.end(), doAbc.begin() + 6);
  m.rawTag(82, doAbc);
  std::vector<uint8_t> symbols = {2, 0, 0, 0, 'T', 'e', 's', 't', 0, 2, 0, 'B', 'a', 'l', 'l', 0};
  m.rawTag(76, symbols);
  if (placed) {
    swfwriter::Place box;
    box.character = 2;
    box.name = "box";
    m.placeObject(box);
  }
  m.showFrame();
  return m.finish();
}

// The colour at (x, y) of the player's picture at stage size.
uint32_t colourAt(Player& player, int x, int y) {
  const int w = player.stage().width() / 20, h = player.stage().height() / 20;
  std::vector<uint32_t> pixels(size_t(w) * h);
  player.render({pixels.data(), w, h, w}, Quality::Low, View{});
  return pixels[size_t(y) * w + x] & 0xFFFFFF;
}

// `new Ball()`, Ball linked to a sprite holding a red 20 x 20 square: the instance has the
// sprite's children, and once added at x = 100 it is drawn there.
TEST(MovieDocumentClass, ALinkedSymbolMadeByScriptShowsItsTimeline) {
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t ball = abc.publicName("Ball"), test = abc.publicName("Test");
  auto emptyMethod = [&](const char* name, bool callsSuper) {
    uint32_t m = abc.method(0, 0, name);
    Code c;
    c.op(0xD0).op(0x30);
    if (callsSuper) c.op(0xD0).op(0x49).u30(0);
    c.op(0x47);
    abc.body(m, c, 2, 1, 2);
    return m;
  };
  uint32_t ballClass = abc.addClass(ball, clip, emptyMethod("Ball", true), emptyMethod("", false));
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;  // super(); var b = new Ball(); trace(b.numChildren); b.x = 100; addChild(b)
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  ctor.op(0x5D).u30(ball).op(0x4A).u30(ball).u30(0).op(0xD5);
  ctor.op(0x5D).u30(abc.publicName("trace")).op(0xD1).op(0x66).u30(abc.publicName("numChildren"));
  ctor.op(0x4F).u30(abc.publicName("trace")).u30(1);
  ctor.op(0xD1).op(0x24).u8(100).op(0x61).u30(abc.publicName("x"));
  ctor.op(0xD0).op(0xD1).op(0x4F).u30(abc.publicName("addChild")).u30(1).op(0x47);
  abc.body(iinit, ctor, 4, 2, 2);
  uint32_t testClass = abc.addClass(test, clip, iinit, emptyMethod("", false));
  uint32_t init = abc.method();
  Code script;  // each class: getscopeobject 0, getlex MovieClip, newclass, initproperty
  script.op(0xD0).op(0x30);
  for (auto [name, cls] : {std::pair{ball, ballClass}, std::pair{test, testClass}})
    script.op(0x65).u8(0).op(0x60).u30(clip).op(0x58).u30(cls).op(0x68).u30(name);
  script.op(0x47);
  abc.body(init, script, 4, 1, 2);
  abc.script(init, {{ball, 4, 1, 0, ballClass, 0}, {test, 4, 2, 0, testClass, 0}});
  std::vector<uint8_t> bytes = abc.finish();

  std::vector<uint8_t> movie = squareSymbolMovie(bytes, false);

  test::TraceLog log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  ASSERT_TRUE(player) << error;
  player->tick();
  player->tick();
  EXPECT_EQ(log.lines, (Lines{"1"}));
  EXPECT_EQ(colourAt(*player, 110, 10), 0xFF0000u);
  EXPECT_EQ(colourAt(*player, 10, 10), 0xFFFFFFu);
}

// A script moves what the timeline placed: the document class sets box.x = 100, and the
// square is drawn there, and stays there as the timeline plays on.
TEST(MovieDocumentClass, AScriptMovesWhatTheTimelinePlaced) {
  swfwriter::AbcWriter abc;
  using swfwriter::Code;
  uint32_t clip = abc.qname(abc.ns(0x16, "flash.display"), "MovieClip");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;  // super(); getChildByName("box").x = 100
  ctor.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);
  ctor.op(0xD0).op(0x2C).u30(abc.string("box")).op(0x46).u30(abc.publicName("getChildByName")).u30(1);
  ctor.op(0x24).u8(100).op(0x61).u30(abc.publicName("x")).op(0x47);
  abc.body(iinit, ctor, 4, 1, 2);
  std::vector<uint8_t> movie = squareSymbolMovie(swfwriter::finishedDocumentClass(abc, clip, iinit), true);
  std::string error;
  HostPorts ports;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  ASSERT_TRUE(player) << error;
  for (int tick = 0; tick < 3; ++tick) {
    player->tick();
    EXPECT_EQ(colourAt(*player, 110, 10), 0xFF0000u) << tick;
    EXPECT_EQ(colourAt(*player, 10, 10), 0xFFFFFFu) << tick;
  }
}

}  // namespace
}  // namespace swf::avm2
