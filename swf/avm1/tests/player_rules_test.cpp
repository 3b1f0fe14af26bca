// The player's own answers where a reader of the language reference would expect others:
// parseInt's and unescape's handling of odd input, String's indices, Stage's spelling of
// its settings, what a catch block sees on the stack and where registers past a function's
// own count lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

using swfwriter::Register;
using swfwriter::Undefined;

// Traces `fn`(args...) for each case, in one movie.
struct Call {
  std::vector<PushValue> args;
  const char* traced;
};

void expectCalls(const char* fn, const std::vector<Call>& calls) {
  ActionWriter a;
  std::vector<std::string> want;
  for (const Call& c : calls) {
    pushArgs(a, c.args).push(fn).op(Op::CallFunction).op(Op::Trace);
    want.push_back(c.traced);
  }
  EXPECT_EQ(traceOf({a}), want) << fn;
}

TEST(PlayerRules, ParseIntReadsPrefixesSignsAndRadixAsThePlayerDoes) {
  expectCalls("parseInt", {
                              {{"100", 0}, "NaN"},            // a radix given must be 2..36
                              {{"100", Undefined{}}, "NaN"},  // even undefined
                              {{"11", 3.8}, "4"},
                              {{"0x100", 36}, "1296"},  // "0x" first is skipped whatever the radix
                              {{" 0x100", 36}, "1540944"},
                              {{"0x -100"}, "-256"},  // blanks and a sign may follow "0x"
                              {{"-0x100"}, "NaN"},    // a sign before "0x": all digits or NaN
                              {{"-0x100", 36}, "1540944"},
                              {{"077"}, "63"},  // octal only when all of it is
                              {{"077 "}, "77"},
                              {{"  -077"}, "-77"},
                              {{"-0100z"}, "-100"},
                          });
}

TEST(PlayerRules, UnescapeDropsBrokenEscapesAndReadsPlusAsSpace) {
  expectCalls("unescape", {
                              {{"Hello+World"}, "Hello World"},
                              {{"%41%62"}, "Ab"},
                              {{"aaa%zz"}, "aaaz"},
                              {{"aaa%4zz"}, "aaaz"},
                              {{"%u0100"}, "0100"},
                              {{"aaa%"}, "aaa"},
                              {{"One%20+mo%2+re"}, "One  moe"},
                          });
}

TEST(PlayerRules, StringMethodsWrapIndicesAndAnswerUndefinedWithoutArguments) {
  struct Case {
    const char* method;
    std::vector<PushValue> args;
    const char* traced;
  } cases[] = {
      {"indexOf", {}, "undefined"},
      {"indexOf", {"l", 4294967299.0}, "3"},  // from 3
      {"indexOf", {"", 100}, "-1"},
      {"lastIndexOf", {"l", 4294967298.0}, "2"},
      {"slice", {4294967296.0, 4294967298.0}, "he"},
      {"substr", {}, "undefined"},
      {"substring", {}, "undefined"},
  };
  for (const Case& c : cases) {
    ActionWriter a;
    pushArgs(a, c.args).push("hello").push(c.method).op(Op::CallMethod).op(Op::Trace);
    EXPECT_EQ(traceOf({a}), std::vector<std::string>{c.traced}) << c.method;
  }
}

// From SWF 6 the SWF 4 string actions count UTF-16 units and wrap their numbers to 32 bits;
// no action makes or reads a lone surrogate.
TEST(PlayerRules, Swf4StringActionsCountUnitsFromSwf6) {
  const std::string emoji = "\xF0\x9F\x98\x8B", ship = "\xE8\x88\xAA";
  ActionWriter a;
  a.push({emoji + ship, 1, 2}).op(Op::StringExtract).op(Op::Trace);
  a.push({emoji + ship, 4294967299.0, 1}).op(Op::StringExtract).op(Op::Trace);
  a.push(emoji).op(Op::CharToAscii).op(Op::Trace);
  a.push(0xD801).op(Op::AsciiToChar).op(Op::Trace);
  EXPECT_EQ(traceOf({a}, 6), (std::vector<std::string>{emoji, ship, "65533", "\xEF\xBF\xBD"}));
}

TEST(PlayerRules, StageKeepsItsSettingsInItsOwnSpelling) {
  struct Case {
    const char* property;
    PushValue set;
    const char* traced;
  } cases[] = {
      {"align", "TllLBbbtRrrlBr", "LTRB"},
      {"align", "xyz", ""},
      {"align", true, "TR"},
      {"scaleMode", "EXACTFIT", "exactFit"},
      {"scaleMode", "junk", "showAll"},
      {"displayState", "FULLSCREEN", "fullScreen"},
  };
  for (const Case& c : cases) {
    ActionWriter a;
    a.push("Stage").op(Op::GetVariable).push(c.property).push(c.set).op(Op::SetMember);
    member(a, "Stage", c.property).op(Op::Trace);
    EXPECT_EQ(traceOf({a}), std::vector<std::string>{c.traced}) << c.property;
  }
}

TEST(PlayerRules, DisplayStateTellsStageListenersOfEachChange) {
  ActionWriter handler, a;
  handler.push("full ").push(Register{1}).op(Op::Add2).op(Op::Trace);
  a.push("l").push(0).op(Op::InitObject).op(Op::SetVariable);
  a.push("l").op(Op::GetVariable).push("onFullScreen");
  a.defineFunction2("", 2, 0, {{1, "full"}}, handler).op(Op::SetMember);
  a.push("l")
      .op(Op::GetVariable)
      .push({1, "Stage"})
      .op(Op::GetVariable)
      .push("addListener")
      .op(Op::CallMethod)
      .op(Op::Pop);
  for (const char* state : {"fullScreen", "fullScreen", "bogus", "normal"})
    a.push("Stage").op(Op::GetVariable).push("displayState").push(state).op(Op::SetMember);
  EXPECT_EQ(traceOf({a}), (std::vector<std::string>{"full true", "full false"}));
}

TEST(PlayerRules, ACatchBlockStartsWithTheStackTheTryBlockFound) {
  ActionWriter body, handler, a;
  body.push({"pushed in try", "error"}).op(Op::Throw);
  handler.op(Op::Trace);  // the value below the try block's
  a.push("before try");
  a.tryCatch(body, "e", &handler, nullptr);
  EXPECT_EQ(traceOf({a}), std::vector<std::string>{"before try"});
}

TEST(PlayerRules, RegistersPastAFunctionsCountAreTheActionListsGlobalOnes) {
  // function f() (two registers) { trace(r3); r3 = "set by f" }
  ActionWriter body, a;
  body.push(Register{3}).op(Op::Trace).push("set by f").storeRegister(3).op(Op::Pop);
  a.defineFunction2("f", 2, 0, {}, body);
  a.push("global r3").storeRegister(3).op(Op::Pop);
  a.push({0, "f"}).op(Op::CallFunction).op(Op::Pop);
  a.push(Register{3}).op(Op::Trace);
  // The next frame's actions start with global registers of their own.
  ActionWriter next;
  next.push(Register{3}).op(Op::Trace);
  EXPECT_EQ(traceOf({a, next}, 8, 2), (std::vector<std::string>{"global r3", "set by f", "undefined"}));
}

}  // namespace
}  // namespace swf::testing
