// The ABC assembler: pools as vectors searched linearly (test files are small).
#include "tools/swfwriter/abc_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {
namespace {

void putU30(std::vector<uint8_t>& out, uint32_t v) {
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    if (v) b |= 0x80;
    out.push_back(b);
  } while (v);
}

// Negative numbers take all five bytes: the reader sign-extends only shorter forms.
void putS32(std::vector<uint8_t>& out, int32_t v) { putU30(out, uint32_t(v)); }

template <typename T>
uint32_t pooled(std::vector<T>& pool, const T& v) {
  auto it = std::find(pool.begin(), pool.end(), v);
  if (it != pool.end()) return uint32_t(it - pool.begin()) + 1;
  pool.push_back(v);
  return uint32_t(pool.size());
}

void putTraits(std::vector<uint8_t>& out, const std::vector<AbcTraitSpec>& traits) {
  putU30(out, uint32_t(traits.size()));
  for (const auto& t : traits) {
    putU30(out, t.name);
    out.push_back(t.kind);
    putU30(out, t.slotId);
    if (t.kind == 0 || t.kind == 6) {
      putU30(out, t.typeName);
      putU30(out, t.index);
      if (t.index) out.push_back(t.vkind);
    } else {
      putU30(out, t.index);
    }
  }
}

}  // namespace

Code& Code::op(uint8_t opcode) {
  bytes_.push_back(opcode);
  return *this;
}
Code& Code::u8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}
Code& Code::u30(uint32_t v) {
  putU30(bytes_, v);
  return *this;
}
Code& Code::s24(int32_t v) {
  for (int i = 0; i < 3; ++i) bytes_.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return *this;
}
int Code::newLabel() {
  labels_.push_back(-1);
  return int(labels_.size()) - 1;
}
Code& Code::place(int label) {
  labels_[size_t(label)] = long(bytes_.size());
  return *this;
}
Code& Code::branch(uint8_t opcode, int label) {
  bytes_.push_back(opcode);
  fixups_.push_back({bytes_.size(), label});
  return s24(0);
}
std::vector<uint8_t> Code::bytes() const {
  std::vector<uint8_t> out = bytes_;
  for (const auto& [at, label] : fixups_) {
    int32_t off = int32_t(labels_[size_t(label)] - long(at + 3));
    for (int i = 0; i < 3; ++i) out[at + size_t(i)] = uint8_t(uint32_t(off) >> (8 * i));
  }
  return out;
}

AbcWriter::AbcWriter() = default;

uint32_t AbcWriter::string(const std::string& s) { return pooled(strings_, s); }
uint32_t AbcWriter::integer(int32_t v) { return pooled(ints_, v); }
uint32_t AbcWriter::uinteger(uint32_t v) { return pooled(uints_, v); }
uint32_t AbcWriter::number(double v) {
  doubles_.push_back(v);
  return uint32_t(doubles_.size());
}
uint32_t AbcWriter::ns(uint8_t kind, const std::string& uri) {
  std::pair<uint8_t, uint32_t> n{kind, string(uri)};
  if (kind == 0x05) {  // private namespaces are never shared
    namespaces_.push_back(n);
    return uint32_t(namespaces_.size());
  }
  return pooled(namespaces_, n);
}
uint32_t AbcWriter::nsSet(const std::vector<uint32_t>& set) { return pooled(nsSets_, set); }
uint32_t AbcWriter::qname(uint32_t n, const std::string& name) {
  std::vector<uint8_t> b{0x07};
  putU30(b, n);
  putU30(b, string(name));
  return pooled(multinames_, b);
}
uint32_t AbcWriter::multiname(const std::string& name, uint32_t set) {
  std::vector<uint8_t> b{0x09};
  putU30(b, string(name));
  putU30(b, set);
  return pooled(multinames_, b);
}
uint32_t AbcWriter::multinameL(uint32_t set) {
  std::vector<uint8_t> b{0x1B};
  putU30(b, set);
  return pooled(multinames_, b);
}
uint32_t AbcWriter::rawMultiname(const std::vector<uint8_t>& bytes) {
  multinames_.push_back(bytes);
  return uint32_t(multinames_.size());
}

uint32_t AbcWriter::method(uint32_t paramCount, uint8_t flags, const std::string& name) {
  methods_.push_back({paramCount, name.empty() ? 0 : string(name), flags, 0});
  return uint32_t(methods_.size() - 1);
}

void AbcWriter::body(uint32_t m, const Code& code, uint32_t maxStack, uint32_t locals, uint32_t maxScope,
                     const std::vector<AbcExceptionSpec>& exceptions) {
  bodies_.push_back({m, maxStack, locals, maxScope, code.bytes(), exceptions});
}

uint32_t AbcWriter::addClass(uint32_t name, uint32_t superName, uint32_t iinit, uint32_t cinit,
                             const std::vector<AbcTraitSpec>& itraits, const std::vector<AbcTraitSpec>& ctraits,
                             uint8_t flags) {
  classes_.push_back({name, superName, iinit, cinit, flags, itraits, ctraits});
  return uint32_t(classes_.size() - 1);
}

void AbcWriter::script(uint32_t init, const std::vector<AbcTraitSpec>& traits) { scripts_.push_back({init, traits}); }

std::vector<uint8_t> AbcWriter::finish() const {
  std::vector<uint8_t> out{16, 0, 46, 0};  // minor 16, major 46
  putU30(out, ints_.empty() ? 0 : uint32_t(ints_.size() + 1));
  for (int32_t v : ints_) putS32(out, v);
  putU30(out, uints_.empty() ? 0 : uint32_t(uints_.size() + 1));
  for (uint32_t v : uints_) putU30(out, v);
  putU30(out, doubles_.empty() ? 0 : uint32_t(doubles_.size() + 1));
  for (double d : doubles_) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    out.insert(out.end(), b, b + 8);
  }
  putU30(out, uint32_t(strings_.size() + 1));
  for (const auto& s : strings_) {
    putU30(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  putU30(out, uint32_t(namespaces_.size() + 1));
  for (const auto& n : namespaces_) {
    out.push_back(n.first);
    putU30(out, n.second);
  }
  putU30(out, nsSets_.empty() ? 0 : uint32_t(nsSets_.size() + 1));
  for (const auto& set : nsSets_) {
    putU30(out, uint32_t(set.size()));
    for (uint32_t n : set) putU30(out, n);
  }
  putU30(out, multinames_.empty() ? 0 : uint32_t(multinames_.size() + 1));
  for (const auto& m : multinames_) out.insert(out.end(), m.begin(), m.end());
  putU30(out, uint32_t(methods_.size()));
  for (const auto& m : methods_) {
    putU30(out, m.params);
    putU30(out, m.returnType);
    for (uint32_t i = 0; i < m.params; ++i) putU30(out, 0);
    putU30(out, m.name);
    out.push_back(m.flags);
  }
  putU30(out, 0);  // metadata
  putU30(out, uint32_t(classes_.size()));
  for (const auto& c : classes_) {
    putU30(out, c.name);
    putU30(out, c.superName);
    out.push_back(c.flags);
    putU30(out, 0);  // interfaces
    putU30(out, c.iinit);
    putTraits(out, c.itraits);
  }
  for (const auto& c : classes_) {
    putU30(out, c.cinit);
    putTraits(out, c.ctraits);
  }
  putU30(out, uint32_t(scripts_.size()));
  for (const auto& s : scripts_) {
    putU30(out, s.init);
    putTraits(out, s.traits);
  }
  putU30(out, uint32_t(bodies_.size()));
  for (const auto& b : bodies_) {
    putU30(out, b.method);
    putU30(out, b.maxStack);
    putU30(out, b.locals);
    putU30(out, 0);
    putU30(out, b.maxScope);
    putU30(out, uint32_t(b.code.size()));
    out.insert(out.end(), b.code.begin(), b.code.end());
    putU30(out, uint32_t(b.exceptions.size()));
    for (const auto& e : b.exceptions) {
      putU30(out, e.from);
      putU30(out, e.to);
      putU30(out, e.target);
      putU30(out, e.type);
      putU30(out, e.varName);
    }
    putU30(out, 0);  // traits
  }
  return out;
}

std::vector<uint8_t> abcMovie(const std::vector<uint8_t>& abc, const std::string& documentClass) {
  Header h;
  h.version = 10;
  MovieWriter m(h);
  m.rawTag(69, {0x08, 0, 0, 0});                  // FileAttributes: ActionScript 3
  std::vector<uint8_t> doAbc(6 + abc.size(), 0);  // flags 0, name "t", then the ABC
  doAbc[4] = 't';
  std::copy(abc.begin(), abc.end(), doAbc.begin() + 6);
  m.rawTag(82, doAbc);
  if (!documentClass.empty()) {
    std::vector<uint8_t> sym(4 + documentClass.size() + 1, 0);  // one symbol: id 0, the name
    sym[0] = 1;
    std::copy(documentClass.begin(), documentClass.end(), sym.begin() + 4);
    m.rawTag(76, sym);
  }
  m.showFrame();
  return m.finish();
}

std::vector<uint8_t> finishedDocumentClass(AbcWriter& abc, uint32_t base, uint32_t iinit, const std::string& name) {
  uint32_t testName = abc.publicName(name);
  uint32_t cinit = abc.method();
  Code empty;
  empty.op(0x47);  // returnvoid
  abc.body(cinit, empty, 1, 1);
  uint32_t cls = abc.addClass(testName, base, iinit, cinit);
  uint32_t init = abc.method();
  Code script;  // getlocal0, pushscope, getscopeobject 0, getlex base, newclass, initproperty Test
  script.op(0xD0).op(0x30).op(0x65).u8(0).op(0x60).u30(base);
  script.op(0x58).u30(cls).op(0x68).u30(testName).op(0x47);
  abc.body(init, script, 4, 1, 2);
  abc.script(init, {{testName, 4, 1, 0, cls, 0}});
  return abc.finish();
}

std::vector<uint8_t> documentClassMovie(AbcWriter& abc, uint32_t base, uint32_t iinit, const std::string& name) {
  return abcMovie(finishedDocumentClass(abc, base, iinit, name), name);
}

}  // namespace swfwriter
