// Editing a text field's model: the restrict filter, typing over the selection within
// maxChars and multiline, and deleting either way.
#include <gtest/gtest.h>

#include <string>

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
      {"aB*", U'b', false},   {"\\\\-\\^", U']', true}, {"b-a", U'a', false}, {"a-", U'-', true},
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

}  // namespace
}  // namespace swf::text
