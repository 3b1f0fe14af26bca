// Details of the built-ins that movies check one by one: the numbered natives (ASnative and
// company), Stage's properties, number parsing and printing, Math.pow, Delete's forms,
// `with`, objects of functions without a prototype, NetStream's figures and StyleSheet.
// Each case is a script and the trace it gives in one SWF version.
#include <gtest/gtest.h>

#include <functional>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf {
namespace {

using testing::ActionWriter;
using testing::callOn;
using testing::member;
using testing::Op;
using testing::pushArgs;
using testing::PushValue;
using testing::traceOf;

// Leaves fn(args...) of the global `fn` on the stack.
ActionWriter& callGlobal(ActionWriter& a, const std::string& fn, const std::vector<PushValue>& args) {
  // CallFunction pops the name first, then the count and arguments that pushArgs left beneath it.
  return pushArgs(a, args).push(fn).op(Op::CallFunction);
}

// Leaves ASnative(major, minor)(args...) on the stack.
ActionWriter& callNative(ActionWriter& a, int major, int minor, const std::vector<PushValue>& args) {
  pushArgs(a, args);
  callGlobal(a, "ASnative", {major, minor});
  // The native's arguments were pushed first, under the function that ASnative returns. An
  // undefined method name makes CallMethod call that function itself.
  return a.push(swfwriter::Undefined{}).op(Op::CallMethod);
}

// One script, the SWF version it runs as, and the traces it must give in order.
struct Case {
  const char* name;
  int version;
  std::function<void(ActionWriter&)> script;
  std::vector<std::string> trace;
};

void traceIt(ActionWriter& a) { a.op(Op::Trace); }

// The test below runs every entry in turn.
const Case kCases[] = {
    {"NativeMathByNumber", 8, [](ActionWriter& a) { traceIt(callNative(a, 200, 0, {-3})); }, {"3"}},
    {"NativeParseIntByNumber", 6, [](ActionWriter& a) { traceIt(callNative(a, 100, 2, {"  42s"})); }, {"42"}},
    {"UnknownNativeIsUndefined",
     7,
     [](ActionWriter& a) {
       // 12345, 6 names no native, so ASnative gives undefined.
       traceIt(callGlobal(a, "ASnative", {12345, 6}).op(Op::TypeOf));
     },
     {"undefined"}},
    {"Swf5NativesAreOneFunction",
     5,
     [](ActionWriter& a) {
       callGlobal(a, "ASnative", {200, 1});
       callGlobal(a, "ASnative", {200, 1});
       // At SWF 5, two lookups of the same native are equal. The SWF 6 case below expects them to
       // differ.
       traceIt(a.op(Op::Equals2));
     },
     {"true"}},
    {"Swf6NativesAreFreshCopies",
     6,
     [](ActionWriter& a) {
       callGlobal(a, "ASnative", {200, 1});
       callGlobal(a, "ASnative", {200, 1});
       traceIt(a.op(Op::Equals2));
     },
     {"false"}},
    {"SetNativeNamesWithVersionDigits",
     5,
     [](ActionWriter& a) {
       a.push("o").push(0).push("Object").op(Op::NewObject).op(Op::SetVariable);
       // These are the arguments of ASSetNative(o, 200, "abs,6min"). abs becomes the same native
       // as 200, 0, which turned -3 into 3 above. min, whose name carries the digit 6, is not set
       // at SWF 5.
       a.push("abs,6min").push(200).push("o").op(Op::GetVariable).push(3);  // (o, 200, names)
       a.push("ASSetNative").op(Op::CallFunction).op(Op::Pop);
       traceIt(callOn(a, "o", "abs", {-2}));
       traceIt(member(a, "o", "min").op(Op::TypeOf));
     },
     {"2", "undefined"}},
    {"StageAlignKeepsLetterOrder",
     6,
     [](ActionWriter& a) {
       // The letters are matched without regard to case. x and the spaces are dropped, and the
       // value reads back as L, R, B whatever order it was given in.
       a.push("Stage").op(Op::GetVariable).push("align").push("b  rxl").op(Op::SetMember);
       traceIt(member(a, "Stage", "align"));
     },
     {"LRB"}},
    {"StageScaleModeByCanonicalName",
     6,
     [](ActionWriter& a) {
       // The mode is matched without regard to case and reads back under its canonical spelling.
       a.push("Stage").op(Op::GetVariable).push("scaleMode").push("NOSCALE").op(Op::SetMember);
       traceIt(member(a, "Stage", "scaleMode"));
     },
     {"noScale"}},
    {"ParseIntForms",
     8,
     [](ActionWriter& a) {
       // "0352" is read as octal, 3*64 + 5*8 + 2 = 234. With a space before or after it, the
       // string is read as decimal 352. "-0x11" gives NaN, but "0x-11" gives -17, and " 0x11"
       // gives 0.
       for (const char* s : {"0352", " 0352", "0352 ", "-0x11", "0x-11", " 0x11"})
         traceIt(callGlobal(a, "parseInt", {s}));
       // With radix 8 the 0x prefix is skipped and 123 is read as octal: 64 + 16 + 3 = 83.
       traceIt(callGlobal(a, "parseInt", {"0x123", 8}));
     },
     {"234", "352", "352", "NaN", "-17", "0", "83"}},
    {"NumberStrings",
     7,
     [](ActionWriter& a) {
       // A bare or signed exponent marker is ignored ("2e" gives 2, "-56e+" gives -56). "-56eu"
       // gives NaN. A spaced hex string gives NaN, and a spaced leading zero still reads as
       // decimal 77.
       for (const char* s : {"2e", "-56e+", " 0x2", " 077", "-56eu"}) traceIt(callGlobal(a, "Number", {s}));
     },
     {"2", "-56", "NaN", "77", "NaN"}},
    {"PowRoundsFractionalPowersTowardZero",
     8,
     [](ActionWriter& a) {
       // The square root of 2 is 1.4142135623730950..., so the traced digits were cut rather than
       // rounded.
       traceIt(callOn(a, "Math", "pow", {2, 0.5}));
       traceIt(callOn(a, "Math", "pow", {2, 10}));
       // With one argument, the missing exponent makes the result NaN.
       traceIt(callOn(a, "Math", "pow", {1}));
     },
     {"1.41421356237309", "1024", "NaN"}},
    {"LargestNumberPrintsBelowItself",
     8,
     [](ActionWriter& a) { traceIt(member(a, "Number", "MAX_VALUE")); },
     {"1.79769313486231e+308"}},
    {"Swf6DeleteOfANameAloneDeletesTheVariable",
     6,
     [](ActionWriter& a) {
       a.push("v").push(5).op(Op::SetVariable);
       // Only a name is pushed, with no object under it. At SWF 6 this deletes the variable.
       traceIt(a.push("v").op(Op::Delete));
       traceIt(a.push("v").op(Op::GetVariable).op(Op::TypeOf));
     },
     {"true", "undefined"}},
    {"Swf7DeleteOfANameAloneDeletesNothing",
     7,
     [](ActionWriter& a) {
       a.push("v").push(5).op(Op::SetVariable);
       // The same script at SWF 7 leaves v in place and answers false.
       traceIt(a.push("v").op(Op::Delete));
       traceIt(a.push("v").op(Op::GetVariable));
     },
     {"false", "5"}},
    {"Delete2FollowsAPath",
     7,
     [](ActionWriter& a) {
       a.push("o").push(0).op(Op::InitObject).op(Op::SetVariable);
       a.push("o").op(Op::GetVariable).push("b").push(5).op(Op::SetMember);
       // Delete2 resolves the dotted path and removes member b of o.
       traceIt(a.push("o.b").op(Op::Delete2));
       traceIt(member(a, "o", "b").op(Op::TypeOf));
     },
     {"true", "undefined"}},
    {"NewOfAMethodMakesAnObjectWithoutPrototype",
     8,
     [](ActionWriter& a) {
       a.push("o");
       // This is new Math.cos(9): constructing a method gives an object, but one with no
       // __proto__.
       pushArgs(a, {9}).push("Math").op(Op::GetVariable).push("cos").op(Op::NewMethod);
       a.op(Op::SetVariable);
       traceIt(a.push("o").op(Op::GetVariable).op(Op::TypeOf));
       traceIt(member(a, "o", "__proto__").op(Op::TypeOf));
     },
     {"object", "undefined"}},
    {"NetStreamFiguresArriveWithTheFirstConnectedStream",
     8,
     [](ActionWriter& a) {
       auto newStream = [&a](const char* name) {
         // new NetStream(nc), with one argument.
         a.push(name).push("nc").op(Op::GetVariable).push(1).push("NetStream").op(Op::NewObject).op(Op::SetVariable);
       };
       auto protoHasFps = [&a] {
         pushArgs(a, {"currentFps"});
         traceIt(member(a, "NetStream", "prototype").push("hasOwnProperty").op(Op::CallMethod));
       };
       testing::setNew(a, "nc", "NetConnection", {});
       newStream("idle");
       // Before any stream has connected, the prototype has no own currentFps. The stream made
       // after connect(null) brings it.
       protoHasFps();
       callOn(a, "nc", "connect", {swfwriter::Null{}}).op(Op::Pop);
       newStream("live");
       protoHasFps();
       traceIt(member(a, "live", "bytesTotal"));
     },
     {"false", "true", "0"}},
    {"StyleSheetReadsCssByExactSelector",
     7,
     [](ActionWriter& a) {
       a.push("s").push(0);
       // An undefined method name makes NewMethod construct TextField.StyleSheet itself, with no
       // arguments.
       member(a, "TextField", "StyleSheet").push(swfwriter::Undefined{}).op(Op::NewMethod).op(Op::SetVariable);
       traceIt(callOn(a, "s", "parseCSS", {"p, h1 { font-size: 12px; color: #ff0000 }"}));
       traceIt(callOn(a, "s", "getStyle", {"h1"}).push("fontSize").op(Op::GetMember));
       // Selectors are looked up by exact case, so "H1" finds nothing.
       traceIt(callOn(a, "s", "getStyle", {"H1"}));
       traceIt(callOn(a, "s", "getStyleNames", {}));
     },
     {"true", "12px", "null", "p,h1"}},
    {"StyleSheetArrivesWithSwf7",
     6,
     [](ActionWriter& a) { traceIt(member(a, "TextField", "StyleSheet").op(Op::TypeOf)); },
     {"undefined"}},
};

TEST(BuiltinDetails, TraceAsThePlayerDoes) {
  for (const Case& c : kCases) {
    ActionWriter a;
    c.script(a);
    EXPECT_EQ(traceOf({a}, c.version), c.trace) << c.name;
  }
}

// A function called by name inside `with` runs on the object that holds it; an assignment
// there changes only the object's own members.
TEST(BuiltinDetails, WithCallsAndAssignments) {
  ActionWriter getName;
  getName.push("this").op(Op::GetVariable).push("name").op(Op::GetMember).op(Op::Return);
  ActionWriter body;
  traceIt(callGlobal(body, "getName", {}));
  body.push("fresh").push(1).op(Op::SetVariable);
  ActionWriter a;
  a.defineFunction("getName", {}, getName);
  a.push("name").push("timeline").op(Op::SetVariable);
  // InitObject takes two name/value pairs, giving o.name = "obj" and o.getName = the function.
  a.push("o").push("name").push("obj").push("getName").push("getName").op(Op::GetVariable).push(2);
  a.op(Op::InitObject).op(Op::SetVariable);
  // Inside with(o), getName is found on o and runs with this = o, so it traces "obj". o has no
  // `fresh`, so the assignment sets it on the timeline instead.
  a.push("o").op(Op::GetVariable).with(body);
  traceIt(member(a, "o", "fresh").op(Op::TypeOf));
  traceIt(a.push("fresh").op(Op::GetVariable));
  EXPECT_EQ(traceOf({a}, 8), (std::vector<std::string>{"obj", "undefined", "1"}));
}

// Blocks nest 13 deep; the 14th is skipped.
TEST(BuiltinDetails, WithNestsThirteenDeep) {
  ActionWriter inner;
  inner.push("reached").push(true).op(Op::SetVariable);
  // Each pass wraps the script so far in one more with(_root), building 14 levels from the inside
  // out.
  for (int depth = 14; depth > 0; --depth) {
    ActionWriter outer;
    outer.push("_root").op(Op::GetVariable).with(inner);
    inner = outer;
  }
  inner.push("reached").op(Op::GetVariable).op(Op::TypeOf).op(Op::Trace);
  // The assignment sits in the 14th block, which is skipped, so `reached` stays undefined.
  EXPECT_EQ(traceOf({inner}, 8), std::vector<std::string>{"undefined"});
}

}  // namespace
}  // namespace swf
