// flash.text.TextField on the text layer, driven by movies whose document class makes a
// field: its metrics, lines and character boxes, formats over ranges, and its drawing.
// Device fonts are a box font of known numbers, given at load as a host gives them.
#include <gtest/gtest.h>

#include <functional>

#include "swf/avm2/tests/script_fixture.h"
#include "swf/movie/player.h"
#include "swf/text/device_fonts.h"
#include "tools/swfwriter/abc_writer.h"

namespace swf::avm2 {
namespace {

using Lines = std::vector<std::string>;
using swfwriter::Code;
using test::TraceLog;

// Every face: glyphs half an em wide (6 px at 12 px) holding a box from 0.1 to 0.4 em
// across and 0.6 em above the baseline; ascent 0.75 em (9 px), descent 0.25 em (3 px).
struct BoxFonts : text::DeviceFonts {
  bool metrics(const std::string&, bool, bool, text::DeviceFaceMetrics& out) override {
    out = {0.75f, 0.25f, 0};
    return true;
  }
  bool glyph(const std::string&, bool, bool, char32_t, text::DeviceGlyph& out) override {
    using K = text::PathCommand::Kind;
    auto at = [](K k, float x, float y) {
      text::PathCommand c;
      c.kind = k, c.x = x, c.y = y;
      return c;
    };
    out.path = {at(K::Move, 0.1f, 0), at(K::Line, 0.4f, 0), at(K::Line, 0.4f, -0.6f), at(K::Line, 0.1f, -0.6f),
                at(K::Line, 0.1f, 0)};
    out.advance = 0.5f;
    return true;
  }
};

// A document class (extends Sprite) whose constructor puts a new TextField in local 1,
// runs `body` and adds the field; the movie loads with the box fonts.
class FieldMovie {
 public:
  FieldMovie() {
    sprite_ = abc.qname(abc.ns(0x16, "flash.display"), "Sprite");
    field_ = abc.qname(abc.ns(0x16, "flash.text"), "TextField");
    format_ = abc.qname(abc.ns(0x16, "flash.text"), "TextFormat");
    trace_ = abc.publicName("trace");
    c.op(0xD0).op(0x30).op(0xD0).op(0x49).u30(0);                 // super()
    c.op(0x5D).u30(field_).op(0x4A).u30(field_).u30(0).op(0xD5);  // var f = new TextField()
  }
  uint32_t name(const char* n) { return abc.publicName(n); }
  void pushString(const std::string& s) { c.op(0x2C).u30(abc.string(s)); }
  void pushInt(int v) { c.op(0x2D).u30(abc.integer(v)); }
  // f.<prop> = <pushed value>
  void set(const char* prop, const std::function<void()>& push) {
    c.op(0xD1);
    push();
    c.op(0x61).u30(name(prop));
  }
  // trace(<pushed value>)
  void trace(const std::function<void()>& push) {
    c.op(0x5D).u30(trace_);
    push();
    c.op(0x4F).u30(trace_).u30(1);
  }
  void traceProp(const char* prop) {
    trace([&] { c.op(0xD1).op(0x66).u30(name(prop)); });
  }
  // trace(f.<method>(ints...))
  void traceCall(const char* method, std::initializer_list<int> args) {
    trace([&] {
      c.op(0xD1);
      for (int a : args) pushInt(a);
      c.op(0x46).u30(name(method)).u30(uint32_t(args.size()));
    });
  }
  // Local 2 = new TextFormat()
  void newFormat() { c.op(0x5D).u30(format_).op(0x4A).u30(format_).u30(0).op(0xD6); }

  std::unique_ptr<Player> load(TraceLog& log) {
    c.op(0xD0).op(0xD1).op(0x4F).u30(name("addChild")).u30(1).op(0x47);  // addChild(f)
    uint32_t iinit = abc.method(0, 0, "Test");
    abc.body(iinit, c, 8, 3, 2);
    movie_ = swfwriter::documentClassMovie(abc, sprite_, iinit);
    HostPorts ports;
    ports.log = &log;
    ports.deviceFonts = std::make_shared<BoxFonts>();
    std::string error;
    auto player = Player::load(movie_.data(), movie_.size(), &error, ports);
    EXPECT_TRUE(player) << error;
    return player;
  }
  Lines run() {
    TraceLog log;
    load(log);
    return log.lines;
  }

  swfwriter::AbcWriter abc;
  Code c;

 private:
  uint32_t sprite_, field_, format_, trace_;
  std::vector<uint8_t> movie_;
};

TEST(FlashTextField, LinesAndCharactersComeFromTheLayout) {
  FieldMovie m;
  m.set("multiline", [&] { m.c.op(0x26); });
  m.set("text", [&] { m.pushString("ab cd\nxyz"); });
  m.traceProp("text");
  m.traceProp("textWidth");  // five glyphs of 6 px
  m.traceProp("textHeight");
  m.traceProp("numLines");
  m.traceCall("getLineOffset", {1});
  m.traceCall("getLineLength", {0});  // the paragraph's end counts
  m.traceCall("getLineText", {1});
  m.traceCall("getLineIndexOfChar", {7});
  m.traceCall("getCharBoundaries", {1});
  m.traceCall("getCharBoundaries", {4});  // a line's last character
  m.traceCall("getCharBoundaries", {40});
  m.traceCall("getFirstCharInParagraph", {8});
  m.traceCall("getParagraphLength", {2});
  m.traceCall("getCharIndexAtPoint", {9, 15});
  m.set("autoSize", [&] { m.pushString("left"); });
  m.traceProp("width");  // the text and the gutters
  m.traceProp("height");
  EXPECT_EQ(m.run(), (Lines{"ab cd\rxyz", "30", "24", "2", "6", "6", "xyz", "1", "(x=8, y=2, w=6, h=12)",
                            "(x=26, y=2, w=6, h=12)", "null", "6", "6", "7", "34", "28"}));
}

TEST(FlashTextField, FormatsOverRangesMeetInTheTextLayer) {
  FieldMovie m;
  m.set("text", [&] { m.pushString("abcd"); });
  m.newFormat();
  m.c.op(0xD2).op(0x26).op(0x61).u30(m.name("bold"));  // format.bold = true
  m.c.op(0xD1).op(0xD2);
  m.pushInt(1);
  m.pushInt(3);
  m.c.op(0x4F).u30(m.name("setTextFormat")).u30(3);  // f.setTextFormat(format, 1, 3)
  auto traceFormat = [&](int begin, int end, const char* prop) {
    m.trace([&] {
      m.c.op(0xD1);
      m.pushInt(begin);
      m.pushInt(end);
      m.c.op(0x46).u30(m.name("getTextFormat")).u30(2).op(0x66).u30(m.name(prop));
    });
  };
  traceFormat(0, 2, "bold");  // the range disagrees
  traceFormat(1, 3, "bold");
  traceFormat(0, 4, "size");  // agreed on by all
  m.traceProp("htmlText");
  m.set("textColor", [&] { m.pushInt(0xFF0000); });
  traceFormat(0, 4, "color");
  EXPECT_EQ(m.run(), (Lines{"null", "true", "12",
                            "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" "
                            "LETTERSPACING=\"0\" KERNING=\"0\">a<B>bc</B>d</FONT></P>",
                            "16711680"}));
}

TEST(FlashTextField, AFieldAScriptMadeIsDrawn) {
  FieldMovie m;
  m.set("background", [&] { m.c.op(0x26); });
  m.set("backgroundColor", [&] { m.pushInt(0x00FF00); });
  m.set("text", [&] { m.pushString("a"); });
  m.set("x", [&] { m.pushInt(20); });
  m.set("y", [&] { m.pushInt(10); });
  TraceLog log;
  auto player = m.load(log);
  ASSERT_TRUE(player);
  player->tick();
  const int w = player->stage().width() / 20, h = player->stage().height() / 20;
  std::vector<uint32_t> pixels(size_t(w) * h);
  player->render({pixels.data(), w, h, w}, Quality::Low, View{});
  auto at = [&](int x, int y) { return pixels[size_t(y) * w + x] & 0xFFFFFF; };
  EXPECT_EQ(at(20 + 50, 10 + 50), 0x00FF00u) << "the background fills the 100 x 100 box";
  EXPECT_EQ(at(20 + 5, 10 + 8), 0x000000u) << "the glyph's box, 2 px in and on the baseline 11 px down";
  EXPECT_EQ(at(20 + 110, 10 + 50), at(w - 1, h - 1)) << "nothing beside the box";
  EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

}  // namespace
}  // namespace swf::avm2
