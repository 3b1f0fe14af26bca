// ABC decoding: one pass over the file, every cross-reference checked as it is read.
//
// Counts come from the file, so each is checked against the bytes that remain before
// anything is reserved: an entry takes at least one byte, and a count larger than the rest
// of the file is a lie. That bounds the memory a hostile file can ask for to a small
// multiple of its size.
#include <cmath>
#include <cstring>

#include "swf/avm2/abc.h"
#include "swf/format/reader.h"

namespace swf::avm2 {
// Locals, stack and scope slots a method body may claim.
constexpr uint32_t kMaxFrameSlots = 65535;

namespace {

class AbcReader {
 public:
  AbcReader(const uint8_t* data, size_t size) : r_(data, size) {}

  bool failed() const { return !error_.empty() || !r_.ok(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }

  uint32_t u30() {
    uint32_t v = r_.encodedU32();
    if (v >= (1u << 30)) fail("value out of range");
    return v;
  }
  uint32_t u32() { return r_.encodedU32(); }
  int32_t s32() {
    // Sign-extended from the bits actually stored.
    uint32_t v = 0;
    int shift = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = r_.u8();
      v |= uint32_t(b & 0x7F) << shift;
      shift += 7;
      if (!(b & 0x80)) break;
    }
    if (shift < 32 && (v & (1u << (shift - 1)))) v |= ~0u << shift;
    return int32_t(v);
  }
  uint8_t u8() { return r_.u8(); }
  uint16_t u16() { return r_.u16(); }
  double d64() {
    const uint8_t* p = r_.take(8);
    if (!p) return 0;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  // A count of entries that take at least `minBytes` each.
  uint32_t count(size_t minBytes = 1) {
    uint32_t n = u30();
    if (size_t(n) * minBytes > r_.remaining()) {
      fail("count larger than the file");
      return 0;
    }
    return n;
  }
  std::string bytes(uint32_t n) {
    const uint8_t* p = r_.take(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
  }
  std::vector<uint8_t> raw(uint32_t n) {
    const uint8_t* p = r_.take(n);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
  }
  bool atEnd() const { return r_.atEnd(); }

 private:
  Reader r_;
  std::string error_;
};

class Decoder {
 public:
  Decoder(AbcReader& in, AbcFile& f) : in_(in), f_(f) {}

  bool run() {
    f_.minor = in_.u16();
    f_.major = in_.u16();
    constantPools();
    if (in_.failed()) return false;
    methods();
    metadata();
    classes();
    scripts();
    bodies();
    for (uint32_t c : classIndices_) check(c, f_.classes.size(), "class");
    return !in_.failed();
  }

 private:
  void check(uint32_t index, size_t size, const char* what) {
    if (index >= size) in_.fail(std::string("bad ") + what + " index " + std::to_string(index));
  }
  void checkString(uint32_t i) { check(i, f_.strings.size(), "string"); }
  void checkMultiname(uint32_t i) { check(i, f_.multinames.size(), "multiname"); }
  void checkMethod(uint32_t i) { check(i, f_.methods.size(), "method"); }

  void constantPools() {
    uint32_t n = in_.count();
    f_.ints.assign(1, 0);
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) f_.ints.push_back(in_.s32());
    n = in_.count();
    f_.uints.assign(1, 0);
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) f_.uints.push_back(in_.u32());
    n = in_.count();
    f_.doubles.assign(1, std::nan(""));
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) f_.doubles.push_back(in_.d64());
    n = in_.count();
    f_.strings.assign(1, std::string());
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) f_.strings.push_back(in_.bytes(in_.count()));
    n = in_.count();
    f_.namespaces.assign(1, AbcNamespace{});
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) {
      AbcNamespace ns;
      ns.kind = in_.u8();
      ns.name = in_.u30();
      checkString(ns.name);
      f_.namespaces.push_back(ns);
    }
    n = in_.count();
    f_.nsSets.assign(1, {});
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) {
      std::vector<uint32_t> set(in_.count());
      for (auto& ns : set) {
        ns = in_.u30();
        if (ns == 0) in_.fail("empty namespace in a set");
        check(ns, f_.namespaces.size(), "namespace");
      }
      f_.nsSets.push_back(std::move(set));
    }
    multinames();
  }

  void multinames() {
    uint32_t n = in_.count();
    f_.multinames.assign(1, AbcMultiname{});
    for (uint32_t i = 1; i < n && !in_.failed(); ++i) {
      AbcMultiname m;
      m.kind = in_.u8();
      switch (m.kind) {
        case kQName:
        case kQNameA:
          m.ns = in_.u30();
          m.name = in_.u30();
          check(m.ns, f_.namespaces.size(), "namespace");
          checkString(m.name);
          break;
        case kRTQName:
        case kRTQNameA:
          m.name = in_.u30();
          checkString(m.name);
          break;
        case kRTQNameL:
        case kRTQNameLA:
          break;
        case kMultiname:
        case kMultinameA:
          m.name = in_.u30();
          m.nsSet = in_.u30();
          checkString(m.name);
          check(m.nsSet, f_.nsSets.size(), "namespace set");
          if (m.nsSet == 0) in_.fail("multiname without a namespace set");
          break;
        case kMultinameL:
        case kMultinameLA:
          m.nsSet = in_.u30();
          check(m.nsSet, f_.nsSets.size(), "namespace set");
          if (m.nsSet == 0) in_.fail("multiname without a namespace set");
          break;
        case kTypeName: {
          m.typeBase = in_.u30();
          uint32_t params = in_.count();
          for (uint32_t p = 0; p < params; ++p) m.typeParams.push_back(in_.u30());
          break;
        }
        default:
          in_.fail("unknown multiname kind " + std::to_string(m.kind));
      }
      f_.multinames.push_back(std::move(m));
    }
    // Type names may refer forward.
    for (const auto& m : f_.multinames) {
      if (m.kind != kTypeName) continue;
      checkMultiname(m.typeBase);
      for (uint32_t p : m.typeParams) checkMultiname(p);
    }
  }

  AbcConstant constant(bool hasKind, uint32_t index, uint8_t kind) {
    AbcConstant c{hasKind ? kind : uint8_t(0), index};
    if (!hasKind || index == 0) {
      if (!hasKind) c.kind = 0;
      return c;
    }
    switch (kind) {
      case 0x03:
        check(index, f_.ints.size(), "int");
        break;
      case 0x04:
        check(index, f_.uints.size(), "uint");
        break;
      case 0x06:
        check(index, f_.doubles.size(), "double");
        break;
      case 0x01:
        checkString(index);
        break;
      case 0x08:
      case 0x16:
      case 0x17:
      case 0x18:
      case 0x19:
      case 0x1A:
      case 0x05:
        check(index, f_.namespaces.size(), "namespace");
        break;
      case 0x0A:
      case 0x0B:
      case 0x0C:
      case 0x00:
        break;  // false, true, null, undefined
      default:
        in_.fail("unknown constant kind " + std::to_string(kind));
    }
    return c;
  }

  void methods() {
    uint32_t n = in_.count(4);
    f_.methods.resize(n);
    for (auto& m : f_.methods) {
      if (in_.failed()) return;
      uint32_t params = in_.count();
      m.returnType = in_.u30();
      checkMultiname(m.returnType);
      m.paramTypes.resize(params);
      for (auto& t : m.paramTypes) {
        t = in_.u30();
        checkMultiname(t);
      }
      m.name = in_.u30();
      checkString(m.name);
      m.flags = in_.u8();
      if (m.flags & kHasOptional) {
        uint32_t opt = in_.count(2);
        if (opt > params) in_.fail("more optional parameters than parameters");
        for (uint32_t i = 0; i < opt && !in_.failed(); ++i) {
          uint32_t index = in_.u30();
          uint8_t kind = in_.u8();
          m.optional.push_back(constant(true, index, kind));
        }
      }
      if (m.flags & kHasParamNames)
        for (uint32_t i = 0; i < params; ++i) checkString(in_.u30());
    }
  }

  void metadata() {
    uint32_t n = in_.count(2);
    f_.metadata.resize(n);
    for (auto& md : f_.metadata) {
      if (in_.failed()) return;
      md.name = in_.u30();
      checkString(md.name);
      uint32_t items = in_.count(2);
      md.items.resize(items);
      for (auto& kv : md.items) kv.first = in_.u30();
      for (auto& kv : md.items) kv.second = in_.u30();
      for (auto& kv : md.items) {
        checkString(kv.first);
        checkString(kv.second);
      }
    }
  }

  std::vector<AbcTrait> traits() {
    std::vector<AbcTrait> out(in_.count(3));
    for (auto& t : out) {
      if (in_.failed()) break;
      t.name = in_.u30();
      checkMultiname(t.name);
      if (!in_.failed() && f_.multinames[t.name].kind != kQName) in_.fail("trait name is not a QName");
      uint8_t kindByte = in_.u8();
      t.kind = kindByte & 0x0F;
      t.attrs = kindByte >> 4;
      switch (t.kind) {
        case kTraitSlot:
        case kTraitConst: {
          t.slotId = in_.u30();
          t.typeName = in_.u30();
          checkMultiname(t.typeName);
          uint32_t vindex = in_.u30();
          uint8_t vkind = vindex ? in_.u8() : 0;
          t.value = constant(vindex != 0, vindex, vkind);
          break;
        }
        case kTraitClass:
          t.slotId = in_.u30();
          t.index = in_.u30();
          classIndices_.push_back(t.index);
          break;
        case kTraitFunction:
        case kTraitMethod:
        case kTraitGetter:
        case kTraitSetter:
          t.slotId = in_.u30();  // disp_id for methods
          t.index = in_.u30();
          checkMethod(t.index);
          break;
        default:
          in_.fail("unknown trait kind " + std::to_string(t.kind));
      }
      if (t.attrs & 0x4) {
        uint32_t m = in_.count();
        for (uint32_t i = 0; i < m; ++i) {
          t.metadata.push_back(in_.u30());
          check(t.metadata.back(), f_.metadata.size(), "metadata");
        }
      }
    }
    return out;
  }

  void classes() {
    uint32_t n = in_.count(6);
    f_.instances.resize(n);
    for (auto& inst : f_.instances) {
      if (in_.failed()) return;
      inst.name = in_.u30();
      inst.superName = in_.u30();
      checkMultiname(inst.name);
      checkMultiname(inst.superName);
      inst.flags = in_.u8();
      if (inst.flags & 0x8) {
        inst.protectedNs = in_.u30();
        check(inst.protectedNs, f_.namespaces.size(), "namespace");
      }
      inst.interfaces.resize(in_.count());
      for (auto& i : inst.interfaces) {
        i = in_.u30();
        checkMultiname(i);
        if (i == 0) in_.fail("interface without a name");
      }
      inst.iinit = in_.u30();
      checkMethod(inst.iinit);
      inst.traits = traits();
    }
    f_.classes.resize(n);
    for (auto& c : f_.classes) {
      if (in_.failed()) return;
      c.cinit = in_.u30();
      checkMethod(c.cinit);
      c.traits = traits();
    }
  }

  void scripts() {
    uint32_t n = in_.count(2);
    f_.scripts.resize(n);
    for (auto& s : f_.scripts) {
      if (in_.failed()) return;
      s.init = in_.u30();
      checkMethod(s.init);
      s.traits = traits();
    }
  }

  void bodies() {
    uint32_t n = in_.count(6);
    f_.bodies.resize(n);
    for (size_t b = 0; b < n && !in_.failed(); ++b) {
      AbcBody& body = f_.bodies[b];
      body.method = in_.u30();
      checkMethod(body.method);
      body.maxStack = in_.u30();
      body.localCount = in_.u30();
      body.initScopeDepth = in_.u30();
      body.maxScopeDepth = in_.u30();
      body.code = in_.raw(in_.count());
      uint32_t ex = in_.count(5);
      body.exceptions.resize(ex);
      for (auto& e : body.exceptions) {
        e.from = in_.u30();
        e.to = in_.u30();
        e.target = in_.u30();
        e.type = in_.u30();
        e.varName = in_.u30();
        checkMultiname(e.type);
        checkMultiname(e.varName);
      }
      body.traits = traits();
      if (in_.failed()) return;
      if (body.maxScopeDepth < body.initScopeDepth) in_.fail("scope depths out of order");
      // A frame takes these counts' worth of values when the method runs: a claim past any
      // method's need would take memory without end.
      if (body.localCount > kMaxFrameSlots || body.maxStack > kMaxFrameSlots || body.maxScopeDepth > kMaxFrameSlots)
        in_.fail("a method body claims more locals, stack or scope than any method uses");
      AbcMethod& m = f_.methods[body.method];
      if (m.body >= 0) in_.fail("a method with two bodies");
      m.body = int(b);
    }
  }

  AbcReader& in_;
  AbcFile& f_;
  std::vector<uint32_t> classIndices_;
};

}  // namespace

bool decodeAbc(const uint8_t* data, size_t size, AbcFile& out, std::string* error) {
  out = AbcFile{};
  AbcReader in(data, size);
  Decoder d(in, out);
  if (d.run()) return true;
  if (error) *error = in.error().empty() ? "truncated ABC" : in.error();
  return false;
}

bool splitDoAbc(uint16_t tagCode, const uint8_t* body, size_t size, AbcBlock& out) {
  out = AbcBlock{};
  if (tagCode == 72) {
    out.abc = body;
    out.size = size;
    return true;
  }
  if (size < 4) return false;
  out.flags = uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
  size_t i = 4;
  while (i < size && body[i]) ++i;
  if (i >= size) return false;
  out.name.assign(reinterpret_cast<const char*>(body + 4), i - 4);
  out.abc = body + i + 1;
  out.size = size - i - 1;
  return true;
}

}  // namespace swf::avm2
