// Editing a text field's model: the restrict filter, typing over the selection within
// maxChars and multiline, and deleting either way; keys as the script machines deliver them.
#include <gtest/gtest.h>

#include <string>

#include "swf/text/key_editing.h"
#include "swf/text/text_field.h"

namespace swf::text {
namespace {

TextField fieldWith(const std::string& s) {
  TextField f(Rect{0, 2000, 0, 400});
  f.editable = true;
  f.setText(s);
  return f;
}

TEST(Edit, RestrictLetsInWhatItNames) {
  struct Case {
    const char* restrict;
    char32_t c;
    bool allowed;
  };
  const Case cases[] = {
      {"a-z", U'q', true},    {"a-z", U'Q', false},     {"^a-z", U'Q', true}, {"^a-z", U'q', false},
      {"a-z^m", U'm', false}, {"a-z^m", U'n', true},    {"\\^", U'^', true},  {"\\-", U'-', true},
      {"a\\-z", U'b', false}, {"", U'a', false},        {"α-ω", U'δ', true},  {"aB*", U'*', true},
      {"aB*", U'b', false},   {"\\\\-\\^", U']', true}, {"b-a", U'a', false}, {"a-", U'-', false},
      {"b-a", U'b', true},    {"-b", U'&', true},       {"--", U'-', false},  {"a-b-A", U'0', true},
      {"a\\", U'\\', false},
  };
  for (const Case& c : cases) {
    TextField f = fieldWith("");
    f.setRestrict(std::string(c.restrict));
    EXPECT_EQ(f.allows(c.c), c.allowed) << c.restrict << " " << uint32_t(c.c);
  }
  TextField open = fieldWith("");
  EXPECT_TRUE(open.allows(U'x'));  // no restrict: anything
}

TEST(Edit, TypingReplacesTheSelectionWithinMaxCharsAndRestrict) {
  TextField f = fieldWith("hello");
  f.setSelection(1, 4);  // "ell"
  EXPECT_TRUE(f.typeText("EY"));
  EXPECT_EQ(f.text(), "hEYo");
  EXPECT_EQ(f.caret(), 3u);
  EXPECT_EQ(f.selectionBegin(), f.selectionEnd());

  f.maxChars = 6;
  EXPECT_TRUE(f.typeText("1234"));  // two fit
  EXPECT_EQ(f.text(), "hEY12o");
  EXPECT_FALSE(f.typeText("x"));  // full, nothing selected: no change

  f.setRestrict(std::string("a-z"));
  f.setSelection(0, 6);
  // The selection goes; a capital that restrict keeps out comes in as its lower case, and a
  // digit not at all.
  EXPECT_TRUE(f.typeText("Ab9c"));
  EXPECT_EQ(f.text(), "abc");
}

TEST(Edit, LineEndsNeedMultiline) {
  TextField f = fieldWith("ab");
  f.setSelection(1, 1);
  EXPECT_FALSE(f.typeText("\n"));
  EXPECT_EQ(f.text(), "ab");
  f.multiline = true;
  EXPECT_TRUE(f.typeText("\n"));
  EXPECT_EQ(f.text(), "a\rb");  // stored as the field's own paragraph end
}

TEST(Edit, EraseTakesTheSelectionOrOneCharacter) {
  TextField f = fieldWith("abcd");
  f.setSelection(2, 2);
  EXPECT_TRUE(f.erase(false));  // Backspace
  EXPECT_EQ(f.text(), "acd");
  EXPECT_TRUE(f.erase(true));  // Delete
  EXPECT_EQ(f.text(), "ad");
  EXPECT_EQ(f.caret(), 1u);
  f.setSelection(0, 2);
  EXPECT_TRUE(f.erase(true));
  EXPECT_EQ(f.text(), "");
  EXPECT_FALSE(f.erase(false));  // nothing before the caret
  EXPECT_FALSE(f.erase(true));
}

TEST(Edit, SelectionStaysInsideShorterText) {
  TextField f = fieldWith("abcdef");
  f.setSelection(2, 6);
  f.setText("ab");
  EXPECT_EQ(f.selectionBegin(), 2u);
  EXPECT_EQ(f.selectionEnd(), 2u);
  EXPECT_EQ(f.selectedText(), "");
}

// Keys as either script machine delivers them to a focused field.
struct MemoryClipboard : ClipboardPort {
  std::string held;
  std::string text() override { return held; }
  void setText(const std::string& utf8) override { held = utf8; }
};

TEST(KeyEditing, KeysTypeMoveSelectAndUseTheClipboard) {
  MovieData none;
  FontLibrary fonts(none);
  MemoryClipboard clip;
  TextField f = fieldWith("abc");
  f.setSelection(3, 3);
  struct Step {
    int keyCode;
    uint32_t charCode;
    HeldKeys held;
    const char* text;  // after the key
    size_t begin, end;
    bool changed;
  };
  const Step steps[] = {
      {0, 'x', {}, "abcx", 4, 4, true},
      {37, 0, {true, false}, "abcx", 3, 4, false},  // Shift+Left extends the selection
      {0, 3, {}, "abcx", 3, 4, false},              // Ctrl+C as its control character
      {8, 8, {}, "abc", 3, 3, true},                // Backspace takes the selection
      {36, 0, {}, "abc", 0, 0, false},              // Home
      {86, 0, {false, true}, "xabc", 1, 1, true},   // Ctrl+V by key code
      {46, 127, {}, "xbc", 1, 1, true},             // Delete
      {13, '\r', {}, "xbc", 1, 1, false},           // Enter: the field is not multiline
      {65, 0, {false, true}, "xbc", 0, 3, false},   // Ctrl+A
  };
  for (const Step& s : steps) {
    KeyEdit e = editByKey(f, fonts, s.keyCode, s.charCode, s.held, &clip);
    EXPECT_EQ(f.text(), s.text) << s.keyCode;
    EXPECT_EQ(f.selectionBegin(), s.begin) << s.keyCode;
    EXPECT_EQ(f.selectionEnd(), s.end) << s.keyCode;
    EXPECT_EQ(e.changed, s.changed) << s.keyCode;
  }
  EXPECT_EQ(clip.held, "x");
}

TEST(KeyEditing, ScriptsSeeWhatIsAboutToBeTypedAndMayRefuseIt) {
  MovieData none;
  FontLibrary fonts(none);
  MemoryClipboard clip;
  clip.held = "pasted";
  TextField f = fieldWith("");
  std::vector<std::string> offered;
  auto refuseP = [&](const std::string& s) {
    offered.push_back(s);
    return s != "p";
  };
  EXPECT_TRUE(editByKey(f, fonts, 0, 'q', {}, &clip, refuseP).changed);
  EXPECT_FALSE(editByKey(f, fonts, 0, 'p', {}, &clip, refuseP).changed);
  f.setRestrict(std::string("a-e"));
  // The whole clipboard is offered; restrict then lets in what it names.
  EXPECT_TRUE(editByKey(f, fonts, 0, 22, {}, &clip, refuseP).changed);
  EXPECT_EQ(f.text(), "qaed");
  EXPECT_EQ(offered, (std::vector<std::string>{"q", "p", "pasted"}));
  // A field that is neither editable nor selectable takes no keys at all.
  f.editable = f.selectable = false;
  EXPECT_FALSE(editByKey(f, fonts, 0, 'a', {}, &clip, refuseP).took);
}

}  // namespace
}  // namespace swf::text
