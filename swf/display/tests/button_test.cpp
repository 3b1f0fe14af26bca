// Buttons and clips acting as buttons, driven through the player with mouse and key
// events: the transitions their actions and event methods hear, the state a button shows,
// hit testing by shape, what Enter, Space and Tab do to the focus.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_builder.h"
#include "tools/swfwriter/sound_encoder.h"

namespace swf {
namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;

class Log : public LogPort {
 public:
  void trace(const std::string& line) override { lines.push_back(line); }
  void scriptError(const std::string&) override {}
  std::vector<std::string> lines;
};

ActionWriter traceOf(const std::string& s) {
  ActionWriter a;
  a.push(s).op(Op::Trace);
  return a;
}

// `name`.`method` = function () { trace(text); }
void setMethod(ActionWriter& a, const std::string& name, const std::string& method, const std::string& text) {
  a.push(name).op(Op::GetVariable).push(method).defineFunction("", {}, traceOf(text)).op(Op::SetMember);
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Stage 200 x 200 px. A button at (20, 20): up red, over green, down blue squares of 40
// px; its hit state a triangle (corner at the top left, the diagonal from top right to
// bottom left), each transition tracing its name. A clip "clip" at (120, 120), a 40 px
// square, whose onPress and onRelease scripts set.
std::vector<uint8_t> buttonMovie(bool clipEnabled = true) {
  swfwriter::Header h;
  h.version = 8;
  h.stage = {0, 4000, 0, 4000};
  swfwriter::MovieWriter m(h);
  m.defineShape(1, swfwriter::rectShape(0, 0, 800, 800, kRed));
  m.defineShape(2, swfwriter::rectShape(0, 0, 800, 800, kGreen));
  m.defineShape(3, swfwriter::rectShape(0, 0, 800, 800, kBlue));
  swfwriter::ShapeBuilder tri;
  tri.fill1(tri.addFill(swfwriter::solidFill(kRed))).moveTo(0, 0).lineTo(800, 0).lineTo(0, 800).lineTo(0, 0);
  m.defineShape(4, tri.build());
  const char* names[] = {"rollOver", "rollOut", "press", "release", "dragOut", "dragOver", "releaseOutside"};
  std::vector<swfwriter::ButtonActions> actions;
  for (int bit = 0; bit < 7; ++bit) actions.push_back({uint16_t(1u << bit), 0, traceOf(names[bit]).finish()});
  actions.push_back({0, 'k', traceOf("key k").finish()});
  m.defineButton2(5, {{1, 1, 1, {}, {}}, {2, 2, 1, {}, {}}, {4, 3, 1, {}, {}}, {8, 4, 2, {}, {}}}, actions);
  swfwriter::Place button;
  button.depth = 1;
  button.character = 5;
  button.name = "button";
  button.matrix = Matrix::translate(400, 400);
  m.placeObject(button);
  m.defineSprite(6, [] {
    swfwriter::TagStream s;
    swfwriter::Place p;
    p.character = 1;
    s.placeObject(p);
    s.showFrame();
    return s;
  }());
  swfwriter::Place clip;
  clip.depth = 2;
  clip.character = 6;
  clip.name = "clip";
  clip.matrix = Matrix::translate(2400, 2400);
  m.placeObject(clip);
  ActionWriter a;
  setMethod(a, "clip", "onPress", "clip press");
  setMethod(a, "clip", "onRelease", "clip release");
  if (!clipEnabled) a.push("clip").op(Op::GetVariable).push({std::string("enabled"), false}).op(Op::SetMember);
  m.doAction(a.finish());
  m.showFrame();
  return m.finish();
}

struct Session {
  Log log;
  std::unique_ptr<Player> player;
  explicit Session(const std::vector<uint8_t>& movie) {
    HostPorts ports;
    ports.log = &log;
    std::string error;
    player = Player::load(movie.data(), movie.size(), &error, ports);
  }
  // "m X Y" move, "d X Y" press, "u X Y" release, "k CODE CHAR" key down and up.
  void input(const std::string& script) {
    std::istringstream in(script);
    std::string op;
    float a = 0, b = 0;
    while (in >> op >> a >> b) {
      if (op == "m") player->mouseMove(a, b);
      if (op == "d") player->mouseMove(a, b), player->mouseDown(a, b);
      if (op == "u") player->mouseMove(a, b), player->mouseUp(a, b);
      if (op == "k") player->keyDown(int(a), uint32_t(b)), player->keyUp(int(a), uint32_t(b));
    }
  }
  std::string trace() const {
    std::string s;
    for (const auto& l : log.lines) s += (s.empty() ? "" : ",") + l;
    return s;
  }
  Rgba pixel(int x, int y) {
    std::vector<uint32_t> px(200 * 200);
    player->render({px.data(), 200, 200, 200}, Quality::Low);
    uint32_t v = px[size_t(y) * 200 + size_t(x)];
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24)};
  }
};

TEST(ButtonTest, MouseSequencesRunTheTransitionsActions) {
  struct Case {
    const char* input;
    const char* trace;
  } cases[] = {
      {"m 25 25", "rollOver"},
      {"m 25 25 m 100 100", "rollOver,rollOut"},
      {"m 25 25 d 25 25 u 25 25", "rollOver,press,release"},
      {"m 25 25 d 25 25 m 100 100 u 100 100", "rollOver,press,dragOut,releaseOutside"},
      {"m 25 25 d 25 25 m 100 100 m 25 25 u 25 25", "rollOver,press,dragOut,dragOver,release"},
      // Inside the button's box but outside its triangular hit shape: nothing.
      {"m 55 55 d 55 55 u 55 55", ""},
      // A press that began elsewhere doesn't reach an ordinary button.
      {"d 100 100 m 25 25 u 25 25", "rollOver"},
      // Clips with onPress/onRelease act as buttons, by their shapes.
      {"d 130 130 u 130 130", "clip press,clip release"},
      {"d 165 165 u 165 165", ""},
      // Key-press actions wait for their key.
      {"k 75 107 k 76 108", "key k"},
  };
  for (const Case& c : cases) {
    Session r(buttonMovie());
    r.input(c.input);
    EXPECT_EQ(r.trace(), c.trace) << c.input;
  }
}

// A button's DefineButtonSound plays on its transitions: silence until the press, a tone
// after it.
TEST(ButtonTest, PressPlaysTheButtonsSound) {
  swfwriter::MovieWriter m = [] {
    swfwriter::Header h;
    h.version = 8;
    h.stage = {0, 4000, 0, 4000};
    return swfwriter::MovieWriter(h);
  }();
  m.defineShape(1, swfwriter::rectShape(0, 0, 800, 800, kRed));
  std::vector<int16_t> samples = swfwriter::tone(440, 44100, 4410, 12000);
  m.defineSound(9, {}, uint32_t(samples.size()), swfwriter::encodePcm16(samples));
  m.defineButton2(5, {{15, 1, 1, {}, {}}});
  ButtonSounds sounds;
  sounds.entries[ButtonSounds::OverUpToOverDown].soundId = 9;
  m.defineButtonSound(5, sounds);
  swfwriter::Place button;
  button.depth = 1;
  button.character = 5;
  m.placeObject(button);
  m.showFrame();
  Session s(m.finish());
  ASSERT_TRUE(s.player);
  auto loudest = [&] {
    std::vector<int16_t> out(2 * 1470);
    s.player->mixAudio(out.data(), 1470);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
    return peak;
  };
  s.input("m 10 10");
  EXPECT_EQ(loudest(), 0);
  s.input("d 10 10");
  EXPECT_GT(loudest(), 6000);
}

TEST(ButtonTest, ShowsTheStateOfTheMouse) {
  Session r(buttonMovie());
  EXPECT_EQ(r.pixel(22, 22), kRed);
  r.input("m 22 22");
  EXPECT_EQ(r.pixel(22, 22), kGreen);
  r.input("d 22 22");
  EXPECT_EQ(r.pixel(22, 22), kBlue);
  r.input("m 100 100");  // out, still down: the over state
  EXPECT_EQ(r.pixel(22, 22), kGreen);
  r.input("u 100 100");
  EXPECT_EQ(r.pixel(22, 22), kRed);
}

TEST(ButtonTest, CursorAndInteractiveFollowWhatAPressWouldReach) {
  Session r(buttonMovie());
  EXPECT_TRUE(r.player->interactiveAt(25, 25));
  EXPECT_FALSE(r.player->interactiveAt(55, 55));
  EXPECT_TRUE(r.player->interactiveAt(130, 130));
  EXPECT_FALSE(r.player->interactiveAt(100, 100));
  r.input("m 25 25");
  EXPECT_EQ(r.player->cursor(), Player::Cursor::Hand);
  r.input("m 100 100");
  EXPECT_EQ(r.player->cursor(), Player::Cursor::Arrow);
}

TEST(ButtonTest, DisabledClipTakesNoPress) {
  Session r(buttonMovie(false));
  r.input("d 130 130 u 130 130");
  EXPECT_EQ(r.trace(), "");
  EXPECT_FALSE(r.player->interactiveAt(130, 130));
}

TEST(ButtonTest, TabFocusesAndEnterOrSpacePresses) {
  Session r(buttonMovie());
  // Tab order by position: the button (top left), then the clip; Space and Enter press the
  // focus. A button that Tab focuses is rolled over (and out as the focus leaves).
  r.input("k 9 9 k 32 32 k 9 9 k 13 13 k 9 9 k 32 32");
  EXPECT_EQ(r.trace(), "rollOver,press,release,rollOut,clip press,clip release,rollOver,press,release");
  r.input("m 100 100");  // the mouse takes the hover back
  EXPECT_EQ(r.trace(), "rollOver,press,release,rollOut,clip press,clip release,rollOver,press,release,rollOut");
}

}  // namespace
}  // namespace swf
