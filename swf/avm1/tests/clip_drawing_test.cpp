// MovieClip's drawing methods: what a clip draws counts in its size and its hit tests, a
// fill left open is closed back to where it began, and clear() takes it all away.
#include <gtest/gtest.h>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

TEST(ClipDrawing, ADrawnTriangleHasItsSizeAndItsShapeForHitTests) {
  ActionWriter a;
  callOn(a, "_root", "createEmptyMovieClip", {"c", 1}).op(Op::Pop);
  callOn(a, "c", "beginFill", {0xFF0000, 50}).op(Op::Pop);
  callOn(a, "c", "moveTo", {10, 10}).op(Op::Pop);
  callOn(a, "c", "lineTo", {60, 10}).op(Op::Pop);
  callOn(a, "c", "lineTo", {60, 40}).op(Op::Pop);  // left open: the fill closes it
  callOn(a, "c", "endFill", {}).op(Op::Pop);
  member(a, "c", "_width").op(Op::Trace);
  member(a, "c", "_height").op(Op::Trace);
  callOn(a, "c", "hitTest", {50, 15, true}).op(Op::Trace);  // inside the triangle
  callOn(a, "c", "hitTest", {15, 35, true}).op(Op::Trace);  // inside its box only
  callOn(a, "c", "hitTest", {15, 35, false}).op(Op::Trace);
  callOn(a, "c", "clear", {}).op(Op::Pop);
  member(a, "c", "_width").op(Op::Trace);
  callOn(a, "c", "hitTest", {50, 15, true}).op(Op::Trace);
  EXPECT_EQ(traceOf({a}), (std::vector<std::string>{"50", "30", "true", "false", "true", "0", "false"}));
}

}  // namespace
}  // namespace swf::testing
