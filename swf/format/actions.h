// AVM1 action records: one record decoded from action bytes at a byte position.
//
// Action lists (DoAction, DoInitAction, clip and button actions) stay as their bytes in
// movie_data.h, because jumps and function bodies are measured in bytes. A record is read
// here into its code, its payload and the position of the next record; records whose
// payload runs past the end come back as invalid, so an interpreter never reads outside
// the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace swf {

struct ActionRecord {
  uint8_t code = 0;
  const uint8_t* payload = nullptr;  // null for codes below 0x80
  uint16_t length = 0;               // payload length
  size_t next = 0;                   // position of the following record
};

// Reads the record at `pos` of `data[0, size)`. False when `pos` is at or past the end or
// the record's payload does not fit.
bool readActionRecord(const uint8_t* data, size_t size, size_t pos, ActionRecord& out);

// A little reader over one record's payload; reads past its end give zeros and empty
// strings and set `overrun`.
struct PayloadReader {
  const uint8_t* p;
  size_t size;
  size_t pos = 0;
  bool overrun = false;

  uint8_t u8();
  uint16_t u16();
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32();
  float f32();
  double f64();  // the two 32-bit halves stored high word first
  std::string str();
  bool atEnd() const { return pos >= size; }
};

}  // namespace swf
