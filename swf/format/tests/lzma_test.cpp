// The LZMA encoder against the decoder: every kind of input comes back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/format/decompress.h"

namespace swf {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Pseudo-random bytes (no matches) and the same block repeated at a given distance, so
// short, medium (special-position) and long (aligned) distances are all coded.
Bytes noise(size_t n, uint32_t seed) {
  Bytes out;
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    out.push_back(uint8_t(seed >> 16));
  }
  return out;
}
Bytes repeatedAt(size_t distance, size_t copies) {
  Bytes block = noise(distance, uint32_t(distance));
  Bytes out;
  for (size_t i = 0; i < copies; ++i) out.insert(out.end(), block.begin(), block.end());
  return out;
}

TEST(LzmaEncode, RoundTripsThroughTheDecoder) {
  Bytes runs(70000, 'a');
  for (size_t i = 0; i < runs.size(); i += 997) runs[i] = uint8_t(i);
  struct {
    const char* name;
    Bytes plain;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0}},
      {"short text", text("Demo LZMA demo demo")},
      {"noise", noise(5000, 7)},
      {"distance 3", repeatedAt(3, 200)},
      {"distance 100", repeatedAt(100, 20)},
      {"distance 5000", repeatedAt(5000, 3)},
      {"distance past the window", repeatedAt(70000, 2)},
      {"long runs with breaks", runs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t props[5];
    Bytes packed, out;
    encodeLzma(c.plain.data(), c.plain.size(), props, packed);
    std::string error;
    ASSERT_TRUE(decodeLzma(props, packed.data(), packed.size(), c.plain.size(), out, &error)) << error;
    EXPECT_EQ(out, c.plain);
  }
}

TEST(LzmaEncode, RepetitiveDataShrinks) {
  Bytes plain = repeatedAt(100, 50);
  uint8_t props[5];
  Bytes packed;
  encodeLzma(plain.data(), plain.size(), props, packed);
  EXPECT_LT(packed.size(), plain.size() / 10);
  EXPECT_EQ(props[0], 0x5d);
}

}  // namespace
}  // namespace swf
