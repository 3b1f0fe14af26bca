// flash.display.BitmapData: premultiplied pixels, size caps, disposal.
#include <gtest/gtest.h>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

// b = new flash.display.BitmapData(args...)
ActionWriter& newBitmap(ActionWriter& a, const std::vector<PushValue>& args) {
  // The name goes first, so SetVariable later finds it under the new bitmap. The arguments come
  // next, below the flash.display object that NewMethod calls BitmapData on.
  a.push("b");
  pushArgs(a, args).push("flash").op(Op::GetVariable).push("display").op(Op::GetMember);
  return a.push("BitmapData").op(Op::NewMethod).op(Op::SetVariable);
}

// Each colour is written at (1, 1) and read back. Transparent bitmaps store pixels premultiplied,
// so the low bits of a colour channel can change: 0xAABBCCDD reads back as 0xAABBCCDC.
TEST(BitmapData, PixelsReadBackWithThePlayersAlphaRounding) {
  struct Case {
    bool transparent;
    // The colour is a double so that values above 0x7FFFFFFF reach setPixel32 as the same unsigned
    // numbers.
    double color;
    const char* read;                             // getPixel32 as an unsigned number
  } cases[] = {{true, 0xAABBCCDD, "2864434396"},  // 0xAABBCCDC
               {true, 0x12345678, "305747313"},   // 0x12395571
               {true, 0x01FFFFFF, "33554431"},    // alpha 1 keeps full white
               {true, 0x00123456, "0"},
               {false, 0xAABBCCDD, "4290497757"}};  // opaque: 0xFFBBCCDD
  for (const Case& c : cases) {
    ActionWriter a;
    newBitmap(a, {2, 2, c.transparent, 0});
    callOn(a, "b", "setPixel32", {1, 1, c.color}).op(Op::Pop);
    // trace(b.getPixel32(1, 1) >>> 0): unsigned from SWF 9 on (up to 8, >>> answers signed)
    callOn(a, "b", "getPixel32", {1, 1}).push(0).op(Op::BitURShift).op(Op::Trace);
    // (5, 1) lies outside the 2x2 bitmap, so this read is expected to trace "0".
    callOn(a, "b", "getPixel32", {5, 1}).op(Op::Trace);
    // The script runs as SWF 9, where >>> 0 gives the unsigned reading.
    EXPECT_EQ(traceOf({a}, 9), (std::vector<std::string>{c.read, "0"})) << c.color;
  }
}

// `made` is the traced width. It is "undefined" when the constructor refused the size. 4096 by
// 4097 is refused at SWF 10 even though both sides are below 8191.
TEST(BitmapData, SizesPastTheCapsMakeNoBitmap) {
  struct Case {
    int version, width, height;
    const char* made;
  } cases[] = {{8, 2880, 1, "2880"},
               {8, 2881, 1, "undefined"},
               {8, 0, 5, "undefined"},
               {10, 8191, 1, "8191"},
               {10, 4096, 4097, "undefined"}};
  for (const Case& c : cases) {
    ActionWriter a;
    newBitmap(a, {c.width, c.height});
    member(a, "b", "width").op(Op::Trace);
    EXPECT_EQ(traceOf({a}, c.version), std::vector<std::string>{c.made}) << c.width << "x" << c.height;
  }
}

// The rectangle at (-1, -1) that is 2 by 2 only covers pixel (0, 0) inside the bitmap. The fill
// turns it blue (255) and leaves (1, 1) black. The flood from (2, 2) turns the connected black
// pixels green: 0xFF00FF00 without alpha is 65280. Blue (0, 0) is not connected to them, so it
// stays 255. After dispose, width and getPixel both answer -1.
TEST(BitmapData, FillAndFloodStayInsideAndDisposedBitmapsAnswerMinusOne) {
  ActionWriter a;
  newBitmap(a, {3, 3, false, double(0xFF000000)});
  // b.fillRect(new flash.geom.Rectangle(-1, -1, 2, 2), 0xFF0000FF)
  a.push("r");
  pushArgs(a, {-1, -1, 2, 2}).push("flash").op(Op::GetVariable).push("geom").op(Op::GetMember);
  a.push("Rectangle").op(Op::NewMethod).op(Op::SetVariable);
  a.push(double(0xFF0000FF)).push("r").op(Op::GetVariable).push(2).push("b").op(Op::GetVariable).push("fillRect");
  a.op(Op::CallMethod).op(Op::Trace);
  callOn(a, "b", "getPixel", {0, 0}).op(Op::Trace);
  callOn(a, "b", "getPixel", {1, 1}).op(Op::Trace);
  callOn(a, "b", "floodFill", {2, 2, double(0xFF00FF00)}).op(Op::Trace);
  callOn(a, "b", "getPixel", {0, 0}).op(Op::Trace);
  callOn(a, "b", "getPixel", {2, 0}).op(Op::Trace);
  callOn(a, "b", "dispose", {}).op(Op::Pop);
  member(a, "b", "width").op(Op::Trace);
  callOn(a, "b", "getPixel", {0, 0}).op(Op::Trace);
  EXPECT_EQ(traceOf({a}), (std::vector<std::string>{"0", "255", "0", "1", "255", "65280", "-1", "-1"}));
}

}  // namespace
}  // namespace swf::testing
