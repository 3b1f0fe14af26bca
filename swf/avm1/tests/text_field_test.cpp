// Text fields from scripts: each placed field its own, TextField properties and methods,
// TextFormat over ranges, the variable binding, and keys typed into a field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/avm1/machine.h"
#include "swf/avm1/tests/movie_scripts.h"
#include "swf/display/object_ref.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/text_tags.h"

namespace swf {
namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;

using Log = testing::TraceLog;

class Clipboard : public ClipboardPort {
 public:
  std::string text() override { return held; }
  void setText(const std::string& utf8) override { held = utf8; }
  std::string held;
};

// Scripts read and write dotted paths ("a.text") as variables do.
void traceVar(ActionWriter& a, const std::string& path) { a.push(path).op(Op::GetVariable).op(Op::Trace); }
void setVar(ActionWriter& a, const std::string& path, const swfwriter::PushValue& v) {
  a.push({path, v}).op(Op::SetVariable);
}
// object.method(args...), its result traced or dropped.
void call(ActionWriter& a, const std::string& object, const std::string& method,
          std::initializer_list<swfwriter::PushValue> args, bool traceResult) {
  std::vector<swfwriter::PushValue> reversed(args.begin(), args.end());
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) a.push(*it);
  a.push(int(args.size())).push(object).op(Op::GetVariable).push(method).op(Op::CallMethod);
  a.op(traceResult ? Op::Trace : Op::Pop);
}

EditTextDef fieldDef(const char* text, const char* variable = "") {
  EditTextDef d;
  d.bounds = {0, 2000, 0, 400};
  d.fontId = 1;
  d.fontHeight = 240;
  d.textColor = Rgba{0, 0, 0, 255};
  d.useOutlines = true;
  d.initialText = text;
  d.variableName = variable;
  return d;
}

// Fonts and two field characters: 2 plain ("hi"), 3 bound to `v` ("bound"); 2 placed as
// `a` and `b`, 3 as `c`; then `script` runs in the same frame.
std::vector<uint8_t> fieldsMovie(const ActionWriter& script) {
  swfwriter::Header h;
  h.version = 8;
  h.stage = {0, 4000, 0, 4000};
  swfwriter::MovieWriter w(h);
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", U"abcdefghijklmnopqrstuvwxyz "));
  swfwriter::defineEditText(w, 2, fieldDef("hi"));
  swfwriter::defineEditText(w, 3, fieldDef("bound", "v"));
  uint16_t depth = 1;
  for (auto [character, name] : {std::pair<uint16_t, const char*>{2, "a"}, {2, "b"}, {3, "c"}}) {
    swfwriter::Place p;
    p.depth = depth++;
    p.character = character;
    p.name = name;
    w.placeObject(p);
  }
  w.doAction(script.finish());
  w.showFrame();
  return w.finish();
}

std::vector<std::string> run(const std::vector<uint8_t>& movie, int ticks = 1) {
  Log log;
  HostPorts ports;
  ports.log = &log;
  std::string error;
  auto player = Player::load(movie.data(), movie.size(), &error, ports);
  EXPECT_TRUE(player) << error;
  for (int t = 1; player && t < ticks; ++t) player->tick();
  EXPECT_TRUE(log.errors.empty());
  return log.lines;
}

TEST(TextFieldScript, EachPlacedFieldIsItsOwn) {
  ActionWriter a;
  setVar(a, "a.text", "changed");
  traceVar(a, "a.text");
  traceVar(a, "b.text");  // the same character, untouched
  traceVar(a, "a");
  traceVar(a, "a._name");
  a.push("a").op(Op::GetVariable).push("TextField").op(Op::GetVariable).op(Op::InstanceOf).op(Op::Trace);
  EXPECT_EQ(run(fieldsMovie(a)), (std::vector<std::string>{"changed", "hi", "_level0.a", "a", "true"}));
}

TEST(TextFieldScript, PropertiesReadAndWriteTheField) {
  ActionWriter a;
  setVar(a, "a.border", true);
  setVar(a, "a.borderColor", 0xFF0000);
  setVar(a, "a.autoSize", "CENTER");
  setVar(a, "a.type", "input");
  setVar(a, "a.maxChars", 3);
  setVar(a, "a._x", 15);
  for (const char* p : {"a.border", "a.borderColor", "a.autoSize", "a.type", "a.maxChars", "a._x", "a.length",
                        "a.variable", "c.variable", "a.restrict", "a.scroll", "a.maxscroll"})
    traceVar(a, p);
  EXPECT_EQ(run(fieldsMovie(a)), (std::vector<std::string>{"true", "16711680", "center", "input", "3", "15", "2",
                                                           "null", "v", "null", "1", "1"}));
}

// The player keeps a field's scale and rotation as scripts set them: a mirrored field stays
// mirrored through a new rotation, and reads back its negative scale.
TEST(TextFieldScript, ScaleAndRotationKeepTheirSigns) {
  ActionWriter a;
  setVar(a, "a._xscale", -100);
  setVar(a, "a._yscale", -50);
  setVar(a, "a._rotation", 370);
  for (const char* p : {"a._xscale", "a._yscale", "a._rotation"}) traceVar(a, p);
  setVar(a, "a._rotation", 0);
  traceVar(a, "a._xscale");
  EXPECT_EQ(run(fieldsMovie(a)), (std::vector<std::string>{"-100", "-50", "10", "-100"}));
}

TEST(TextFieldScript, VariableBindingGoesBothWays) {
  ActionWriter a;
  traceVar(a, "v");  // the field's text started the unset variable
  setVar(a, "v", "from var");
  traceVar(a, "c.text");
  setVar(a, "c.text", "from field");
  traceVar(a, "v");
  EXPECT_EQ(run(fieldsMovie(a)), (std::vector<std::string>{"bound", "from var", "from field"}));
}

// A button is no variable scope: a field among its parts binds to its clip's variable.
TEST(TextFieldScript, FieldInAButtonBindsToTheButtonsClip) {
  swfwriter::Header h;
  h.version = 6;
  swfwriter::MovieWriter w(h);
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", U"abcdefghijklmnopqrstuvwxyz "));
  swfwriter::defineEditText(w, 3, fieldDef("before", "v"));
  w.defineButton2(4, {{1, 3, 1, {}, {}}});
  swfwriter::Place p;
  p.character = 4;
  w.placeObject(p);
  ActionWriter a;
  traceVar(a, "v");  // the field's text started the root's unset variable
  w.doAction(a.finish());
  w.showFrame();
  EXPECT_EQ(run(w.finish()), (std::vector<std::string>{"before"}));
}

TEST(TextFieldScript, CreateTextFieldAndFormatsOverRanges) {
  ActionWriter a;
  // this.createTextField("t", 5, 10, 20, 100, 30); t.text = "abcd";
  a.push({30, 100, 20, 10, 5, "t", 6, "this"}).op(Op::GetVariable).push("createTextField").op(Op::CallMethod);
  a.op(Op::Trace);  // SWF 8: the new field
  setVar(a, "t.text", "abcd");
  traceVar(a, "t._x");
  traceVar(a, "t._width");
  // var f = new TextFormat(); f.bold = true; t.setTextFormat(1, 3, f);
  a.push({"f", 0, "TextFormat"}).op(Op::NewObject).op(Op::DefineLocal);
  setVar(a, "f.bold", true);
  a.push({"f"}).op(Op::GetVariable).push({3, 1, 3, "t"}).op(Op::GetVariable).push("setTextFormat");
  a.op(Op::CallMethod).op(Op::Pop);
  a.push({2, 1, 2, "t"}).op(Op::GetVariable).push("getTextFormat").op(Op::CallMethod);  // (1, 2)
  a.push("bold").op(Op::GetMember).op(Op::Trace);                                       // inside the range
  a.push({0, "t"}).op(Op::GetVariable).push("getTextFormat").op(Op::CallMethod);
  a.push("bold").op(Op::GetMember).op(Op::Trace);  // the whole text: mixed
  a.push({0, "t"}).op(Op::GetVariable).push("getNewTextFormat").op(Op::CallMethod);
  a.push("size").op(Op::GetMember).op(Op::Trace);
  a.push({0, "t"}).op(Op::GetVariable).push("getDepth").op(Op::CallMethod).op(Op::Trace);
  call(a, "t", "removeTextField", {}, false);
  traceVar(a, "t");
  EXPECT_EQ(run(fieldsMovie(a)),
            (std::vector<std::string>{"_level0.t", "10", "100", "true", "null", "12", "5", "undefined"}));
}

TEST(TextFieldScript, TextFormatSettersCoerceAsThePlayerDoes) {
  ActionWriter a;
  a.push({"f", 0, "TextFormat"}).op(Op::NewObject).op(Op::DefineLocal);
  traceVar(a, "f.size");  // unset
  setVar(a, "f.size", 2.5);
  traceVar(a, "f.size");  // halves to even
  setVar(a, "f.color", -3);
  traceVar(a, "f.color");
  setVar(a, "f.leftMargin", -7);
  traceVar(a, "f.leftMargin");
  setVar(a, "f.align", "CENTER");
  traceVar(a, "f.align");
  setVar(a, "f.align", "nowhere");  // refused: the old value stays
  traceVar(a, "f.align");
  EXPECT_EQ(run(fieldsMovie(a)), (std::vector<std::string>{"null", "2", "4294967293", "0", "center", "center"}));
}

// ---- keys typed into a field ---------------------------------------------------------------

class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    ActionWriter a;
    // c.onChanged = function(f) { trace("changed " + f.text); }; c.type = "input";
    ActionWriter handler;
    handler.push({"changed ", "f"}).op(Op::GetVariable).push("text").op(Op::GetMember).op(Op::Add2).op(Op::Trace);
    a.push({"c"}).op(Op::GetVariable).push("onChanged").defineFunction("", {"f"}, handler).op(Op::SetMember);
    setVar(a, "c.type", "input");
    bytes_ = fieldsMovie(a);
    std::string error;
    ASSERT_TRUE(parseMovie(bytes_.data(), bytes_.size(), movie_, &error)) << error;
    library_ = std::make_unique<CharacterLibrary>(movie_);
    ctx_.library = library_.get();
    HostPorts ports;
    ports.log = &log_;
    ports.clipboard = &clipboard_;
    root_ = std::make_unique<Timeline>(movie_.frames, movie_.header.frameCount, 0);
    machine_ = std::make_unique<avm1::Machine>(movie_, ctx_, ports);
    machine_->setRoot(*root_);
    ctx_.script = machine_.get();
    root_->enter(ctx_);
    machine_->afterAdvance();
    field_ = &root_->objects().at(3);
    ASSERT_TRUE(field_->field);
  }

  bool key(int code, uint32_t c = 0) { return machine_->editText(*field_, code, c); }
  std::string text() { return field_->field->text(); }
  std::string variable() {
    avm1::Object* root = machine_->clipObject(root_.get());
    return machine_->toString(machine_->getOf(root, "v"));
  }

  std::vector<uint8_t> bytes_;
  MovieData movie_;
  std::unique_ptr<CharacterLibrary> library_;
  PlayContext ctx_;
  Log log_;
  Clipboard clipboard_;
  std::unique_ptr<Timeline> root_;
  std::unique_ptr<avm1::Machine> machine_;
  DisplayObject* field_ = nullptr;
};

TEST_F(Typing, CharactersAndDeletesChangeTextVariableAndTellTheField) {
  field_->field->setSelection(5, 5);
  EXPECT_TRUE(key(0, 's'));
  EXPECT_EQ(text(), "bounds");
  EXPECT_EQ(variable(), "bounds");
  EXPECT_TRUE(key(8));   // Backspace
  EXPECT_TRUE(key(36));  // Home
  EXPECT_TRUE(key(46));  // Delete
  EXPECT_EQ(text(), "ound");
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"changed bounds", "changed bound", "changed ound"}));
  EXPECT_FALSE(key(13));  // Enter: not multiline
  EXPECT_EQ(text(), "ound");
}

// Once the field has the focus, keys reach it through the player's key route, and text
// input without keys (an input method, an editing command) too; it shows its caret and
// no yellow rectangle, even when Tab brought the focus.
TEST_F(Typing, TheFocusedFieldTakesKeysAndTextInput) {
  machine_->setFocus(display::ObjectRef::child(*root_, 3, *field_), true);
  EXPECT_TRUE(field_->field->focused);
  EXPECT_FALSE(machine_->showsFocusHighlight());
  field_->field->setSelection(5, 5);
  machine_->keyEvent(true, 'S', 's');
  machine_->keyEvent(false, 'S', 's');
  EXPECT_EQ(text(), "bounds");
  machine_->textInput(8, 0);  // Backspace
  machine_->textInput(0, '!');
  EXPECT_EQ(text(), "bound!");
  machine_->setFocus({}, false);
  EXPECT_FALSE(field_->field->focused);
  machine_->textInput(0, '?');
  EXPECT_EQ(text(), "bound!") << "text input without a focused field goes nowhere";
}

// A host that delivers every typed character through textInput: the key itself types
// nothing, and the character typed afterwards does.
TEST_F(Typing, KeysThatDoNotTypeLeaveTheTextToTextInput) {
  machine_->setFocus(display::ObjectRef::child(*root_, 3, *field_), false);
  machine_->keysType = false;
  field_->field->setSelection(5, 5);
  machine_->keyEvent(true, 'S', 's');
  EXPECT_EQ(text(), "bound");
  machine_->textInput(0, 's');
  EXPECT_EQ(text(), "bounds");
}

TEST_F(Typing, ShiftArrowsSelectAndTheClipboardCopiesCutsAndPastes) {
  field_->field->setSelection(0, 0);
  machine_->keysDown = {16};  // Shift
  EXPECT_TRUE(key(39));
  EXPECT_TRUE(key(39));
  EXPECT_EQ(field_->field->selectedText(), "bo");
  machine_->keysDown = {17};  // Control
  EXPECT_TRUE(key('C'));
  EXPECT_EQ(clipboard_.held, "bo");
  EXPECT_TRUE(key('X'));
  EXPECT_EQ(text(), "und");
  EXPECT_TRUE(key(35));  // End
  EXPECT_TRUE(key('V'));
  EXPECT_EQ(text(), "undbo");
  EXPECT_TRUE(key('A'));
  EXPECT_EQ(field_->field->selectedText(), "undbo");
  field_->field->password = true;  // a password gives nothing away
  EXPECT_TRUE(key('C'));
  EXPECT_EQ(clipboard_.held, "bo");
  clipboard_.held.clear();  // pasting nothing leaves the selection in place
  EXPECT_TRUE(key('V'));
  EXPECT_EQ(text(), "undbo");
}

TEST_F(Typing, ReadOnlyFieldsTakeOnlyNavigation) {
  field_->field->editable = false;
  EXPECT_FALSE(key(0, 'x'));
  EXPECT_FALSE(key(8));
  EXPECT_TRUE(key(37));
  EXPECT_EQ(text(), "bound");
}

}  // namespace
}  // namespace swf
