#include <gtest/gtest.h>

#include "swf/avm2/abc.h"
#include "swf/avm2/tests/script_fixture.h"

namespace swf::avm2 {
namespace {

using test::Script;

std::vector<uint8_t> sampleAbc() {
  Script s;
  s.abc.integer(-5);
  s.abc.uinteger(4000000000u);
  s.abc.number(2.5);
  uint32_t cls = s.abc.publicName("Thing");
  uint32_t iinit = s.abc.method(2, 0, "Thing");
  uint32_t cinit = s.abc.method();
  swfwriter::Code empty;
  empty.op(test::kReturnVoid);
  s.abc.body(iinit, empty, 1, 3);
  s.abc.body(cinit, empty, 1, 1);
  s.abc.addClass(cls, 0, iinit, cinit, {{s.abc.publicName("x"), 0, 1, 0, 0, 0}});
  s.traceOf([](swfwriter::Code& c) { c.op(test::kPushByte).u8(1); });
  return s.build();
}

TEST(AbcDecode, ReadsPoolsMethodsClassesAndBodies) {
  std::vector<uint8_t> bytes = sampleAbc();
  AbcFile f;
  std::string error;
  ASSERT_TRUE(decodeAbc(bytes.data(), bytes.size(), f, &error)) << error;
  EXPECT_EQ(f.major, 46);
  EXPECT_EQ(f.ints.at(1), -5);
  EXPECT_EQ(f.uints.at(1), 4000000000u);
  EXPECT_EQ(f.doubles.at(1), 2.5);
  ASSERT_EQ(f.instances.size(), 1u);
  EXPECT_EQ(f.strings[f.multinames[f.instances[0].name].name], "Thing");
  ASSERT_EQ(f.instances[0].traits.size(), 1u);
  EXPECT_EQ(f.instances[0].traits[0].slotId, 1u);
  EXPECT_EQ(f.methods[f.instances[0].iinit].paramTypes.size(), 2u);
  ASSERT_EQ(f.scripts.size(), 1u);
  EXPECT_GE(f.methods[f.scripts[0].init].body, 0);
}

// Every truncation of a valid file is rejected with an error, never read past its end.
TEST(AbcDecode, RejectsEveryTruncation) {
  std::vector<uint8_t> bytes = sampleAbc();
  for (size_t n = 0; n < bytes.size(); ++n) {
    AbcFile f;
    std::string error;
    EXPECT_FALSE(decodeAbc(bytes.data(), n, f, &error)) << "length " << n;
    EXPECT_FALSE(error.empty());
  }
}

TEST(AbcDecode, RejectsBadReferences) {
  struct Case {
    const char* what;
    std::vector<uint8_t> multiname;
  } cases[] = {
      {"namespace index", {0x07, 0x40, 0x01}},      {"string index", {0x07, 0x00, 0x7F}},
      {"namespace set index", {0x09, 0x01, 0x33}},  {"multiname kind", {0x44}},
      {"type name base", {0x1D, 0x50, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    Script s;
    s.abc.rawMultiname(c.multiname);
    std::vector<uint8_t> bytes = s.build();
    AbcFile f;
    std::string error;
    EXPECT_FALSE(decodeAbc(bytes.data(), bytes.size(), f, &error)) << c.what;
  }
}

TEST(AbcDecode, CountLargerThanTheFileIsRejectedBeforeAllocating) {
  // minor, major, then an int pool claiming 2^29 entries.
  std::vector<uint8_t> bytes{16, 0, 46, 0, 0x80, 0x80, 0x80, 0x80, 0x02};
  AbcFile f;
  std::string error;
  EXPECT_FALSE(decodeAbc(bytes.data(), bytes.size(), f, &error));
  EXPECT_NE(error.find("count"), std::string::npos);
}

TEST(AbcDecode, SplitsDoAbcHeader) {
  const uint8_t body[] = {1, 0, 0, 0, 'a', 'b', 0, 16, 0, 46, 0};
  AbcBlock block;
  ASSERT_TRUE(splitDoAbc(82, body, sizeof body, block));
  EXPECT_EQ(block.flags, 1u);
  EXPECT_EQ(block.name, "ab");
  EXPECT_EQ(block.size, 4u);
  EXPECT_FALSE(splitDoAbc(82, body, 5, block));  // name never terminated
}

}  // namespace
}  // namespace swf::avm2
