#include <gtest/gtest.h>

#include <cmath>

#include "swf/avm2/tests/script_fixture.h"
#include "swf/movie/player.h"

namespace swf::avm2 {
namespace {

using test::Runner;
using test::Script;
using Lines = std::vector<std::string>;
using swfwriter::Code;

TEST(Interpreter, ArithmeticWrapsAndConcatenates) {
  Script s;
  uint32_t max = s.abc.integer(2147483647);
  uint32_t half = s.abc.number(1.5);
  uint32_t a = s.abc.string("a");
  s.traceOf([&](Code& c) { c.op(test::kPushInt).u30(max).op(test::kPushByte).u8(1).op(test::kAddI); });
  s.traceOf([&](Code& c) { c.op(test::kPushInt).u30(max).op(test::kPushByte).u8(1).op(test::kAdd); });
  s.traceOf([&](Code& c) { c.op(test::kPushString).u30(a).op(test::kPushDouble).u30(half).op(test::kAdd); });
  s.traceOf([&](Code& c) {
    c.op(test::kPushDouble).u30(half).op(test::kPushByte).u8(3).op(test::kMultiply).op(test::kConvertI);
  });
  EXPECT_EQ(test::run(s.build()), (Lines{"-2147483648", "2147483648", "a1.5", "4"}));
}

TEST(Interpreter, LoopsWithBranches) {
  // var sum = 0; for (var i = 0; i < 10; i++) sum += i; trace(sum)
  Script s;
  Code& c = s.code;
  c.op(test::kPushByte).u8(0).op(test::kSetLocal1).op(test::kPushByte).u8(0).op(test::kSetLocal).u30(2);
  int top = c.newLabel(), test = c.newLabel();
  c.branch(test::kJump, test).op(0x09 /* label */);
  c.place(top);
  c.op(test::kGetLocal1).op(test::kGetLocal).u30(2).op(test::kAdd).op(test::kSetLocal1).op(test::kIncLocalI).u30(2);
  c.place(test);
  c.op(test::kGetLocal).u30(2).op(test::kPushByte).u8(10).branch(test::kIfLt, top);
  s.traceOf([](Code& code) { code.op(test::kGetLocal1); });
  EXPECT_EQ(test::run(s.build()), (Lines{"45"}));
}

TEST(Interpreter, HandlerCatchesThrownValue) {
  Script s;
  uint32_t boom = s.abc.string("boom");
  size_t from = s.code.size();
  s.code.op(test::kPushString).u30(boom).op(test::kThrow);
  size_t to = s.code.size();
  // The handler: the thrown value is on the stack.
  s.code.op(test::kSetLocal1);
  s.code.op(test::kGetLocal0).op(test::kPushScope);
  s.traceOf([](Code& c) { c.op(test::kGetLocal1); });
  EXPECT_EQ(test::run(s.build(8, 4, {{uint32_t(from), uint32_t(to), uint32_t(to), 0, 0}})), (Lines{"boom"}));
}

TEST(Interpreter, UncaughtErrorsPrintThePlayersText) {
  struct Case {
    const char* what;
    std::function<void(Script&)> emit;
    const char* text;
  } cases[] = {
      {"property of null",
       [](Script& s) { s.code.op(test::kPushNull).op(test::kGetProperty).u30(s.abc.publicName("x")); },
       "TypeError: Error #1009: Cannot access a property or method of a null object reference."},
      {"undefined variable", [](Script& s) { s.code.op(test::kGetLex).u30(s.abc.publicName("nowhere")); },
       "ReferenceError: Error #1065: Variable nowhere is not defined."},
      {"call of a non-function",
       [](Script& s) { s.code.op(test::kPushByte).u8(1).op(test::kPushNull).op(test::kCall).u30(0); },
       "TypeError: Error #1006: value is not a function."},
      {"array past the size cap",
       [](Script& s) {
         uint32_t array = s.abc.publicName("Array");
         s.code.op(test::kFindPropStrict).u30(array).op(test::kPushInt).u30(s.abc.integer(1 << 30));
         s.code.op(0x4A /* constructprop */).u30(array).u30(1);
       },
       "Error: Error #1000: The system is out of memory."},
  };
  for (const auto& c : cases) {
    Script s;
    c.emit(s);
    s.traceOf([](Code& code) { code.op(test::kPushTrue); });  // never reached
    EXPECT_EQ(test::run(s.build()), (Lines{c.text})) << c.what;
  }
}

TEST(Interpreter, EndlessLoopEndsWithTheTimeoutError) {
  Script s;
  int top = s.code.newLabel();
  s.code.place(top).op(0x09).branch(test::kJump, top);
  Runner r;
  r.vm.instructionBudget = 100000;
  Lines lines = r.run(s.build());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Error: Error #1502: A script has executed for longer than the default timeout period of 15 seconds.");
}

TEST(Interpreter, TimeoutCannotBeCaught) {
  Script s;
  int top = s.code.newLabel();
  size_t from = s.code.size();
  s.code.place(top).op(0x09).branch(test::kJump, top);
  size_t to = s.code.size();
  s.code.op(test::kPop);
  s.traceOf([](Code& c) { c.op(test::kPushTrue); });
  Runner r;
  r.vm.instructionBudget = 1000;
  Lines lines = r.run(s.build(8, 4, {{uint32_t(from), uint32_t(to), uint32_t(to), 0, 0}}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("#1502"), std::string::npos);
}

TEST(Interpreter, RunawayRecursionIsAStackOverflowError) {
  // var f = function() { f(); }; f();  with f kept in the global object's dynamic property.
  Script s;
  uint32_t f = s.abc.publicName("f");
  uint32_t inner = s.abc.method();
  Code body;
  body.op(test::kGetLocal0)
      .op(test::kPushScope)
      .op(test::kFindPropStrict)
      .u30(f)
      .op(test::kCallPropVoid)
      .u30(f)
      .u30(0)
      .op(test::kReturnVoid);
  s.abc.body(inner, body, 4, 1, 2);
  s.code.op(test::kGetLocal0).op(test::kNewFunction).u30(inner).op(test::kSetProperty).u30(f);
  s.code.op(test::kFindPropStrict).u30(f).op(test::kCallPropVoid).u30(f).u30(0);
  Lines lines = test::run(s.build());
  EXPECT_EQ(lines, (Lines{"Error: Error #1023: Stack overflow occurred."}));
}

TEST(Interpreter, BranchIntoAnInstructionIsAVerifyError) {
  Script s;
  s.code.op(test::kJump).s24(1).op(0x25 /* pushshort */).u30(1).op(test::kPop);
  Lines lines = test::run(s.build());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("VerifyError: Error #1021", 0), 0u) << lines[0];
}

// A method's result takes its declared type, returnvoid's undefined included; a value of
// another class is a coercion error naming the value and the class.
TEST(Interpreter, ReturnValuesTakeTheDeclaredType) {
  Script s;
  auto function = [&](const char* type, bool returnsByte) {
    uint32_t m = s.abc.method();
    s.abc.returns(m, s.abc.publicName(type));
    Code body;
    if (returnsByte) body.op(test::kPushByte).u8(7).op(test::kReturnValue);
    else body.op(test::kReturnVoid);
    s.abc.body(m, body, 2, 1, 1);
    return m;
  };
  uint32_t asInt = function("int", false), asBoolean = function("Boolean", false), asString = function("String", true),
           asError = function("Error", true);
  for (uint32_t m : {asInt, asBoolean, asString, asError})
    s.traceOf([&](Code& c) { c.op(test::kNewFunction).u30(m).op(test::kPushNull).op(test::kCall).u30(0); });
  Lines lines = test::run(s.build());
  EXPECT_EQ(lines, (Lines{"0", "false", "7", "TypeError: Error #1034: Type Coercion failed: cannot convert 7 to Error."}));
}

// toFixed, toExponential and toPrecision as the player prints them, zero and negative zero
// included; null digits are the method's default; a count out of range is the player's one
// RangeError for all three.
TEST(Interpreter, NumberDigitMethods) {
  struct Case {
    double n;
    const char* method;
    int digits;  // -1: null
    const char* expected;
  };
  const Case cases[] = {
      {0, "toExponential", 0, "1e-15"},
      {0, "toExponential", 2, "0.00e-16"},
      {315000, "toExponential", 2, "3.15e+5"},
      {0, "toPrecision", 3, "0.000"},
      {0.00001234, "toPrecision", 2, "0.000012"},
      {1234.5, "toPrecision", 2, "1.2e+3"},
      {-0.1, "toFixed", 0, "-0"},
      {-0.0, "toFixed", 1, "0.0"},
      {1.005, "toFixed", -1, "1"},
      {std::nan(""), "toPrecision", -1, "NaN"},
      {std::nan(""), "toFixed", 21,
       "RangeError: Error #1002: Number.toPrecision has a range of 1 to 21. "
       "Number.toFixed and Number.toExponential have a range of 0 to 20. Specified "
       "value is not within expected range."},
  };
  Script s;
  Lines expected;
  for (const Case& c : cases) {
    uint32_t number = s.abc.number(c.n), method = s.abc.publicName(c.method);
    s.traceOf([&](Code& code) {
      code.op(test::kPushDouble).u30(number);
      if (c.digits < 0)
        code.op(test::kPushNull);
      else
        code.op(test::kPushByte).u8(uint8_t(c.digits));
      code.op(test::kCallProperty).u30(method).u30(1);
    });
    expected.push_back(c.expected);
  }
  EXPECT_EQ(test::run(s.build()), expected);
}

// JSON.parse's reviver sees array elements by index, then each container, the root last
// under the empty key.
TEST(Interpreter, JsonReviverWalksArrayElements) {
  Script s;
  uint32_t reviver = s.abc.method(2);
  Code body;  // function(k, v) { trace(k, v); return v; }
  body.op(test::kFindPropStrict)
      .u30(s.traceName)
      .op(0xD1 /* getlocal_1 */)
      .op(0xD2 /* getlocal_2 */)
      .op(test::kCallPropVoid)
      .u30(s.traceName)
      .u30(2)
      .op(0xD2 /* getlocal_2 */)
      .op(test::kReturnValue);
  s.abc.body(reviver, body, 3, 3, 1);
  uint32_t json = s.abc.publicName("JSON"), parse = s.abc.publicName("parse"), text = s.abc.string("[1,[2]]");
  s.code.op(test::kGetLex)
      .u30(json)
      .op(test::kPushString)
      .u30(text)
      .op(test::kNewFunction)
      .u30(reviver)
      .op(test::kCallPropVoid)
      .u30(parse)
      .u30(2);
  EXPECT_EQ(test::run(s.build()), (Lines{"0 1", "0 2", "1 2", " 1,2"}));
}

// for..in gives the names of dynamic properties that read as integers back as numbers;
// other names (negative, fractional) stay strings.
TEST(Interpreter, ForInGivesIntegerNamesAsNumbers) {
  Script s;
  Code& c = s.code;
  for (const char* name : {"7", "-3", "2.5", "x"}) c.op(test::kPushString).u30(s.abc.string(name)).op(test::kPushTrue);
  c.op(test::kNewObject).u30(4).op(test::kSetLocal1).op(test::kPushByte).u8(0).op(0xD6 /* setlocal_2 */);
  int top = c.newLabel(), done = c.newLabel();
  c.place(top).op(0x32 /* hasnext2 */).u30(1).u30(2).branch(test::kIfFalse, done);
  s.traceOf(
      [](Code& t) { t.op(test::kGetLocal1).op(0xD2 /* getlocal_2 */).op(0x1E /* nextname */).op(0x95 /* typeof */); });
  c.branch(test::kJump, top).place(done);
  EXPECT_EQ(test::run(s.build()), (Lines{"number", "string", "string", "string"}));
}

// getlocal_N and setlocal_N name their register in the opcode; one past the body's locals is
// refused when the method is prepared, not read or written past the frame.
TEST(Interpreter, ImplicitRegisterPastTheLocalsIsAVerifyError) {
  struct Case {
    uint8_t op;
    uint32_t localCount;
  };
  for (Case c : {Case{0xD6 /* setlocal_2 */, 2}, Case{0xD7 /* setlocal_3 */, 1}, Case{0xD3 /* getlocal_3 */, 3}}) {
    Script s;
    if (c.op >= 0xD4) s.code.op(test::kPushTrue);
    s.code.op(c.op);
    if (c.op < 0xD4) s.code.op(test::kPop);
    Lines lines = test::run(s.build(4, c.localCount));
    ASSERT_EQ(lines.size(), 1u) << int(c.op);
    EXPECT_EQ(lines[0].rfind("VerifyError: Error #1025", 0), 0u) << lines[0];
  }
}

// newcatch names one of the body's exception handlers; a body without that handler is
// refused when prepared.
TEST(Interpreter, NewcatchWithoutItsHandlerIsAVerifyError) {
  Script s;
  s.code.op(test::kNewCatch).u30(0).op(test::kPop);
  Lines lines = test::run(s.build());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("VerifyError: Error #1107", 0), 0u) << lines[0];
}

// A body claiming far more locals than any method uses is refused, not run with gigabytes
// of empty locals.
TEST(Interpreter, ABodyClaimingHugeFramesIsAVerifyError) {
  Script s;
  uint32_t inner = s.abc.method(0);
  swfwriter::Code body;
  body.op(test::kReturnVoid);
  s.abc.body(inner, body, 1, 1u << 29, 1);
  Lines lines = test::run(s.build());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("VerifyError", 0), 0u) << lines[0];
}

TEST(Interpreter, ObjectsArraysAndProperties) {
  Script s;
  uint32_t x = s.abc.publicName("x");
  uint32_t len = s.abc.publicName("length");
  uint32_t xs = s.abc.string("x");
  // o = {x: 7}; trace(o.x); trace([1, 2, 3].length)
  s.traceOf([&](Code& c) {
    c.op(test::kPushString).u30(xs).op(test::kPushByte).u8(7).op(test::kNewObject).u30(1).op(test::kGetProperty).u30(x);
  });
  s.traceOf([&](Code& c) {
    c.op(test::kPushByte)
        .u8(1)
        .op(test::kPushByte)
        .u8(2)
        .op(test::kPushByte)
        .u8(3)
        .op(test::kNewArray)
        .u30(3)
        .op(test::kGetProperty)
        .u30(len);
  });
  EXPECT_EQ(test::run(s.build()), (Lines{"7", "3"}));
}

TEST(Interpreter, CollectionFreesUnreachableObjects) {
  // for (i = 0; i < 5000; i++) new Object() -- by newobject 0.
  Script s;
  Code& c = s.code;
  c.op(test::kPushByte).u8(0).op(test::kSetLocal1);
  int top = c.newLabel(), test = c.newLabel();
  c.branch(test::kJump, test).place(top).op(0x09);
  c.op(test::kNewObject).u30(0).op(test::kPop).op(test::kIncLocalI).u30(1);
  c.place(test).op(test::kGetLocal1).op(test::kPushInt).u30(s.abc.integer(5000)).branch(test::kIfLt, top);
  Runner r;
  size_t before = r.vm.heap.count();
  r.run(s.build());
  EXPECT_LT(r.vm.heap.count(), before + 100);
}

TEST(MovieScripts, ConstructsTheDocumentClass) {
  // package { class Test extends flash.display.Sprite { function Test() { trace("made") } } }
  swfwriter::AbcWriter abc;
  uint32_t traceName = abc.publicName("trace");
  uint32_t sprite = abc.qname(abc.ns(0x16, "flash.display"), "Sprite");
  uint32_t made = abc.string("made");
  uint32_t iinit = abc.method(0, 0, "Test");
  Code ctor;
  ctor.op(test::kGetLocal0).op(test::kPushScope).op(test::kGetLocal0).op(0x49).u30(0);
  ctor.op(test::kFindPropStrict)
      .u30(traceName)
      .op(test::kPushString)
      .u30(made)
      .op(test::kCallPropVoid)
      .u30(traceName)
      .u30(1);
  ctor.op(test::kReturnVoid);
  abc.body(iinit, ctor, 4, 1, 2);
  EXPECT_EQ(test::documentClassTrace(abc, sprite, iinit), (Lines{"made"}));
}

}  // namespace
}  // namespace swf::avm2
