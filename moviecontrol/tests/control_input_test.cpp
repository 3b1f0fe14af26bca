// The control's input and requests under Wine: presses, keys and the wheel reach the movie's
// scripts in stage coordinates through the letterbox, a movie that stops its own timeline
// keeps its scripts running, and fscommands reach the host from the message loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "moviecontrol/shockwave_flash.h"
#include "moviecontrol/tests/control_harness.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"

namespace moviecontrol_test {
namespace {

using moviecontrol::TShockwaveFlash;
using swfwriter::ActionWriter;
using swfwriter::Op;

// obj.method = function() { body }, with obj a new object in variable `obj`, and
// listeners.addListener(obj).
void Listener(ActionWriter& a, const std::string& obj, const std::string& method, const ActionWriter& body,
              const std::string& broadcaster) {
  a.push({obj, 0}).op(Op::InitObject).op(Op::SetVariable);
  a.push(obj).op(Op::GetVariable).push(method).defineFunction("", {}, body).op(Op::SetMember);
  a.push(obj).op(Op::GetVariable).push(1).push(broadcaster).op(Op::GetVariable).push("addListener");
  a.op(Op::CallMethod).op(Op::Pop);
}

// A 100 x 100 stage of eight frames that stops on its first. A press goes to frame 2 left of
// x = 25 on the stage and to frame 3 right of it; the right arrow key goes to frame 4 and a
// typed "a" to frame 6; the wheel to frame 8.
std::vector<uint8_t> InputMovie() {
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 2000};
  h.frameRate = 24;
  swfwriter::MovieWriter m(h);
  ActionWriter a;
  a.op(Op::Stop);
  ActionWriter press;
  press.push("_xmouse").op(Op::GetVariable).push(25).op(Op::Greater).op(Op::ToNumber).push(2).op(Op::Add2);
  press.gotoFrame2(false);
  Listener(a, "mouse", "onMouseDown", press, "Mouse");
  ActionWriter wheel;
  wheel.gotoFrame(7);
  Listener(a, "wheel", "onMouseWheel", wheel, "Mouse");
  ActionWriter key;
  auto notRight = key.newLabel(), done = key.newLabel();
  key.push({0, "Key"}).op(Op::GetVariable).push("getAscii").op(Op::CallMethod).push(97).op(Op::Equals2);
  key.op(Op::Not).ifTrue(notRight).gotoFrame(5).jump(done);
  key.place(notRight);
  key.push({0, "Key"}).op(Op::GetVariable).push("getCode").op(Op::CallMethod).push(39).op(Op::Equals2);
  key.op(Op::Not).ifTrue(done).gotoFrame(3);
  key.place(done).op(Op::Play).op(Op::Stop);
  Listener(a, "keys", "onKeyDown", key, "Key");
  m.doAction(a.finish());
  for (int i = 0; i < 8; ++i) m.showFrame();
  return m.finish();
}

// 200 x 100 shows the square stage at 100 x 100 between 50-pixel bands left and right.
class ControlInputTest : public ::testing::Test {
 protected:
  void Load(const std::vector<uint8_t>& movie, int width = 200, int height = 100) {
    control_ = std::make_unique<TShockwaveFlash>(ParentWindow(), moviecontrol::ControlBounds{0, 0, width, height});
    control_->SetMovie(WriteScratchFile("input.swf", movie));
    PumpMessages(50);
  }
  HWND Window() { return control_->Handle(); }

  std::unique_ptr<TShockwaveFlash> control_;
};

TEST_F(ControlInputTest, PressesReachTheMovieInStageCoordinates) {
  Load(InputMovie());
  ASSERT_EQ(control_->CurrentFrame(), 0);
  struct Case {
    int x;
    int frame;  // from 0
  } cases[] = {{60, 1}, {140, 2}, {74, 1}, {76, 2}};
  for (const Case& c : cases) {
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 50));
    SendMessageW(Window(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, 50));
    EXPECT_EQ(control_->CurrentFrame(), c.frame) << "press at x " << c.x;
  }
  EXPECT_EQ(GetFocus(), Window()) << "a press gives the control the keyboard";
}

TEST_F(ControlInputTest, KeysAndTypedCharactersReachTheMovie) {
  Load(InputMovie());
  SendMessageW(Window(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(control_->CurrentFrame(), 3);
  PostMessageW(Window(), WM_CHAR, 'a', 0);  // as the loop's translation posts it
  SendMessageW(Window(), WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(control_->CurrentFrame(), 5);
  EXPECT_EQ(SendMessageW(Window(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

TEST_F(ControlInputTest, TheWheelReachesTheMovie) {
  Load(InputMovie());
  POINT centre{100, 50};
  ClientToScreen(Window(), &centre);
  SendMessageW(Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(control_->CurrentFrame(), 7);
}

// The first frame stops the timeline; a frame script counts frames and moves on at the
// third, which only happens if the control still ticks a stopped movie with scripts.
TEST_F(ControlInputTest, AMovieThatStopsItselfKeepsRunningItsScripts) {
  swfwriter::MovieWriter m;
  ActionWriter a, count;
  count.push("n").push("n").op(Op::GetVariable).op(Op::Increment).op(Op::SetVariable);
  auto done = count.newLabel();
  count.push("n").op(Op::GetVariable).push(3).op(Op::Less2).ifTrue(done).gotoFrame(2);
  count.place(done);
  a.op(Op::Stop).push({"n", 0}).op(Op::SetVariable);
  a.push("onEnterFrame").defineFunction("", {}, count).op(Op::SetVariable);
  m.doAction(a.finish());
  for (int i = 0; i < 4; ++i) m.showFrame();
  Load(m.finish());
  EXPECT_FALSE(control_->Playing());
  for (int i = 0; i < 40 && control_->CurrentFrame() != 2; ++i) PumpMessages(25);
  EXPECT_EQ(control_->CurrentFrame(), 2);
}

// An input text field with the focus takes the keys typed into the control: its onChanged
// handler sees the text and moves the movie on.
TEST_F(ControlInputTest, AnInputFieldTakesTypedKeys) {
  ActionWriter a, changed;
  auto notYet = changed.newLabel();
  changed.push("field").op(Op::GetVariable).push("text").op(Op::GetMember).push("ab").op(Op::StrictEquals);
  changed.op(Op::Not).ifTrue(notYet).gotoFrame(2);
  changed.place(notYet).op(Op::Stop);
  a.op(Op::Stop);
  a.push({20, 100, 0, 0, 1, "field", 6, "_root"}).op(Op::GetVariable).push("createTextField").op(Op::CallMethod);
  a.op(Op::Pop);
  a.push("field").op(Op::GetVariable).push({"type", "input"}).op(Op::SetMember);
  a.push("field").op(Op::GetVariable).push("onChanged").defineFunction("", {}, changed).op(Op::SetMember);
  a.push("field").op(Op::GetVariable).push(1).push("Selection").op(Op::GetVariable).push("setFocus");
  a.op(Op::CallMethod).op(Op::Pop);
  swfwriter::Header h;
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter m(h);
  m.doAction(a.finish());
  for (int i = 0; i < 4; ++i) m.showFrame();
  Load(m.finish());
  for (char c : std::string("ab")) {
    PostMessageW(Window(), WM_CHAR, WPARAM(c), 0);
    SendMessageW(Window(), WM_KEYDOWN, WPARAM(c - 'a' + 'A'), 0);
    SendMessageW(Window(), WM_KEYUP, WPARAM(c - 'a' + 'A'), 0);
  }
  EXPECT_EQ(control_->CurrentFrame(), 2);
}

TEST_F(ControlInputTest, FsCommandsReachTheHostInOrderFromTheMessageLoop) {
  swfwriter::MovieWriter m;
  ActionWriter a;
  a.getUrl("FSCommand:allowscale", "false").getUrl("FSCommand:quit", "").op(Op::Stop);
  m.doAction(a.finish());
  m.showFrame();
  control_ = std::make_unique<TShockwaveFlash>(ParentWindow(), moviecontrol::ControlBounds{0, 0, 200, 100});
  std::vector<std::pair<std::string, std::string>> heard;
  control_->onFSCommand = [&](const std::string& c, const std::string& args) { heard.emplace_back(c, args); };
  control_->SetMovie(WriteScratchFile("commands.swf", m.finish()));
  EXPECT_TRUE(heard.empty()) << "never from inside the frame that made them";
  PumpMessages(50);
  std::vector<std::pair<std::string, std::string>> expected = {{"allowscale", "false"}, {"quit", ""}};
  EXPECT_EQ(heard, expected);

  // A host may end the control in a handler: the rest are dropped, nothing breaks.
  heard.clear();
  control_->onFSCommand = [&](const std::string& c, const std::string& args) {
    heard.emplace_back(c, args);
    control_.reset();
  };
  TShockwaveFlash* before = control_.get();
  before->Rewind();
  before->GotoFrame(0);
  before->SetMovie(WriteScratchFile("commands2.swf", m.finish()));
  PumpMessages(50);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_FALSE(control_);
}

TEST_F(ControlInputTest, NoScaleShowsTheStageAtItsOwnSizeCentred) {
  // Fitted into 300 x 300, x = 90 is stage x 30; at its own size the stage spans 100..200.
  Load(InputMovie(), 300, 300);
  SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 150));
  EXPECT_EQ(control_->CurrentFrame(), 2);
  control_->SetScale("NoScale");
  EXPECT_EQ(control_->Scale(), "NoScale");
  SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 150));
  EXPECT_EQ(control_->CurrentFrame(), 1);
  SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(135, 150));
  EXPECT_EQ(control_->CurrentFrame(), 2);
}

}  // namespace
}  // namespace moviecontrol_test
