// Preparing a method body: one pass to decode instructions, one to resolve branches.
//
// What the interpreter would otherwise have to check on every step is checked here once:
// every opcode is known, every operand names an entry of its pool, every register is
// within the body's locals and every branch or handler lands on an instruction. A body
// that fails is the player's VerifyError, raised when the method is first called.
#include <string>

#include "swf/avm2/interpreter.h"

namespace swf::avm2 {
namespace {

// The operand layouts an opcode can have: none, one or two variable-length unsigned ints, a signed
// 24-bit offset, one byte, a switch table, a debug record, or unknown.
enum class Operands : uint8_t { None, U30, U30U30, S24, U8, Switch, Debug, Bad };

// Maps each opcode to its operand layout. Any byte not listed is Bad, which prepareBody turns into
// the illegal-opcode VerifyError with the byte and its offset.
Operands operandsOf(uint8_t op) {
  switch (op) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x07:
    case 0x09:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
    case 0x20:
    case 0x21:
    case 0x23:
    case 0x26:
    case 0x27:
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x30:
    case 0x47:
    case 0x48:
    case 0x57:
    case 0x64:
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x75:
    case 0x76:
    case 0x77:
    case 0x78:
    case 0x81:
    case 0x82:
    case 0x83:
    case 0x84:
    case 0x85:
    case 0x87:
    case 0x88:
    case 0x89:
    case 0x90:
    case 0x91:
    case 0x93:
    case 0x95:
    case 0x96:
    case 0x97:
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xA6:
    case 0xA7:
    case 0xA8:
    case 0xA9:
    case 0xAA:
    case 0xAB:
    case 0xAC:
    case 0xAD:
    case 0xAE:
    case 0xAF:
    case 0xB0:
    case 0xB1:
    case 0xB3:
    case 0xB4:
    case 0xC0:
    case 0xC1:
    case 0xC4:
    case 0xC5:
    case 0xC6:
    case 0xC7:
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
    case 0xF3:
      return Operands::None;
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x08:
    case 0x25:
    case 0x2C:
    case 0x2D:
    case 0x2E:
    case 0x2F:
    case 0x31:
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x49:
    case 0x53:
    case 0x55:
    case 0x56:
    case 0x58:
    case 0x59:
    case 0x5A:
    case 0x5D:
    case 0x5E:
    case 0x5F:
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x66:
    case 0x68:
    case 0x6A:
    case 0x6C:
    case 0x6D:
    case 0x6E:
    case 0x6F:
    case 0x80:
    case 0x86:
    case 0x92:
    case 0x94:
    case 0xB2:
    case 0xC2:
    case 0xC3:
    case 0xF0:
    case 0xF1:
    case 0xF2:
      return Operands::U30;
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x46:
    case 0x4A:
    case 0x4C:
    case 0x4E:
    case 0x4F:
    case 0x32:
      return Operands::U30U30;
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1A:
      return Operands::S24;
    case 0x24:
    case 0x65:
      return Operands::U8;
    case 0x1B:
      return Operands::Switch;
    case 0xEF:
      return Operands::Debug;
    default:
      return Operands::Bad;
  }
}

// A bounds-checked reader over a body's bytes. Reading past the end yields zeros and clears ok(),
// so decoding can run on and the failure is checked once per instruction.
class CodeReader {
 public:
  CodeReader(const std::vector<uint8_t>& code) : c_(code) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  bool atEnd() const { return pos_ >= c_.size(); }
  uint8_t u8() {
    if (pos_ >= c_.size()) {
      ok_ = false;
      return 0;
    }
    return c_[pos_++];
  }
  // Reads 7 bits per byte, low bits first, where a set high bit means another byte follows, up to
  // five bytes. For example, bytes 0x96 0x01 give 0x16 | (1 << 7) = 150.
  uint32_t u30() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
      uint8_t b = u8();
      v |= uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    return v;
  }
  // Reads three bytes little-endian and sign-extends from bit 23. For example, 0xFE 0xFF 0xFF
  // reads as 0xFFFFFE, whose top bit is set, so it becomes -2.
  int32_t s24() {
    uint32_t v = u8();
    v |= uint32_t(u8()) << 8;
    v |= uint32_t(u8()) << 16;
    if (v & 0x800000) v |= 0xFF000000u;
    return int32_t(v);
  }

 private:
  const std::vector<uint8_t>& c_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Records the error number and message for the VerifyError and returns false, so callers can
// return its result directly.
bool fail(int* code, std::string* text, int c, const std::string& t) {
  *code = c;
  *text = t;
  return false;
}

// Which pool an instruction's first operand indexes, for the range check.
bool operandInRange(const AbcFile& f, uint8_t op, uint32_t a) {
  // For the multiname, string, int, uint, double and namespace pools only indexes from 1 to size-1
  // pass, so index 0 is refused; method and class indexes may be 0. Opcodes not listed have no
  // pool operand and always pass.
  switch (op) {
    case 0x04:
    case 0x05:
    case 0x59:
    case 0x5D:
    case 0x5E:
    case 0x5F:
    case 0x60:
    case 0x61:
    case 0x66:
    case 0x68:
    case 0x6A:
    case 0x80:
    case 0x86:
    case 0xB2:
    case 0x45:
    case 0x46:
    case 0x4A:
    case 0x4C:
    case 0x4E:
    case 0x4F:
      return a > 0 && a < f.multinames.size();
    case 0x2C:
    case 0x06:
    case 0xF1:
      return a > 0 && a < f.strings.size();
    case 0x2D:
      return a > 0 && a < f.ints.size();
    case 0x2E:
      return a > 0 && a < f.uints.size();
    case 0x2F:
      return a > 0 && a < f.doubles.size();
    case 0x31:
      return a > 0 && a < f.namespaces.size();
    case 0x40:
    case 0x44:
      return a < f.methods.size();
    case 0x58:
      return a < f.classes.size();
    default:
      return true;
  }
}

// These opcodes carry a register number as their first operand, which prepareBody checks against
// the body's local count.
bool usesRegister(uint8_t op) {
  return op == 0x08 || op == 0x62 || op == 0x63 || op == 0x92 || op == 0x94 || op == 0xC2 || op == 0xC3;
}

// getlocal_0..3 and setlocal_0..3 name their register in the opcode; -1 for other opcodes.
int registerInOpcode(uint8_t op) {
  // For example, 0xD2 and 0xD6 both name register 2.
  if (op >= 0xD0 && op <= 0xD3) return op - 0xD0;
  if (op >= 0xD4 && op <= 0xD7) return op - 0xD4;
  return -1;
}

}  // namespace

// Fills out from the body in three steps: it decodes every instruction while checking operands and
// registers, then converts branch and switch byte offsets into instruction numbers, then builds
// the exception handlers. On the first fault it returns false with code and text set, and out is
// left partial.
bool prepareBody(const AbcFile& f, const AbcBody& body, Prepared& out, int* code, std::string* text) {
  out = Prepared{};
  out.maxStack = body.maxStack;
  out.localCount = body.localCount;
  // This is the scope-stack room the body may use beyond the depth it starts with.
  out.maxScope = body.maxScopeDepth - body.initScopeDepth;
  const size_t n = body.code.size();
  // at has n+1 entries so that the offset just past the last byte has one. Bytes that do not begin
  // an instruction stay -1, which is how a target landing mid-instruction is caught.
  std::vector<int32_t> at(n + 1, -1);  // byte offset -> instruction number
  std::vector<int64_t> byteTargets;    // per instruction: branch target byte, or -1
  std::vector<std::vector<int64_t>> switchBytes;
  CodeReader r(body.code);
  while (!r.atEnd()) {
    size_t start = r.pos();
    at[start] = int32_t(out.code.size());
    Insn in;
    in.op = r.u8();
    int64_t target = -1;
    switch (operandsOf(in.op)) {
      case Operands::None:
        break;
      case Operands::U30:
        in.a = r.u30();
        break;
      case Operands::U30U30:
        in.a = r.u30();
        in.b = r.u30();
        break;
      case Operands::S24: {
        int32_t off = r.s24();
        // The offset counts from the end of the instruction. For example, a branch at byte 10 ends
        // at byte 14, so an offset of 5 lands on byte 19, and an offset of -14 lands on byte 0.
        target = int64_t(r.pos()) + off;
        break;
      }
      case Operands::U8:
        in.a = r.u8();
        break;
      case Operands::Switch: {
        std::vector<int64_t> targets;
        // Switch offsets count from the instruction's own first byte. The first offset is the
        // default target, and cases+1 more offsets follow, so a count of 2 reads three more.
        targets.push_back(int64_t(start) + r.s24());
        uint32_t cases = r.u30();
        // A case count larger than the body cannot fit in it. Refusing it here keeps a forged
        // count from driving a huge loop.
        if (cases > n)
          return fail(code, text, 1021, "At least one branch target was not on a valid instruction in the method.");
        // The loop stops once the bytes run out, and the check just below reports that as falling
        // off the end.
        for (uint32_t i = 0; i <= cases && r.ok(); ++i) targets.push_back(int64_t(start) + r.s24());
        // Until resolution, target holds the index of this switch's byte offsets in switchBytes.
        // The resolved table is pushed to out.switches at that same index.
        in.target = int32_t(switchBytes.size());
        switchBytes.push_back(std::move(targets));
        break;
      }
      case Operands::Debug:
        // The debug record's fields are read only to step over them; nothing is kept.
        r.u8();
        r.u30();
        r.u8();
        r.u30();
        break;
      case Operands::Bad:
        return fail(
            code, text, 1011,
            "Method contained illegal opcode " + std::to_string(in.op) + " at offset " + std::to_string(start) + ".");
    }
    if (!r.ok()) return fail(code, text, 1020, "Code cannot fall off the end of a method.");
    if (!operandInRange(f, in.op, in.a))
      return fail(code, text, 1032, "Cpool index " + std::to_string(in.a) + " is out of range.");
    if (in.op == 0x44 && in.a >= f.methods.size()) return fail(code, text, 1032, "Cpool index out of range.");
    const int implicit = registerInOpcode(in.op);
    if (implicit >= 0 && uint32_t(implicit) >= body.localCount)
      return fail(code, text, 1025, "An invalid register " + std::to_string(implicit) + " was accessed.");
    // The opcode 0x32 carries two register operands, and both must be within the locals.
    if ((usesRegister(in.op) && in.a >= body.localCount) ||
        (in.op == 0x32 && (in.a >= body.localCount || in.b >= body.localCount)))
      return fail(code, text, 1025, "An invalid register " + std::to_string(in.a) + " was accessed.");
    byteTargets.push_back(target);
    out.code.push_back(in);
  }
  // The end offset maps to one past the last instruction. Jumps that leave the code use this
  // number.
  at[n] = int32_t(out.code.size());
  auto resolve = [&](int64_t byte, int32_t* insn) {
    // Only offsets inside the body that start an instruction resolve. Offset n itself is refused
    // here, even though at[n] is set.
    if (byte < 0 || byte >= int64_t(n) || at[size_t(byte)] < 0) return false;
    *insn = at[size_t(byte)];
    return true;
  };
  const char* badBranch = "At least one branch target was not on a valid instruction in the method.";
  // Every S24 instruction is checked, not only those with a target of 0 or more, so a target
  // before byte 0, which is negative, still reaches resolve and fails.
  for (size_t i = 0; i < out.code.size(); ++i)
    if (byteTargets[i] >= 0 || operandsOf(out.code[i].op) == Operands::S24)
      if (!resolve(byteTargets[i], &out.code[i].target)) {
        // Compilers leave jumps past the end in unreachable code: taking one falls off the
        // end of the method (an error then), but its presence is no fault.
        if (byteTargets[i] < int64_t(n)) return fail(code, text, 1021, badBranch);
        // A target at or past the end becomes one past the last instruction, so taking the jump
        // leaves the code.
        out.code[i].target = int32_t(out.code.size());
      }
  // Switch tables get no such allowance: every entry, the default included, must land on an
  // instruction.
  for (const auto& sw : switchBytes) {
    std::vector<int32_t> t(sw.size());
    for (size_t i = 0; i < sw.size(); ++i)
      if (!resolve(sw[i], &t[i])) return fail(code, text, 1021, badBranch);
    out.switches.push_back(std::move(t));
  }
  // Handler ranges cover whole instructions: the first at or after each offset.
  auto firstAtOrAfter = [&](uint32_t byte) {
    // The scan always stops, because at[n] is set. For example, if one instruction spans bytes 5
    // to 8, a range edge at byte 7 moves to the instruction that starts at byte 9.
    size_t b = std::min<size_t>(byte, n);
    while (at[b] < 0) ++b;
    return uint32_t(at[b]);
  };
  for (const auto& e : body.exceptions) {
    Handler h;
    // This check comes first, so that firstAtOrAfter only sees ordered offsets within the body.
    if (e.from > e.to || e.to > n)
      return fail(code, text, 1054, "Illegal range or target offsets in exception handler.");
    h.from = firstAtOrAfter(e.from);
    h.to = firstAtOrAfter(e.to);
    int32_t t;
    // Unlike the range edges, a handler's target must land exactly on an instruction.
    if (!resolve(e.target, &t)) return fail(code, text, 1054, "Illegal range or target offsets in exception handler.");
    h.target = uint32_t(t);
    h.type = e.type;
    h.varName = e.varName;
    out.handlers.push_back(h);
  }
  // newcatch names a handler of this body.
  for (const Insn& in : out.code)
    if (in.op == 0x5A && in.a >= out.handlers.size())
      return fail(code, text, 1107, "The ABC data is corrupt, attempt to read out of bounds.");
  return true;
}

}  // namespace swf::avm2
