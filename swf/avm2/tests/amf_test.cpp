// ByteArray.writeObject and readObject (AMF3 and AMF0), and LZMA compression, through the
// ByteArray's own methods on a fresh machine.
#include "swf/avm2/amf.h"

#include <gtest/gtest.h>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {
namespace {

using Bytes = std::vector<uint8_t>;

struct Machine {
  Vm vm;
  std::vector<std::string> reported;
  Machine() {
    vm.traceSink = [this](const std::string& s) { reported.push_back(s); };
  }

  Value byteArray(const Bytes& bytes, uint32_t encoding) {
    Value ba = newByteArray(vm, bytes);
    bytesOf(ba)->objectEncoding = encoding;
    return ba;
  }
  Bytes write(const Value& v, uint32_t encoding) {
    Value ba = byteArray({}, encoding);
    vm.callPublic(ba, "writeObject", {v});
    return bytesOf(ba)->bytes;
  }
  // readObject's result as text, or the class and number of the error it threw.
  std::string read(const Bytes& bytes, uint32_t encoding, uint32_t* positionAfter = nullptr) {
    Value ba = byteArray(bytes, encoding);
    std::string out;
    try {
      out = vm.toString(vm.callPublic(ba, "readObject", {}));
    } catch (const ScriptThrow& t) {
      out = errorOf(t);
    }
    if (positionAfter) *positionAfter = bytesOf(ba)->position;
    return out;
  }

  std::string errorOf(const ScriptThrow& t) {
    return vm.className(t.value) + " " + vm.toString(vm.getPublic(t.value, "errorID"));
  }

  Value object(std::vector<std::pair<std::string, Value>> members) {
    Object* o = vm.newObject();
    for (auto& m : members) o->dyn.set(m.first, m.second);
    return Value::object(o);
  }
  Value str(const std::string& s) { return Value::string(s); }
};

Bytes text(uint8_t marker, const std::string& s) {
  Bytes b{marker, uint8_t(s.size() << 1 | 1)};
  for (char ch : s) b.push_back(uint8_t(ch));
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  for (uint8_t x : b) a.push_back(x);
  return a;
}

// Each value's bytes as the player writes them, and what reading them back prints.
TEST(Amf, Amf3WritesThePlayersBytes) {
  Machine m;
  Value obj = m.object({{"first", m.str("Hello")}});
  ArrayObject* sparse = m.vm.newArray({m.str("a")});
  sparse->items.resize(3, Value::hole());
  sparse->items[2] = Value::integer(7);
  struct Case {
    const char* name;
    Value value;
    Bytes bytes;
    const char* readBack;
  } cases[] = {
      {"undefined", Value(), {0x00}, "undefined"},
      {"true", Value::boolean(true), {0x03}, "true"},
      {"a small int", Value::integer(4), {0x04, 0x04}, "4"},
      {"a negative int in 29 bits", Value::integer(-5), {0x04, 0xff, 0xff, 0xff, 0xfb}, "-5"},
      {"an int past 29 bits is a double", Value::integer(1 << 28), {0x05, 0x41, 0xb0, 0, 0, 0, 0, 0, 0}, "268435456"},
      {"negative zero is a double", Value::number(-0.0), {0x05, 0x80, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {"the empty string", m.str(""), {0x06, 0x01}, ""},
      {"a repeated string is a reference", Value::object(m.vm.newArray({m.str("a"), m.str("a")})),
       Bytes{0x09, 0x05, 0x01} + text(0x06, "a") + Bytes{0x06, 0x00}, "a,a"},
      {"a repeated object is a reference", Value::object(m.vm.newArray({obj, obj})),
       Bytes{0x09, 0x05, 0x01, 0x0a, 0x0b, 0x01, 0x0b} + Bytes{'f', 'i', 'r', 's', 't'} + text(0x06, "Hello") +
           Bytes{0x01, 0x0a, 0x02},
       "[object Object],[object Object]"},
      {"elements past a hole go by name", Value::object(sparse),
       Bytes{0x09, 0x03, 0x03, '2', 0x04, 0x07, 0x01} + text(0x06, "a"), "a,,7"},
      {"a function is undefined", Value::object(m.vm.newNative(nullptr, "f", 0)), {0x00}, "undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = m.write(c.value, 3);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(m.read(bytes, 3), c.readBack);
  }
}

TEST(Amf, Amf0WritesThePlayersBytes) {
  Machine m;
  ArrayObject* sparse = m.vm.newArray({m.str("a")});
  sparse->items.resize(3, Value::hole());
  sparse->items[2] = Value::integer(7);
  ArrayObject* named = m.vm.newArray({m.str("a")});
  named->dyn.set("k", Value::boolean(false));
  Bytes a = {0x02, 0x00, 0x01, 'a'};
  Bytes seven = {0x00, 0x40, 0x1c, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Value value;
    Bytes bytes;
    const char* readBack;
  } cases[] = {
      {"numbers are doubles", Value::integer(7), seven, "7"},
      {"null", Value::null(), {0x05}, "null"},
      {"a strict array writes holes as undefined", Value::object(sparse),
       Bytes{0x0a, 0, 0, 0, 3} + a + Bytes{0x06} + seven, "a,,7"},
      {"named members make an ECMA array", Value::object(named),
       Bytes{0x08, 0, 0, 0, 1, 0, 1, '0'} + a + Bytes{0, 1, 'k', 0x01, 0x00, 0x00, 0x00, 0x09}, "a"},
      {"an object", m.object({{"k", m.str("a")}}), Bytes{0x03, 0, 1, 'k'} + a + Bytes{0, 0, 0x09}, "[object Object]"},
      {"a byte array goes as AMF3", newByteArray(m.vm, {1, 2}), {0x11, 0x0c, 0x05, 1, 2}, "\x01\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = m.write(c.value, 0);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(m.read(bytes, 0), c.readBack);
  }
}

// Broken and hostile data: the player's error, nothing allocated for counts the data cannot
// hold, no runaway nesting, and the position left where the object began.
TEST(Amf, BadDataFailsCleanly) {
  Bytes deep;
  for (int i = 0; i < 1000; ++i) deep = deep + Bytes{0x09, 0x03, 0x01};
  Bytes deep0;
  for (int i = 0; i < 1000; ++i) deep0 = deep0 + Bytes{0x0a, 0, 0, 0, 1};
  // An array whose named members all refer back to one 64 KiB name.
  Bytes echoes = {0x09, 0x01, 0x88, 0x80, 0x01};  // no dense part; a name of 65536 bytes
  echoes.resize(echoes.size() + 65536, 'a');
  for (int i = 0; i < 1100; ++i) echoes = echoes + Bytes{0x01, 0x00};  // null, then the name again
  struct Case {
    const char* name;
    uint32_t encoding;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"empty", 3, {}, "flash.errors::EOFError 2030"},
      {"a cut string", 3, {0x06, 0x0b, 'h'}, "flash.errors::EOFError 2030"},
      {"a string reference to nothing", 3, {0x06, 0x02}, "RangeError 2006"},
      {"an object reference to nothing", 3, {0x0a, 0x04}, "RangeError 2006"},
      {"a traits reference to nothing", 3, {0x0a, 0x05}, "RangeError 2006"},
      {"an unknown marker", 3, {0x20}, "Error 1511"},
      {"a huge array", 3, {0x09, 0xff, 0xff, 0xff, 0xff}, "flash.errors::EOFError 2030"},
      {"a huge vector", 3, {0x0f, 0xbf, 0xff, 0xff, 0xff, 0x00}, "flash.errors::EOFError 2030"},
      {"deep nesting", 3, deep, "Error 1023"},
      {"one long name referred to without end", 3, echoes, "Error 1000"},
      {"a huge strict array", 0, {0x0a, 0xff, 0xff, 0xff, 0xff}, "flash.errors::EOFError 2030"},
      {"an object without its end", 0, {0x03, 0, 1, 'k', 0x05}, "flash.errors::EOFError 2030"},
      {"deep AMF0 nesting", 0, deep0, "Error 1023"},
  };
  Machine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t position = 99;
    EXPECT_EQ(m.read(c.bytes, c.encoding, &position), c.error);
    EXPECT_EQ(position, 0u);
  }
}

// Damaged copies of real encodings (bytes flipped, cut short) read to a value or an error.
TEST(Amf, DamagedDataNeverCrashes) {
  Machine m;
  ArrayObject* list = m.vm.newArray({m.str("a"), Value::number(1.5), m.object({{"k", m.str("v")}})});
  list->dyn.set("named", Value::boolean(true));
  Value nested =
      Value::object(m.vm.newArray({Value::object(list), Value::object(list), newByteArray(m.vm, {1, 2, 3})}));
  uint32_t seed = 1;
  for (uint32_t encoding : {0u, 3u}) {
    Bytes good = m.write(nested, encoding);
    for (int round = 0; round < 500; ++round) {
      Bytes bad = good;
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        bad[(seed >> 8) % bad.size()] = uint8_t(seed >> 16);
      }
      if (round % 5 == 0) bad.resize((seed >> 4) % bad.size());
      m.read(bad, encoding);
    }
  }
  SUCCEED();
}

TEST(Amf, LzmaCompressionRoundTripsWithThePlayersHeader) {
  Machine m;
  Bytes plain;
  for (int i = 0; i < 3000; ++i) plain.push_back(uint8_t("abcabd"[i % 6]));
  Value ba = newByteArray(m.vm, plain);
  m.vm.callPublic(ba, "compress", {Value::string("lzma")});
  Bytes packed = bytesOf(ba)->bytes;
  ASSERT_GT(packed.size(), 13u);
  EXPECT_LT(packed.size(), plain.size() / 4);
  EXPECT_EQ(packed[0], 0x5d);
  EXPECT_EQ(Bytes(packed.begin() + 5, packed.begin() + 13), (Bytes{0xb8, 0x0b, 0, 0, 0, 0, 0, 0}));  // 3000
  m.vm.callPublic(ba, "uncompress", {Value::string("lzma")});
  EXPECT_EQ(bytesOf(ba)->bytes, plain);
  // Data that is no LZMA stream: the player's IOError, the bytes untouched.
  Bytes junk = {0x00, 0x0f, 'U', 'N', 'C', 'O', 'M', 'P', 'R', 'E', 'S', 'S', ' ', 'T', 'E', 'S', 'T'};
  Value bad = newByteArray(m.vm, junk);
  std::string error;
  try {
    m.vm.callPublic(bad, "uncompress", {Value::string("lzma")});
  } catch (const ScriptThrow& t) {
    error = m.errorOf(t);
  }
  EXPECT_EQ(error, "flash.errors::IOError 2058");
  EXPECT_EQ(bytesOf(bad)->bytes, junk);
}

}  // namespace
}  // namespace swf::avm2
