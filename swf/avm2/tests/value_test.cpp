#include "swf/avm2/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "swf/avm2/object.h"

namespace swf::avm2 {
namespace {

TEST(NumberToString, PrintsAsThePlayer) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {123456789012, "123456789012"},
      {4294967295.0, "4294967295"},
      {NAN, "NaN"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
      {1e-7, "1e-7"},
      {2.5e-10, "2.5e-10"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToString(c.value), c.text) << c.value;
}

TEST(StringToNumber, FollowsTheLanguage) {
  EXPECT_EQ(stringToNumber(""), 0);
  EXPECT_EQ(stringToNumber("  12  "), 12);
  EXPECT_EQ(stringToNumber("0x1F"), 31);
  EXPECT_EQ(stringToNumber("-0x10"), -16);
  EXPECT_EQ(stringToNumber("-Infinity"), -INFINITY);
  EXPECT_EQ(stringToNumber("1e3"), 1000);
  EXPECT_TRUE(std::isnan(stringToNumber("12px")));
  EXPECT_TRUE(std::isnan(stringToNumber("0x")));
}

TEST(IntegerConversion, WrapsModulo32Bits) {
  EXPECT_EQ(toInt32(2147483648.0), -2147483647 - 1);
  EXPECT_EQ(toInt32(-1.9), -1);
  EXPECT_EQ(toUint32(-1), 4294967295u);
  EXPECT_EQ(toUint32(4294967296.0 + 5), 5u);
  EXPECT_EQ(toInt32(NAN), 0);
  EXPECT_EQ(toInt32(INFINITY), 0);
}

// A name looked up over several namespaces: a public binding wins over a private one the
// set opens too (a subclass's public field over its base's private field of that name);
// otherwise the set's order decides.
TEST(TraitsLookup, PublicWinsOverOtherOpenNamespaces) {
  const NsId basePrivate = 7, internal = 9;
  Traits traits;
  Binding priv;
  priv.ns = basePrivate;
  priv.slot = 1;
  Binding pub;
  pub.slot = 2;
  Binding inner;
  inner.ns = internal;
  inner.slot = 3;
  traits.put("field", priv);
  traits.put("field", pub);
  traits.put("other", priv);
  traits.put("other", inner);
  const std::vector<NsId> set{basePrivate, internal, kPublicNs};
  ASSERT_NE(traits.find("field", &set), nullptr);
  EXPECT_EQ(traits.find("field", &set)->slot, 2u);
  ASSERT_NE(traits.find("other", &set), nullptr);
  EXPECT_EQ(traits.find("other", &set)->slot, 1u);
}

}  // namespace
}  // namespace swf::avm2
