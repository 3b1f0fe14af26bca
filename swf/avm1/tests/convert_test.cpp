// Conversions as Flash Player 8 makes them, by SWF version.
#include "swf/avm1/convert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swf::avm1 {
namespace {

// The cases pin both sides of each switch to exponent form: 123456789012345 prints in full but
// 1e15 as 1e+15, and 1e-5 prints as 0.00001 but 1e-7 as 1e-7; 0.1 + 0.2 prints 0.3 because fifteen
// significant digits are kept.
TEST(Convert, NumbersPrintWithFifteenDigitsAndThePlayersExponents) {
  struct Case {
    double n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {1e15, "1e+15"},
      {123456789012345, "123456789012345"},
      {1e-5, "0.00001"},
      {1e-7, "1e-7"},
      {-2.123123123219e20, "-2.123123123219e+20"},
      {NAN, "NaN"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
      {4.94065645841247e-324, "4.94065645841247e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToString(c.n), c.text) << c.text;
}

// By the cases, version 5 reads "0x10" as NaN and "010" as decimal ten while version 6 reads hex
// and octal; "" is 0 at version 4 but NaN at 7, and leading blanks pass where trailing ones give
// NaN.
TEST(Convert, StringsBecomeNumbersByVersion) {
  struct Case {
    const char* text;
    int version;
    double n;  // NaN: expect NaN
  } cases[] = {
      {"12", 7, 12},     {"  5", 7, 5},         {"  5  ", 7, NAN}, {"", 7, NAN},
      {"", 4, 0},        {"0x10", 6, 16},       {"0x10", 5, NAN},  {"010", 6, 8},
      {"010", 5, 10},    {"1e3", 7, 1000},      {"1e", 7, 1},      {"Infinity", 7, NAN},
      {"-0x10", 7, NAN}, {"0xffffffff", 7, -1}, {"12abc", 7, NAN}, {".5", 7, 0.5},
      {"0x-10", 7, -16}, {" 010", 7, 10},       {"-56e+", 7, -56}, {"1eu", 7, NAN},
      {"-010", 6, -8},   {"037777777777", 6, -1},
  };
  for (const auto& c : cases) {
    double got = stringToNumber(c.text, c.version);
    // NaN never equals itself, so expected-NaN cases are checked with isnan.
    if (std::isnan(c.n))
      EXPECT_TRUE(std::isnan(got)) << c.text << " v" << c.version;
    else
      EXPECT_EQ(got, c.n) << c.text << " v" << c.version;
  }
}

// Before SWF 7 a string is true when its number is: "abc" gives NaN, so false, and "2" gives 2, so
// true.
TEST(Convert, StringsAreTrueByContentFromSwf7AndByNumberBefore) {
  EXPECT_TRUE(toBooleanPrimitive(Value("abc"), 7));
  EXPECT_FALSE(toBooleanPrimitive(Value("abc"), 6));
  EXPECT_TRUE(toBooleanPrimitive(Value("2"), 6));
  EXPECT_FALSE(toBooleanPrimitive(Value(""), 7));
  EXPECT_FALSE(toBooleanPrimitive(Value(NAN), 7));
}

// 2^32 + 5 wraps to 5 and 2^31 to the lowest int32; -1.9 truncates toward zero to -1 and NaN gives
// 0.
TEST(Convert, IntegersWrapAtThirtyTwoBits) {
  EXPECT_EQ(toInt32(4294967296.0 + 5), 5);
  EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(toInt32(-1.9), -1);
  EXPECT_EQ(toInt32(NAN), 0);
  EXPECT_EQ(numberToRadix(255, 16), "ff");
  EXPECT_EQ(numberToRadix(-5, 2), "-101");
}

}  // namespace
}  // namespace swf::avm1
