// The player's value classes and the lookups they rely on, run from assembled scripts.
#include <gtest/gtest.h>

#include "swf/avm2/tests/script_fixture.h"

namespace swf::avm2 {
namespace {

using test::Script;
using Lines = std::vector<std::string>;
using swfwriter::Code;

constexpr uint8_t kConstructProp = 0x4A;
constexpr uint8_t kLessThan = 0xAD;

// Strings order by UTF-16 units: U+10002 (a surrogate pair from 0xD800) sorts below U+FF61.
TEST(PlayerClasses, StringsCompareInUtf16Order) {
  struct Case {
    const char *a, *b, *less;
  };
  const Case cases[] = {
      {"A", "B", "true"},
      {"\xEF\xBD\xA1", "\xF0\x90\x80\x82", "false"},  // U+FF61 < U+10002
      {"\xF0\x90\x80\x82", "\xEF\xBD\xA1", "true"},
      {"ab", "a", "false"},
      {"\xF0\x90\x80\x81", "\xF0\x90\x80\x82", "true"},
  };
  for (const auto& k : cases) {
    Script s;
    uint32_t a = s.abc.string(k.a), b = s.abc.string(k.b);
    s.traceOf([&](Code& c) { c.op(test::kPushString).u30(a).op(test::kPushString).u30(b).op(kLessThan); });
    EXPECT_EQ(test::run(s.build()), (Lines{k.less})) << k.a << " < " << k.b;
  }
}

// new Matrix(); m.<op>(args); trace(m): each operation appends its transform.
TEST(PlayerClasses, MatrixOperationsAppendTransforms) {
  struct Case {
    const char* method;
    std::vector<double> args;
    const char* expected;
  };
  const Case cases[] = {
      {"translate", {3, 4}, "(a=2, b=0, c=0, d=3, tx=5, ty=7)"},
      {"scale", {2, 0.5}, "(a=4, b=0, c=0, d=1.5, tx=4, ty=1.5)"},
      {"invert", {}, "(a=0.5, b=0, c=0, d=0.3333333333333333, tx=-1, ty=-1)"},
      {"createBox", {2, 3, 0, 10, 20}, "(a=2, b=0, c=0, d=3, tx=10, ty=20)"},
  };
  for (const auto& k : cases) {
    Script s;
    uint32_t matrix = s.abc.qname(s.abc.ns(0x16, "flash.geom"), "Matrix");
    uint32_t method = s.abc.publicName(k.method);
    // var m = new Matrix(2, 0, 0, 3, 2, 3)
    s.code.op(test::kFindPropStrict).u30(matrix);
    for (double v : {2, 0, 0, 3, 2, 3}) s.code.op(test::kPushDouble).u30(s.abc.number(v));
    s.code.op(kConstructProp).u30(matrix).u30(6).op(test::kSetLocal1);
    s.code.op(test::kGetLocal1);
    for (double v : k.args) s.code.op(test::kPushDouble).u30(s.abc.number(v));
    s.code.op(test::kCallPropVoid).u30(method).u30(uint32_t(k.args.size()));
    s.traceOf([](Code& c) { c.op(test::kGetLocal1); });
    EXPECT_EQ(test::run(s.build(10)), (Lines{k.expected})) << k.method;
  }
}

// An array's hole reads through to Array.prototype, as any missing element does.
TEST(PlayerClasses, ArrayHolesReadThroughThePrototype) {
  Script s;
  uint32_t array = s.abc.publicName("Array"), prototype = s.abc.publicName("prototype");
  uint32_t set = s.abc.multinameL(s.abc.nsSet({s.abc.ns(0x16, "")}));
  uint32_t works = s.abc.string("works");
  // Array.prototype[1] = "works"; var a = [0, <hole>, 2] (made by a.length = 3 on [0]);
  s.code.op(test::kGetLex).u30(array).op(test::kGetProperty).u30(prototype);
  s.code.op(test::kPushByte).u8(1).op(test::kPushString).u30(works).op(test::kSetProperty).u30(set);
  s.code.op(test::kPushByte).u8(0).op(test::kNewArray).u30(1).op(test::kSetLocal1);
  s.code.op(test::kGetLocal1).op(test::kPushByte).u8(2).op(test::kPushByte).u8(2).op(test::kSetProperty).u30(set);
  s.traceOf([&](Code& c) { c.op(test::kGetLocal1).op(test::kPushByte).u8(1).op(test::kGetProperty).u30(set); });
  EXPECT_EQ(test::run(s.build(10)), (Lines{"works"}));
}

// substr, slice and substring on "abcdefg": a negative length counts back from the end
// (nothing when that part would reach it), an explicit undefined is 0, and indices are
// whole numbers before they count from the end.
TEST(PlayerClasses, StringPartsFollowThePlayersArithmetic) {
  struct Case {
    const char* method;
    std::vector<Value> args;
    const char* expected;
  };
  const Value undefined;
  const Case cases[] = {
      {"substr", {Value::integer(3), Value::integer(5)}, "defg"},
      {"substr", {Value::integer(0), Value::integer(-2)}, "abcde"},
      {"substr", {Value::integer(1), Value::integer(-2)}, "bcdef"},
      {"substr", {Value::integer(2), Value::integer(-2)}, ""},
      {"substr", {Value::integer(1), Value::integer(-4)}, "bcd"},
      {"substr", {Value::integer(0), Value::number(-0.6)}, ""},
      {"substr", {Value::number(-0.01), Value::number(HUGE_VAL)}, "abcdefg"},
      {"substr", {Value::integer(2), undefined}, ""},
      {"substr", {Value::integer(2)}, "cdefg"},
      {"slice", {Value::integer(2), undefined}, ""},
      {"slice", {Value::integer(-3)}, "efg"},
      {"substring", {Value::integer(2), undefined}, "ab"},
  };
  Vm vm;
  for (const auto& k : cases) {
    Value out = vm.callProperty(Value::string("abcdefg"), vm.publicName(k.method), k.args.data(), int(k.args.size()));
    EXPECT_EQ(vm.toString(out), k.expected) << k.method << " with " << k.args.size() << " arguments";
  }
}

// Array.splice() with no arguments gives undefined; toLocaleString asks each element for
// its own, so a string shows as Object's "[object String]" and a number as itself.
TEST(PlayerClasses, ArrayOddities) {
  Vm vm;
  Value a = Value::object(vm.newArray({Value::string("a"), Value::integer(2), Value::null()}));
  EXPECT_TRUE(vm.callPublic(a, "splice", {}).isUndefined());
  EXPECT_EQ(vm.toString(vm.callPublic(a, "toLocaleString", {})), "[object String],2,");
  Value nested = Value::object(vm.newArray({a, Value::boolean(true)}));
  EXPECT_EQ(vm.toString(vm.callPublic(nested, "toLocaleString", {})), "[object String],2,,[object Boolean]");
}

// An XMLList prints its items' text when none is an element; with elements among several
// items it prints them as markup, one a line; a single element of simple content prints
// its text.
TEST(PlayerClasses, XmlListsPrintAsMarkupWhenTheyHoldElements) {
  Vm vm;
  Value xml = Value::string("<a><b>1</b><b>2</b><c>3</c></a>");
  Value doc = vm.constructInstance(vm.findClass("XML"), &xml, 1);
  EXPECT_EQ(vm.toString(vm.getPublic(doc, "b")), "<b>1</b>\n<b>2</b>");
  EXPECT_EQ(vm.toString(vm.getPublic(doc, "c")), "3");
  EXPECT_EQ(vm.toString(vm.callPublic(vm.getPublic(doc, "b"), "text", {})), "12");
}

}  // namespace
}  // namespace swf::avm2
