// flash.utils.ByteArray: a growable byte buffer with a position, an endianness, the
// typed reads and writes, indexed bytes (ba[i]), and zlib, deflate and LZMA compression.
//
// Reading past the end raises the player's EOFError and leaves the position where it was.
// The length is capped (kMaxBytes) so no script can exhaust memory through it.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "swf/avm2/amf.h"
#include "swf/avm2/flash_display_loader.h"
#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/strings.h"
#include "swf/format/decompress.h"

namespace swf::avm2 {

namespace {

// 256 << 20 is 268,435,456 bytes (256 MiB). Every path that grows or replaces the buffer checks
// this cap, either through ensure or by comparing against it directly.
constexpr size_t kMaxBytes = 256u << 20;

// Checks the receiver's host data with dynamic_cast, so any object carrying a BytesData host
// passes, whatever its class. Anything else, including a primitive receiver, raises TypeError 1034
// before any buffer access.
BytesData& bd(Vm& vm, const Value& self) {
  auto* d = self.isObject() ? dynamic_cast<BytesData*>(self.o->host.get()) : nullptr;
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.utils.ByteArray.");
  return *d;
}

// Builds the instance by hand: class, traits, prototype and dynamic flag, then every slot set to
// its trait's initial value, then a fresh BytesData as the host.
Value byteArrayCtor(Vm& vm, ClassObject* cls, const Value*, int) {
  Object* o = vm.heap.make<Object>();
  o->kind = ObjKind::ByteArray;
  o->cls = cls;
  o->traits = &cls->instanceTraits;
  o->proto = cls->prototypeObj;
  o->dynamic = !cls->sealed;
  o->slots.resize(cls->instanceTraits.slots.size());
  for (size_t i = 0; i < o->slots.size(); ++i) o->slots[i] = cls->instanceTraits.slots[i].initial;
  auto d = std::make_unique<BytesData>();
  // The buffer is filled here, before the default object encoding is set and before the host is
  // attached.
  embeddedBytes(vm, cls, d->bytes);  // a class linked to binary data starts with it
  d->objectEncoding = defaultObjectEncoding(vm);
  o->host = std::move(d);
  return Value::object(o);
}

// Grows the buffer so that at least end bytes exist, zero-filling the new bytes; it never shrinks.
// An end past kMaxBytes raises Error 1000 and leaves the buffer unchanged.
void ensure(Vm& vm, BytesData& d, size_t end) {
  if (end > kMaxBytes) vm.throwError("Error", 1000, "The system is out of memory.");
  if (end > d.bytes.size()) d.bytes.resize(end);
}

// Writes n bytes at the current position, reversed when swap is set, then advances the position by
// n. Writing past the end grows the array first. For example, a 4-byte write at position 2 of a
// 4-byte array leaves the length at 6 and the position at 6.
void writeRaw(Vm& vm, BytesData& d, const uint8_t* p, size_t n, bool swap) {
  ensure(vm, d, size_t(d.position) + n);
  for (size_t i = 0; i < n; ++i) d.bytes[d.position + i] = swap ? p[n - 1 - i] : p[i];
  d.position += uint32_t(n);
}

// The bounds check comes before the position moves, so a failed read leaves the position
// untouched. The returned pointer points into the buffer and is valid only until the buffer is
// next resized.
const uint8_t* readRaw(Vm& vm, BytesData& d, size_t n) {
  if (size_t(d.position) + n > d.bytes.size())
    vm.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
  const uint8_t* p = d.bytes.data() + d.position;
  d.position += uint32_t(n);
  return p;
}

// Values are stored big-endian unless the array is little-endian; the host is little-endian
// or not, so the byte order is built explicitly.
template <typename T>
void writeNum(Vm& vm, BytesData& d, T v) {
  // The value's bytes are copied in host order. For example, writeShort(0x1234) on a little-endian
  // host gives 34 12 here; with a big-endian array, writeRaw reverses that to 12 34.
  uint8_t b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  // A 16-bit value of 1 has its low byte first in memory exactly when the host is little-endian.
  uint16_t probe = 1;
  bool hostLittle = *reinterpret_cast<uint8_t*>(&probe) == 1;
  writeRaw(vm, d, b, sizeof(T), hostLittle != d.little);
}
// This mirrors writeNum: the bytes read are reversed into host order when the host and the array
// disagree, then copied into T.
template <typename T>
T readNum(Vm& vm, BytesData& d) {
  const uint8_t* p = readRaw(vm, d, sizeof(T));
  uint8_t b[sizeof(T)];
  uint16_t probe = 1;
  bool hostLittle = *reinterpret_cast<uint8_t*>(&probe) == 1;
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = hostLittle != d.little ? p[sizeof(T) - 1 - i] : p[i];
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

Value writeBoolean(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<uint8_t>(vm, bd(vm, s), vm.toBoolean(arg(a, c, 0)) ? 1 : 0);
  return Value();
}
// The cast keeps only the low 8 bits, so 257 is written as 1 and -1 as 0xFF.
Value writeByte(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<uint8_t>(vm, bd(vm, s), uint8_t(vm.toInt(arg(a, c, 0))));
  return Value();
}
// The cast keeps only the low 16 bits, so 65537 is written as 00 01 in big-endian order.
Value writeShort(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<uint16_t>(vm, bd(vm, s), uint16_t(vm.toInt(arg(a, c, 0))));
  return Value();
}
Value writeInt(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<int32_t>(vm, bd(vm, s), vm.toInt(arg(a, c, 0)));
  return Value();
}
Value writeUnsignedInt(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<uint32_t>(vm, bd(vm, s), vm.toUint(arg(a, c, 0)));
  return Value();
}
Value writeFloat(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<float>(vm, bd(vm, s), float(vm.toNumber(arg(a, c, 0))));
  return Value();
}
Value writeDouble(Vm& vm, const Value& s, const Value* a, int c) {
  writeNum<double>(vm, bd(vm, s), vm.toNumber(arg(a, c, 0)));
  return Value();
}
// A null where the player requires a string is its TypeError #2007.
void nonNull(Vm& vm, const Value* a, int c, int i, const char* name) {
  if (arg(a, c, i).isNull()) vm.throwError("TypeError", 2007, std::string("Parameter ") + name + " must be non-null.");
}

// The string's UTF-8 bytes are written raw, with no length prefix and no terminating NUL.
Value writeUTFBytes(Vm& vm, const Value& s, const Value* a, int c) {
  nonNull(vm, a, c, 0, "value");
  std::string str = vm.toString(arg(a, c, 0));
  writeRaw(vm, bd(vm, s), reinterpret_cast<const uint8_t*>(str.data()), str.size(), false);
  return Value();
}
Value writeUTF(Vm& vm, const Value& s, const Value* a, int c) {
  nonNull(vm, a, c, 0, "value");
  std::string str = vm.toString(arg(a, c, 0));
  // The limit counts UTF-8 bytes, not characters, because the prefix is a 16-bit byte count.
  if (str.size() > 65535) vm.throwError("RangeError", 2006, "The supplied index is out of bounds.");
  BytesData& d = bd(vm, s);
  // The length prefix follows the array's endianness, because it goes through writeNum.
  writeNum<uint16_t>(vm, d, uint16_t(str.size()));
  writeRaw(vm, d, reinterpret_cast<const uint8_t*>(str.data()), str.size(), false);
  return Value();
}
// Copies length bytes of another ByteArray, starting at offset, into this array at its position.
// Only this array's position moves.
Value writeBytes(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  Value src = arg(a, c, 0);
  if (src.isNullish()) vm.throwError("TypeError", 2007, "Parameter bytes must be non-null.");
  BytesData& from = bd(vm, src);
  uint32_t offset = vm.toUint(arg(a, c, 1));
  uint32_t length = vm.toUint(arg(a, c, 2));
  if (offset > from.bytes.size()) vm.throwError("RangeError", 2006, "The supplied index is out of bounds.");
  // A length of 0 means everything from offset to the end. For example, offset 3 of a 10-byte
  // source copies 7 bytes.
  if (length == 0) length = uint32_t(from.bytes.size() - offset);
  if (size_t(offset) + length > from.bytes.size())
    vm.throwError("RangeError", 2006, "The supplied index is out of bounds.");
  // The bytes are copied out first because the source may be this same array, and writeRaw's
  // resize would invalidate iterators into it.
  std::vector<uint8_t> copy(from.bytes.begin() + offset, from.bytes.begin() + offset + length);
  writeRaw(vm, d, copy.data(), copy.size(), false);
  return Value();
}

Value readBoolean(Vm& vm, const Value& s, const Value*, int) {
  return Value::boolean(readNum<uint8_t>(vm, bd(vm, s)) != 0);
}
// The byte is read as signed, so 0xFF yields -1, while readUnsignedByte yields 255 for the same
// byte.
Value readByte(Vm& vm, const Value& s, const Value*, int) { return Value::integer(readNum<int8_t>(vm, bd(vm, s))); }
Value readUnsignedByte(Vm& vm, const Value& s, const Value*, int) {
  return Value::integer(readNum<uint8_t>(vm, bd(vm, s)));
}
Value readShort(Vm& vm, const Value& s, const Value*, int) { return Value::integer(readNum<int16_t>(vm, bd(vm, s))); }
Value readUnsignedShort(Vm& vm, const Value& s, const Value*, int) {
  return Value::integer(readNum<uint16_t>(vm, bd(vm, s)));
}
Value readInt(Vm& vm, const Value& s, const Value*, int) { return Value::integer(readNum<int32_t>(vm, bd(vm, s))); }
// The result is returned as a number rather than an integer, since values up to 4294967295 do not
// fit in a signed 32-bit int.
Value readUnsignedInt(Vm& vm, const Value& s, const Value*, int) {
  return Value::number(readNum<uint32_t>(vm, bd(vm, s)));
}
Value readFloat(Vm& vm, const Value& s, const Value*, int) { return Value::number(readNum<float>(vm, bd(vm, s))); }
Value readDouble(Vm& vm, const Value& s, const Value*, int) { return Value::number(readNum<double>(vm, bd(vm, s))); }

// Encodes one code point as 1 to 4 UTF-8 bytes; the branch is chosen by the thresholds 0x80, 0x800
// and 0x10000.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xc0 | cp >> 6);
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xe0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3f));
    out += char(0x80 | (cp >> 6 & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

// Bytes to text as the player decodes them: a sequence that breaks off (or a byte that
// starts none) counts as that one byte's Latin-1 character, and decoding goes on after it.
std::string decodeBytes(const uint8_t* p, size_t n) {
  // Reserving n bytes fits pure ASCII exactly; other input may still grow the string.
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    uint8_t b = p[i];
    // more is the number of continuation bytes the lead byte announces. A byte from 0x80 to 0xBF
    // cannot start a sequence and is marked with SIZE_MAX.
    size_t more = b < 0x80 ? 0 : b < 0xc0 ? SIZE_MAX : b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
    uint32_t cp = more == 1 ? b & 0x1f : more == 2 ? b & 0x0f : b & 0x07;
    // i + more < n checks that the last continuation byte lies inside the input; each continuation
    // byte must then match 10xxxxxx.
    bool whole = more != SIZE_MAX && i + more < n;
    for (size_t k = 1; whole && k <= more; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) whole = false;
      cp = cp << 6 | (p[i + k] & 0x3f);
    }
    // Traced example: C3 A9 decodes to U+00E9. By contrast, C3 41 fails the continuation test, so
    // 0xC3 is emitted as Latin-1 (re-encoded as C3 83) and decoding resumes at the 41.
    if (more == 0 || !whole) {
      appendUtf8(out, b);
      ++i;
      continue;
    }
    // Four-byte sequences can carry values up to 0x1FFFFF, so results above U+10FFFF are clamped
    // to it.
    appendUtf8(out, std::min<uint32_t>(cp, 0x10ffff));
    i += more + 1;
  }
  return out;
}

// UTF-8 text up to a NUL, as the player reads strings from bytes.
std::string utf8Until(const uint8_t* p, size_t n) {
  // The NUL is searched for only within n, so text with no NUL is decoded in full.
  size_t len = 0;
  while (len < n && p[len]) ++len;
  // A leading UTF-8 byte-order mark (EF BB BF) is dropped from the text when it lies before the
  // NUL.
  if (len >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return decodeBytes(p + 3, len - 3);
  return decodeBytes(p, len);
}

// The position advances by all n bytes even when a NUL ends the text earlier. For example, reading
// 5 bytes of 41 00 42 43 44 returns "A" and moves the position by 5.
Value readUTFBytes(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  uint32_t n = vm.toUint(arg(a, c, 0));
  const uint8_t* p = readRaw(vm, d, n);
  return Value::string(utf8Until(p, n));
}
Value readUTF(Vm& vm, const Value& s, const Value*, int) {
  BytesData& d = bd(vm, s);
  uint32_t start = d.position;
  uint16_t n = readNum<uint16_t>(vm, d);
  // The 2-byte prefix has already been consumed at this point. Restoring start makes a too-short
  // body leave the position before the prefix, not after it.
  if (size_t(d.position) + n > d.bytes.size()) {
    d.position = start;
    vm.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
  }
  const uint8_t* p = readRaw(vm, d, n);
  return Value::string(utf8Until(p, n));
}
// The UTF-16 character sets (0: not one, 1: little-endian, 2: big-endian); the others read
// and write as UTF-8.
int utf16Charset(Vm& vm, const Value& v) {
  // The name is lowercased, so matching ignores case: "UTF-16BE" and "utf-16be" both give 2.
  std::string name = vm.toString(v);
  for (char& ch : name) ch = char(std::tolower(uint8_t(ch)));
  if (name == "unicode" || name == "utf-16" || name == "utf-16le") return 1;
  if (name == "utf-16be" || name == "unicodefffe") return 2;
  return 0;
}

// Without a UTF-16 character set, the call falls through to readUTFBytes with the same arguments,
// since both take the byte count as argument 0.
Value readMultiByte(Vm& vm, const Value& s, const Value* a, int c) {
  nonNull(vm, a, c, 1, "charSet");
  int utf16 = utf16Charset(vm, arg(a, c, 1));
  if (!utf16) return readUTFBytes(vm, s, a, c);
  uint32_t n = vm.toUint(arg(a, c, 0));
  const uint8_t* p = readRaw(vm, bd(vm, s), n);
  std::u16string units;
  // Bytes are read in pairs, so with an odd count the final byte is consumed but ignored. The
  // position still advances by the full n.
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    char16_t u = utf16 == 1 ? char16_t(p[i] | p[i + 1] << 8) : char16_t(p[i] << 8 | p[i + 1]);
    if (!u) break;  // the text ends at a NUL, as with UTF-8
    units.push_back(u);
  }
  return Value::string(fromUtf16(units));
}
// No byte-order mark is written. For example, "A" with "utf-16le" writes 41 00, and with
// "utf-16be" writes 00 41.
Value writeMultiByte(Vm& vm, const Value& s, const Value* a, int c) {
  nonNull(vm, a, c, 0, "value");
  nonNull(vm, a, c, 1, "charSet");
  int utf16 = utf16Charset(vm, arg(a, c, 1));
  if (!utf16) return writeUTFBytes(vm, s, a, c);
  std::vector<uint8_t> out;
  for (char16_t u : toUtf16(vm.toString(arg(a, c, 0)))) {
    uint8_t lo = uint8_t(u), hi = uint8_t(u >> 8);
    out.push_back(utf16 == 1 ? lo : hi);
    out.push_back(utf16 == 1 ? hi : lo);
  }
  writeRaw(vm, bd(vm, s), out.data(), out.size(), false);
  return Value();
}
// Copies bytes from this array's position into the target array at offset. This array's position
// advances; the target's position is left alone.
Value readBytes(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  Value dst = arg(a, c, 0);
  if (dst.isNullish()) vm.throwError("TypeError", 2007, "Parameter bytes must be non-null.");
  BytesData& to = bd(vm, dst);
  uint32_t offset = vm.toUint(arg(a, c, 1));
  uint32_t length = vm.toUint(arg(a, c, 2));
  // offset + length is summed in 64 bits, so a sum that would wrap 32 bits becomes a RangeError
  // instead of a small index.
  if (uint64_t(offset) + length > 0xffffffffu)
    vm.throwError("RangeError", 2006, "The supplied index is out of bounds.");
  // With the position at or past the end, nothing is available. A non-zero length is then an
  // EOFError, and a zero length copies nothing.
  size_t avail = d.position < d.bytes.size() ? d.bytes.size() - d.position : 0;
  if (length == 0) length = uint32_t(avail);
  if (length > avail) vm.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
  // The bytes are copied out before the target grows, because the target may be this array and
  // ensure could reallocate it.
  std::vector<uint8_t> copy(d.bytes.begin() + d.position, d.bytes.begin() + d.position + length);
  d.position += length;
  // A target shorter than offset is zero-filled up to offset before the bytes land.
  ensure(vm, to, size_t(offset) + length);
  std::memcpy(to.bytes.data() + offset, copy.data(), copy.size());
  return Value();
}

Value getLength(Vm& vm, const Value& s, const Value*, int) { return Value::number(double(bd(vm, s).bytes.size())); }
// Growing zero-fills the new bytes; lengths above kMaxBytes raise Error 1000 and change nothing.
Value setLength(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  uint32_t n = vm.toUint(arg(a, c, 0));
  if (n > kMaxBytes) vm.throwError("Error", 1000, "The system is out of memory.");
  d.bytes.resize(n);
  // Truncating below the position pulls the position back to the new end, so bytesAvailable
  // reports 0 instead of a negative span.
  if (d.position > n) d.position = n;
  return Value();
}
Value getPosition(Vm& vm, const Value& s, const Value*, int) { return Value::number(bd(vm, s).position); }
// No bounds check is made here. A position past the end makes the next read raise EOFError, and
// makes the next write zero-fill the gap first.
Value setPosition(Vm& vm, const Value& s, const Value* a, int c) {
  bd(vm, s).position = vm.toUint(arg(a, c, 0));
  return Value();
}
Value bytesAvailable(Vm& vm, const Value& s, const Value*, int) {
  BytesData& d = bd(vm, s);
  return Value::number(d.position < d.bytes.size() ? double(d.bytes.size() - d.position) : 0);
}
Value getEndian(Vm& vm, const Value& s, const Value*, int) {
  return Value::string(bd(vm, s).little ? "littleEndian" : "bigEndian");
}
// Only the exact, case-sensitive strings "littleEndian" and "bigEndian" are accepted; null raises
// TypeError 2007 first.
Value setEndian(Vm& vm, const Value& s, const Value* a, int c) {
  nonNull(vm, a, c, 0, "type");
  std::string e = vm.toString(arg(a, c, 0));
  if (e == "littleEndian")
    bd(vm, s).little = true;
  else if (e == "bigEndian")
    bd(vm, s).little = false;
  else
    vm.throwError("ArgumentError", 2008, "Parameter type must be one of the accepted values.");
  return Value();
}
Value getEncoding(Vm& vm, const Value& s, const Value*, int) { return Value::integer(int(bd(vm, s).objectEncoding)); }
Value setEncoding(Vm& vm, const Value& s, const Value* a, int c) {
  // 0 selects AMF0 and any other value selects 3 (AMF3); for example, setting 7 reads back as 3.
  bd(vm, s).objectEncoding = vm.toUint(arg(a, c, 0)) == 0 ? 0 : 3;
  return Value();
}
Value clear(Vm& vm, const Value& s, const Value*, int) {
  BytesData& d = bd(vm, s);
  d.bytes.clear();
  // shrink_to_fit asks the vector to release its storage, not just its size.
  d.bytes.shrink_to_fit();
  d.position = 0;
  return Value();
}
// Decodes the whole buffer regardless of position. Unlike the read methods, a NUL does not end the
// text here.
Value toStringFn(Vm& vm, const Value& s, const Value*, int) {
  BytesData& d = bd(vm, s);
  const std::vector<uint8_t>& b = d.bytes;
  // A byte-order mark says UTF-16 (either order); text is UTF-8 otherwise.
  if (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    bool little = b[0] == 0xFF;
    std::u16string units;
    // Decoding starts after the two-byte mark, and an odd trailing byte is dropped.
    for (size_t i = 2; i + 1 < b.size(); i += 2)
      units.push_back(little ? char16_t(b[i] | b[i + 1] << 8) : char16_t(b[i] << 8 | b[i + 1]));
    return Value::string(fromUtf16(units));
  }
  // A UTF-8 byte-order mark is skipped; any other content goes through decodeBytes' Latin-1
  // fallback for broken sequences.
  size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
  return Value::string(decodeBytes(b.data() + skip, b.size() - skip));
}

enum class Algorithm { Zlib, Deflate, Lzma };

// A name the player does not know fails as broken data would.
Algorithm algorithmArg(Vm& vm, const Value* a, int c) {
  // A missing or undefined argument means zlib. A null argument raises TypeError 2007, and any
  // other name raises IOError 2058.
  if (c == 0 || a[0].isUndefined()) return Algorithm::Zlib;
  nonNull(vm, a, c, 0, "algorithm");
  std::string name = vm.toString(a[0]);
  if (name == "zlib") return Algorithm::Zlib;
  if (name == "deflate") return Algorithm::Deflate;
  if (name == "lzma") return Algorithm::Lzma;
  vm.throwError("flash.errors.IOError", 2058, "There was an error decompressing the data.");
}

// The player compresses at zlib's best level (its streams start 78 DA).
void compressInto(Vm& vm, BytesData& d, bool raw) {
  z_stream zs{};
  // A window size of -15 yields a raw deflate stream with no header or checksum; 15 yields a
  // zlib-wrapped stream.
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // deflateBound gives an output size large enough for a single deflate call with Z_FINISH to
  // finish the stream.
  std::vector<uint8_t> out(deflateBound(&zs, uLong(d.bytes.size())) + 16);
  zs.next_in = d.bytes.data();
  zs.avail_in = uInt(d.bytes.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  (void)vm;
  d.bytes = std::move(out);
  // After compressing, the position is at the end of the compressed data.
  d.position = uint32_t(d.bytes.size());
}

// The player's LZMA layout: the 5 property bytes, the unpacked length as 8 little-endian
// bytes, then the raw stream. An empty array stays empty.
constexpr size_t kLzmaHeader = 13;

// For an empty array, the function returns before encoding, so no 13-byte header is produced.
void compressLzma(Vm& vm, BytesData& d) {
  if (d.bytes.empty()) return;
  uint8_t props[5];
  std::vector<uint8_t> packed;
  encodeLzma(d.bytes.data(), d.bytes.size(), props, packed);
  std::vector<uint8_t> out(props, props + 5);
  uint64_t n = d.bytes.size();
  // The unpacked length is written least-significant byte first. For example, 300 bytes give 2C 01
  // 00 00 00 00 00 00.
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(n >> (8 * i)));
  out.insert(out.end(), packed.begin(), packed.end());
  if (out.size() > kMaxBytes) vm.throwError("Error", 1000, "The system is out of memory.");
  d.bytes = std::move(out);
  d.position = uint32_t(d.bytes.size());
}

// An empty array is left as it is; any other input must carry the 13-byte header.
void uncompressLzma(Vm& vm, BytesData& d) {
  if (d.bytes.empty()) return;
  uint64_t n = 0;
  if (d.bytes.size() >= kLzmaHeader)
    for (int i = 7; i >= 0; --i) n = n << 8 | d.bytes[5 + size_t(i)];
  std::vector<uint8_t> out;
  // A short header, a declared length over the cap, or a decode failure all raise IOError 2058. In
  // each case the original bytes are left in place.
  if (d.bytes.size() < kLzmaHeader || n > kMaxBytes ||
      !decodeLzma(d.bytes.data(), d.bytes.data() + kLzmaHeader, d.bytes.size() - kLzmaHeader, size_t(n), out, nullptr))
    vm.throwError("flash.errors.IOError", 2058, "There was an error decompressing the data.");
  d.bytes = std::move(out);
  // After decompressing, the position returns to the start, ready for reading, while compression
  // leaves it at the end.
  d.position = 0;
}

Value compress(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  Algorithm algo = algorithmArg(vm, a, c);
  if (algo == Algorithm::Lzma)
    compressLzma(vm, d);
  else
    compressInto(vm, d, algo == Algorithm::Deflate);
  return Value();
}
Value deflateFn(Vm& vm, const Value& s, const Value*, int) {
  compressInto(vm, bd(vm, s), true);
  return Value();
}

// Inflates into 64 KiB chunks, checking the cap as output grows. The array is replaced only when
// the stream ends properly.
void uncompressInto(Vm& vm, BytesData& d, bool raw) {
  if (d.bytes.empty()) return;
  z_stream zs{};
  if (inflateInit2(&zs, raw ? -15 : 15) != Z_OK) return;
  std::vector<uint8_t> out;
  // Each pass appends whatever inflate wrote into the chunk, which may be less than a full chunk.
  std::vector<uint8_t> chunk(65536);
  zs.next_in = d.bytes.data();
  zs.avail_in = uInt(d.bytes.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk.data();
    zs.avail_out = uInt(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    if (out.size() > kMaxBytes) rc = Z_MEM_ERROR;
    // If the input is used up and the chunk is not full, no more output can come, so the stream is
    // truncated. Z_BUF_ERROR ends the loop as a failure.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_BUF_ERROR;
  }
  inflateEnd(&zs);
  // On any failure, the buffer is left compressed and unchanged and IOError 2058 is raised.
  if (rc != Z_STREAM_END) vm.throwError("flash.errors.IOError", 2058, "There was an error decompressing the data.");
  d.bytes = std::move(out);
  d.position = 0;
}

Value uncompress(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  Algorithm algo = algorithmArg(vm, a, c);
  if (algo == Algorithm::Lzma)
    uncompressLzma(vm, d);
  else
    uncompressInto(vm, d, algo == Algorithm::Deflate);
  return Value();
}
Value inflateFn(Vm& vm, const Value& s, const Value*, int) {
  uncompressInto(vm, bd(vm, s), true);
  return Value();
}

// The objectEncoding setting picks the format: 0 means AMF0 and any other value means AMF3.
Value writeObject(Vm& vm, const Value& s, const Value* a, int c) {
  BytesData& d = bd(vm, s);
  AmfOut out(vm, d);
  if (d.objectEncoding == 0)
    writeAmf0(out, s, arg(a, c, 0));
  else
    writeAmf3(out, s, arg(a, c, 0));
  return Value();
}
// A failed read leaves the position where the object began.
Value readObject(Vm& vm, const Value& s, const Value*, int) {
  BytesData& d = bd(vm, s);
  uint32_t start = d.position;
  AmfIn in(vm, d);
  try {
    return d.objectEncoding == 0 ? readAmf0(in, s) : readAmf3(in, s);
  } catch (const ScriptThrow&) {
    // The exception is rethrown unchanged after the position is reset.
    d.position = start;
    throw;
  }
}

// flash.crypto.generateRandomBytes: bytes from the machine's own Math.random, so a
// movie sees the same bytes each run wherever the random seed is fixed.
Value generateRandomBytes(Vm& vm, const Value&, const Value* a, int c) {
  // Counts outside 1 to 1024 raise Error 2004 before any byte is drawn.
  uint32_t n = vm.toUint(arg(a, c, 0));
  if (n < 1 || n > 1024) vm.throwError("Error", 2004, "One of the parameters is invalid.");
  Value math = Value::object(vm.mathClass);
  std::vector<uint8_t> bytes(n);
  // Each byte is random() times 256, truncated; for example, a draw of 0.5 gives 128.
  for (uint8_t& b : bytes) b = uint8_t(vm.toNumber(vm.callPublic(math, "random", {})) * 256);
  return newByteArray(vm, bytes);
}

// ba[i]: a byte (undefined past the end); writing past the end grows the array.
bool bytesGet(Vm&, Object* o, const Name& n, Value* out) {
  // Returning false hands the lookup back to ordinary property access: for names that are not
  // indices, for non-public names, or for an object without BytesData.
  if (o->kind != ObjKind::ByteArray || !n.isIndex || !n.publicOnly()) return false;
  auto* d = dynamic_cast<BytesData*>(o->host.get());
  if (!d) return false;
  *out = n.index < d->bytes.size() ? Value::integer(d->bytes[n.index]) : Value();
  return true;
}
bool bytesSet(Vm& vm, Object* o, const Name& n, const Value& v) {
  if (o->kind != ObjKind::ByteArray || !n.isIndex || !n.publicOnly()) return false;
  auto* d = dynamic_cast<BytesData*>(o->host.get());
  if (!d) return false;
  // Writing at an index past the end grows the array, and the bytes in between are zero-filled.
  ensure(vm, *d, size_t(n.index) + 1);
  // Only the low 8 bits are stored, so 300 becomes 44 and -1 becomes 255.
  d->bytes[n.index] = uint8_t(vm.toInt(v));
  return true;
}
int bytesHas(Vm&, Object* o, const Name& n) {
  // -1 defers to ordinary lookup. Unlike get and set, this check does not require the name to be
  // public.
  if (o->kind != ObjKind::ByteArray || !n.isIndex) return -1;
  auto* d = dynamic_cast<BytesData*>(o->host.get());
  return d && n.index < d->bytes.size() ? 1 : 0;
}

}  // namespace

void installFlashByteArray(Vm& vm) {
  // The ByteArray class is registered here with byteArrayCtor as its constructor.
  ClassObject* ba = vm.defineClass("flash.utils", "ByteArray", vm.objectClass, byteArrayCtor, ObjKind::ByteArray, true);
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } fns[] = {
      {"writeBoolean", writeBoolean, 1},
      {"writeByte", writeByte, 1},
      {"writeShort", writeShort, 1},
      {"writeInt", writeInt, 1},
      {"writeUnsignedInt", writeUnsignedInt, 1},
      {"writeFloat", writeFloat, 1},
      {"writeDouble", writeDouble, 1},
      {"writeUTF", writeUTF, 1},
      {"writeUTFBytes", writeUTFBytes, 1},
      {"writeMultiByte", writeMultiByte, 2},
      {"writeBytes", writeBytes, 1},
      {"readBoolean", readBoolean, 0},
      {"readByte", readByte, 0},
      {"readUnsignedByte", readUnsignedByte, 0},
      {"readShort", readShort, 0},
      {"readUnsignedShort", readUnsignedShort, 0},
      {"readInt", readInt, 0},
      {"readUnsignedInt", readUnsignedInt, 0},
      {"readFloat", readFloat, 0},
      {"readDouble", readDouble, 0},
      {"readUTF", readUTF, 0},
      {"readUTFBytes", readUTFBytes, 1},
      {"readMultiByte", readMultiByte, 2},
      {"readBytes", readBytes, 1},
      {"clear", clear, 0},
      {"compress", compress, 0},
      {"uncompress", uncompress, 0},
      {"deflate", deflateFn, 0},
      {"inflate", inflateFn, 0},
      {"toString", toStringFn, 0},
      {"writeObject", writeObject, 1},
      {"readObject", readObject, 0},
  };
  // Each table entry becomes a method named as in ActionScript, together with the number from the
  // table.
  for (const auto& f : fns) vm.method(ba, f.name, f.fn, f.len);
  vm.getter(ba, "length", getLength);
  vm.setter(ba, "length", setLength);
  vm.getter(ba, "position", getPosition);
  vm.setter(ba, "position", setPosition);
  vm.getter(ba, "bytesAvailable", bytesAvailable);
  vm.getter(ba, "endian", getEndian);
  vm.setter(ba, "endian", setEndian);
  vm.getter(ba, "objectEncoding", getEncoding);
  vm.setter(ba, "objectEncoding", setEncoding);
  // These hooks let ba[i] reads, writes and existence checks reach the buffer for every object of
  // kind ByteArray.
  Vm::SpecialHooks& h = vm.special[size_t(ObjKind::ByteArray)];
  h.get = bytesGet;
  h.set = bytesSet;
  h.has = bytesHas;
  ClassObject* endian = vm.defineClass("flash.utils", "Endian", vm.objectClass, nullptr);
  vm.constant(endian, "BIG_ENDIAN", Value::string("bigEndian"));
  vm.constant(endian, "LITTLE_ENDIAN", Value::string("littleEndian"));
  ClassObject* algo = vm.defineClass("flash.utils", "CompressionAlgorithm", vm.objectClass, nullptr);
  vm.constant(algo, "ZLIB", Value::string("zlib"));
  vm.constant(algo, "DEFLATE", Value::string("deflate"));
  vm.constant(algo, "LZMA", Value::string("lzma"));
  installClassAliases(vm);
  vm.defineGlobal("flash.crypto", "generateRandomBytes",
                  Value::object(vm.newNative(generateRandomBytes, "generateRandomBytes", 1)));
}

// This accepts only objects of kind ByteArray, while byteArrayBytes below accepts any object whose
// host is BytesData.
BytesData* bytesOf(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::ByteArray ? dynamic_cast<BytesData*>(v.o->host.get()) : nullptr;
}

// Returns null when the class is not registered or the bytes exceed kMaxBytes.
Value newByteArray(Vm& vm, const std::vector<uint8_t>& bytes) {
  ClassObject* cls = vm.findClass("flash.utils.ByteArray");
  if (!cls || bytes.size() > kMaxBytes) return Value::null();
  Value v = byteArrayCtor(vm, cls, nullptr, 0);
  // The given bytes replace whatever the constructor placed in the buffer.
  static_cast<BytesData*>(v.o->host.get())->bytes = bytes;
  return v;
}

// Returns a pointer to the live buffer, which is valid only until the array is next resized.
const std::vector<uint8_t>* byteArrayBytes(const Value& v) {
  auto* d = v.isObject() ? dynamic_cast<BytesData*>(v.o->host.get()) : nullptr;
  return d ? &d->bytes : nullptr;
}

}  // namespace swf::avm2
