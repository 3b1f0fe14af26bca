// An ABC assembler for tests: constant pools filled on demand, methods with hand-written
// bytecode, classes and scripts, written out as an ABC file (and wrapped into a movie by
// abcMovie()). It writes what it is told, including nonsense, so tests can also make
// broken files on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swfwriter {

// Bytecode for one method body: opcodes and operands, with forward and backward labels.
class Code {
 public:
  Code& op(uint8_t opcode);
  Code& u8(uint8_t v);
  Code& u30(uint32_t v);
  Code& s24(int32_t v);
  // A branch opcode to a label placed before or after it.
  Code& branch(uint8_t opcode, int label);
  int newLabel();
  Code& place(int label);
  size_t size() const { return bytes_.size(); }
  std::vector<uint8_t> bytes() const;  // with branches resolved

 private:
  std::vector<uint8_t> bytes_;
  std::vector<long> labels_;                    // byte offset of each label, -1 unplaced
  std::vector<std::pair<size_t, int>> fixups_;  // offset of an s24, label
};

struct AbcTraitSpec {
  uint32_t name = 0;  // multiname index (a QName)
  uint8_t kind = 0;   // 0 slot, 1 method, 2 getter, 3 setter, 4 class, 5 function, 6 const
  uint32_t slotId = 0;
  uint32_t typeName = 0;
  uint32_t index = 0;  // method or class index, or the constant's index (with vkind)
  uint8_t vkind = 0;
};

struct AbcExceptionSpec {
  uint32_t from = 0, to = 0, target = 0, type = 0, varName = 0;
};

class AbcWriter {
 public:
  AbcWriter();
  uint32_t string(const std::string& s);
  uint32_t integer(int32_t v);
  uint32_t uinteger(uint32_t v);
  uint32_t number(double v);
  uint32_t ns(uint8_t kind, const std::string& uri);  // 0x16 package, 0x05 private ...
  uint32_t nsSet(const std::vector<uint32_t>& namespaces);
  uint32_t qname(uint32_t ns, const std::string& name);
  uint32_t publicName(const std::string& name) { return qname(ns(0x16, ""), name); }
  uint32_t multiname(const std::string& name, uint32_t nsSet);
  uint32_t multinameL(uint32_t nsSet);
  uint32_t rawMultiname(const std::vector<uint8_t>& bytes);  // kind byte and operands

  uint32_t method(uint32_t paramCount = 0, uint8_t flags = 0, const std::string& name = "");
  // The method's declared return type: a multiname index (0: any).
  void returns(uint32_t method, uint32_t typeName) { methods_[method].returnType = typeName; }
  void body(uint32_t method, const Code& code, uint32_t maxStack, uint32_t locals, uint32_t maxScope = 1,
            const std::vector<AbcExceptionSpec>& exceptions = {});
  uint32_t addClass(uint32_t name, uint32_t superName, uint32_t iinit, uint32_t cinit,
                    const std::vector<AbcTraitSpec>& instanceTraits = {},
                    const std::vector<AbcTraitSpec>& classTraits = {}, uint8_t flags = 0x01);
  void script(uint32_t init, const std::vector<AbcTraitSpec>& traits = {});
  std::vector<uint8_t> finish() const;

 private:
  struct MethodSpec {
    uint32_t params, name;
    uint8_t flags;
    uint32_t returnType = 0;
  };
  struct BodySpec {
    uint32_t method, maxStack, locals, maxScope;
    std::vector<uint8_t> code;
    std::vector<AbcExceptionSpec> exceptions;
  };
  struct ClassSpec {
    uint32_t name, superName, iinit, cinit;
    uint8_t flags;
    std::vector<AbcTraitSpec> itraits, ctraits;
  };
  struct ScriptSpec {
    uint32_t init;
    std::vector<AbcTraitSpec> traits;
  };
  std::vector<int32_t> ints_;
  std::vector<uint32_t> uints_;
  std::vector<double> doubles_;
  std::vector<std::string> strings_;
  std::vector<std::pair<uint8_t, uint32_t>> namespaces_;
  std::vector<std::vector<uint32_t>> nsSets_;
  std::vector<std::vector<uint8_t>> multinames_;
  std::vector<MethodSpec> methods_;
  std::vector<BodySpec> bodies_;
  std::vector<ClassSpec> classes_;
  std::vector<ScriptSpec> scripts_;
};

// A one-frame ActionScript 3 movie holding `abc` in a DoABC tag (flags 0: run at once),
// with SymbolClass naming `documentClass` for the root when it is not empty.
std::vector<uint8_t> abcMovie(const std::vector<uint8_t>& abc, const std::string& documentClass = "");
// The ABC with a class `name` extending `base` whose constructor is `iinit` (its body
// already written): adds the class and the script that defines it, then finishes.
std::vector<uint8_t> finishedDocumentClass(AbcWriter& abc, uint32_t base, uint32_t iinit,
                                           const std::string& name = "Test");
// That ABC in a movie whose document class is `name`.
std::vector<uint8_t> documentClassMovie(AbcWriter& abc, uint32_t base, uint32_t iinit,
                                        const std::string& name = "Test");

}  // namespace swfwriter
