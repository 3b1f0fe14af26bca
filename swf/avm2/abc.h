// ABC (ActionScript 3 bytecode) files decoded into plain data.
//
// A DoABC block holds one ABC file: constant pools, then methods, metadata, classes,
// scripts and method bodies, all referring to each other by index. Decoding checks every
// index against the pool it names, so the machine can use them without checking again;
// a file that breaks any rule is rejected whole (the player raises a VerifyError).
// Method bodies stay as bytes here; the interpreter prepares each on its first call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swf::avm2 {

enum NsKind : uint8_t {
  kNsPrivate = 0x05,
  kNsNamespace = 0x08,
  kNsPackage = 0x16,
  kNsPackageInternal = 0x17,
  kNsProtected = 0x18,
  kNsExplicit = 0x19,
  kNsStaticProtected = 0x1A,
};

enum MultinameKind : uint8_t {
  kQName = 0x07,
  kQNameA = 0x0D,
  kRTQName = 0x0F,
  kRTQNameA = 0x10,
  kRTQNameL = 0x11,
  kRTQNameLA = 0x12,
  kMultiname = 0x09,
  kMultinameA = 0x0E,
  kMultinameL = 0x1B,
  kMultinameLA = 0x1C,
  kTypeName = 0x1D,
};

struct AbcNamespace {
  uint8_t kind = 0;
  uint32_t name = 0;  // string index; 0 = no name
};

struct AbcMultiname {
  uint8_t kind = 0;
  uint32_t ns = 0;                   // namespace index (QName kinds)
  uint32_t name = 0;                 // string index; 0 = any
  uint32_t nsSet = 0;                // namespace set index (Multiname kinds)
  uint32_t typeBase = 0;             // TypeName: the generic's multiname
  std::vector<uint32_t> typeParams;  // TypeName: parameter multinames
  bool runtimeNs() const { return kind == kRTQName || kind == kRTQNameA || kind == kRTQNameL || kind == kRTQNameLA; }
  bool runtimeName() const {
    return kind == kRTQNameL || kind == kRTQNameLA || kind == kMultinameL || kind == kMultinameLA;
  }
  bool attribute() const {
    return kind == kQNameA || kind == kRTQNameA || kind == kRTQNameLA || kind == kMultinameA || kind == kMultinameLA;
  }
};

enum MethodFlags : uint8_t {
  kNeedArguments = 0x01,
  kNeedActivation = 0x02,
  kNeedRest = 0x04,
  kHasOptional = 0x08,
  kSetDxns = 0x40,
  kHasParamNames = 0x80,
};

// A constant: the kind byte of the constant pools and the index into the pool it names.
struct AbcConstant {
  uint8_t kind = 0;  // 0 = none
  uint32_t index = 0;
};

struct AbcMethod {
  std::vector<uint32_t> paramTypes;  // multiname indices; 0 = any
  uint32_t returnType = 0;
  uint32_t name = 0;
  uint8_t flags = 0;
  std::vector<AbcConstant> optional;  // defaults of the last optional.size() parameters
  int body = -1;                      // index into bodies, -1 for native/abstract
};

enum TraitKind : uint8_t {
  kTraitSlot = 0,
  kTraitMethod = 1,
  kTraitGetter = 2,
  kTraitSetter = 3,
  kTraitClass = 4,
  kTraitFunction = 5,
  kTraitConst = 6,
};

struct AbcTrait {
  uint32_t name = 0;  // multiname index (a QName)
  uint8_t kind = 0;
  uint8_t attrs = 0;  // 0x1 final, 0x2 override, 0x4 metadata
  uint32_t slotId = 0;
  uint32_t typeName = 0;  // slot/const type
  AbcConstant value;      // slot/const default
  uint32_t index = 0;     // class index, or method index
  std::vector<uint32_t> metadata;
};

struct AbcInstance {
  uint32_t name = 0, superName = 0;
  uint8_t flags = 0;  // 0x1 sealed, 0x2 final, 0x4 interface, 0x8 protected ns
  uint32_t protectedNs = 0;
  std::vector<uint32_t> interfaces;
  uint32_t iinit = 0;
  std::vector<AbcTrait> traits;
  bool sealed() const { return flags & 0x1; }
  bool isInterface() const { return flags & 0x4; }
};

struct AbcClass {
  uint32_t cinit = 0;
  std::vector<AbcTrait> traits;
};

struct AbcScript {
  uint32_t init = 0;
  std::vector<AbcTrait> traits;
};

struct AbcException {
  uint32_t from = 0, to = 0, target = 0;  // byte offsets in the code
  uint32_t type = 0, varName = 0;         // multiname indices; 0 = any / none
};

struct AbcBody {
  uint32_t method = 0;
  uint32_t maxStack = 0, localCount = 0, initScopeDepth = 0, maxScopeDepth = 0;
  std::vector<uint8_t> code;
  std::vector<AbcException> exceptions;
  std::vector<AbcTrait> traits;  // the activation's
};

struct AbcMetadata {
  uint32_t name = 0;
  std::vector<std::pair<uint32_t, uint32_t>> items;  // key, value string indices
};

struct AbcFile {
  uint16_t minor = 0, major = 0;
  std::vector<int32_t> ints;         // [0] unused
  std::vector<uint32_t> uints;       // [0] unused
  std::vector<double> doubles;       // [0] NaN
  std::vector<std::string> strings;  // [0] empty ("no name")
  std::vector<AbcNamespace> namespaces;
  std::vector<std::vector<uint32_t>> nsSets;
  std::vector<AbcMultiname> multinames;
  std::vector<AbcMethod> methods;
  std::vector<AbcMetadata> metadata;
  std::vector<AbcInstance> instances;
  std::vector<AbcClass> classes;  // same count as instances
  std::vector<AbcScript> scripts;
  std::vector<AbcBody> bodies;
};

// Decodes an ABC file. False with *error describing the first fault ("bad multiname index 12
// in trait", ...) when the bytes break any rule; out is then unspecified.
bool decodeAbc(const uint8_t* data, size_t size, AbcFile& out, std::string* error);

// The ABC of a DoABC (tag 82: flags, name, then the ABC) or DoABC without flags (tag 72).
struct AbcBlock {
  uint32_t flags = 0;  // 1 = lazy initialisation
  std::string name;
  const uint8_t* abc = nullptr;
  size_t size = 0;
};
bool splitDoAbc(uint16_t tagCode, const uint8_t* body, size_t size, AbcBlock& out);

}  // namespace swf::avm2
