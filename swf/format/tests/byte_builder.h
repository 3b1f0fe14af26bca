// A tiny writer of SWF bytes for the format tests: little-endian fields, bit fields,
// records, tags and whole movies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swf::test {

using Bytes = std::vector<uint8_t>;

class ByteBuilder {
 public:
  ByteBuilder& u8(uint32_t v);
  ByteBuilder& u16(uint32_t v);
  ByteBuilder& u32(uint32_t v);
  ByteBuilder& bytes(const Bytes& b);
  ByteBuilder& str(const std::string& s);  // with its terminating null
  ByteBuilder& ub(uint32_t v, int bits);
  ByteBuilder& sb(int32_t v, int bits);
  ByteBuilder& align();
  // Records, written with the fewest bits that hold their values.
  ByteBuilder& rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
  ByteBuilder& matrix(float a, float b, float c, float d, int32_t tx, int32_t ty);
  ByteBuilder& translate(int32_t tx, int32_t ty) { return matrix(1, 0, 0, 1, tx, ty); }
  // A tag: short header when the body is under 63 bytes unless `forceLong`.
  ByteBuilder& tag(uint16_t code, const Bytes& body, bool forceLong = false);

  Bytes done();  // aligns and returns the bytes
  const Bytes& data() const { return out_; }

 private:
  Bytes out_;
  uint32_t bitBuf_ = 0;
  int bitCount_ = 0;
};

// Bits needed to hold v as a signed field.
int signedBits(int32_t v);

enum class Packing { Fws, Cws, Zws };

// A whole movie around `tags` (which should end with an End tag).
Bytes movie(const Bytes& tags, uint8_t version = 10, Packing packing = Packing::Fws,
            uint16_t frameCount = 1);

}  // namespace swf::test
