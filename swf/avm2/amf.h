// Action Message Format: ByteArray.writeObject and readObject in AMF3 (amf3.cpp) and AMF0
// (amf0.cpp), and what both share: the ByteArray's bytes, the class aliases of
// registerClassAlias and the members a typed object is written with (amf_classes.cpp).
//
// Reading is hostile input: every length is checked against the bytes that remain before
// anything is allocated, nesting is capped, and a short read raises the player's EOFError
// with the position left where the object began.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

// A ByteArray's native state.
struct BytesData : HostData {
  std::vector<uint8_t> bytes;
  uint32_t position = 0;
  bool little = false;
  uint32_t objectEncoding = 3;
};
BytesData* bytesOf(const Value& v);  // null when v is no ByteArray

// Bytes written at a ByteArray's position (growing it), big-endian as AMF is.
class AmfOut {
 public:
  AmfOut(Vm& vm, BytesData& d) : vm(vm), d_(d) {}
  void u8(uint8_t b) { raw(&b, 1); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void f64(double v);
  void raw(const uint8_t* p, size_t n);
  Vm& vm;

 private:
  BytesData& d_;
};

// Bytes read at a ByteArray's position; a short read is the player's EOFError.
class AmfIn {
 public:
  AmfIn(Vm& vm, BytesData& d) : vm(vm), d_(d) {}
  uint8_t u8() { return *take(1); }
  uint16_t u16();
  uint32_t u32();
  double f64();
  const uint8_t* take(size_t n);
  size_t left() const { return d_.position < d_.bytes.size() ? d_.bytes.size() - d_.position : 0; }
  Vm& vm;

 private:
  BytesData& d_;
};

constexpr int kMaxAmfDepth = 256;  // nesting of objects being read or written

// The members a typed object is written with, in declaration order (base classes first):
// its class's public variables and public read-write accessors.
std::vector<std::string> sealedMembers(Vm& vm, ClassObject* cls);
// The alias registerClassAlias gave a class ("" when none), and the class of an alias
// (null when none).
std::string aliasOf(Vm& vm, ClassObject* cls);
ClassObject* classByAlias(Vm& vm, const std::string& alias);
bool isExternalizable(Vm& vm, ClassObject* cls);
// Sets a member of an object being read: what the setter or the sealed object throws is
// reported as the player reports it and reading goes on.
void setReadMember(Vm& vm, const Value& obj, const std::string& name, const Value& v);
// A new instance of the alias's class for an object being read (a plain Object when the
// alias names no class).
Value newReadInstance(Vm& vm, const std::string& alias);
uint32_t defaultObjectEncoding(Vm& vm);
// ObjectEncoding.dynamicPropertyWriter: writes objects' dynamic members when set (null when not).
Value dynamicPropertyWriter(Vm& vm);

// `target` and `source` are the ByteArray itself, which IExternalizable objects are given.
void writeAmf3(AmfOut& out, const Value& target, const Value& v);
Value readAmf3(AmfIn& in, const Value& source);
void writeAmf0(AmfOut& out, const Value& target, const Value& v);
Value readAmf0(AmfIn& in, const Value& source);

void installClassAliases(Vm& vm);
void installPropertyOutput(Vm& vm);  // the IDynamicPropertyOutput dynamicPropertyWriter writes to  // flash.net:
                                     // registerClassAlias, getClassByAlias, ObjectEncoding

}  // namespace swf::avm2
