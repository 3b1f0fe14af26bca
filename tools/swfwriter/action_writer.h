// ActionWriter: AVM1 action bytes from code, for test movies with scripts.
//
//   swfwriter::ActionWriter a;
//   a.push("hello").op(swfwriter::Op::Trace);
//   auto loop = a.label();
//   a.push("i").op(Op::GetVariable).push(3).op(Op::Less2).ifTrue(loop);
//   movie.doAction(a.finish());
//
// Jumps name labels, placed before or after the jump; finish() resolves them and appends
// the End action. Functions are nested writers whose bytes become the body.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace swfwriter {

// Action codes by name (the ones without a payload, plus those written by helpers).
enum class Op : uint8_t {
  NextFrame = 0x04,
  PrevFrame = 0x05,
  Play = 0x06,
  Stop = 0x07,
  Add = 0x0A,
  Subtract = 0x0B,
  Multiply = 0x0C,
  Divide = 0x0D,
  Equals = 0x0E,
  Less = 0x0F,
  And = 0x10,
  Or = 0x11,
  Not = 0x12,
  StringEquals = 0x13,
  StringLength = 0x14,
  StringExtract = 0x15,
  Pop = 0x17,
  ToInteger = 0x18,
  GetVariable = 0x1C,
  SetVariable = 0x1D,
  SetTarget2 = 0x20,
  StringAdd = 0x21,
  GetProperty = 0x22,
  SetProperty = 0x23,
  CloneSprite = 0x24,
  RemoveSprite = 0x25,
  Trace = 0x26,
  Throw = 0x2A,
  CastOp = 0x2B,
  ImplementsOp = 0x2C,
  CharToAscii = 0x32,
  AsciiToChar = 0x33,
  GetTime = 0x34,
  Delete = 0x3A,
  Delete2 = 0x3B,
  DefineLocal = 0x3C,
  CallFunction = 0x3D,
  Return = 0x3E,
  Modulo = 0x3F,
  NewObject = 0x40,
  DefineLocal2 = 0x41,
  InitArray = 0x42,
  InitObject = 0x43,
  TypeOf = 0x44,
  TargetPath = 0x45,
  Enumerate = 0x46,
  Add2 = 0x47,
  Less2 = 0x48,
  Equals2 = 0x49,
  ToNumber = 0x4A,
  ToString = 0x4B,
  PushDuplicate = 0x4C,
  StackSwap = 0x4D,
  GetMember = 0x4E,
  SetMember = 0x4F,
  Increment = 0x50,
  Decrement = 0x51,
  CallMethod = 0x52,
  NewMethod = 0x53,
  InstanceOf = 0x54,
  Enumerate2 = 0x55,
  BitAnd = 0x60,
  BitOr = 0x61,
  BitXor = 0x62,
  BitLShift = 0x63,
  BitRShift = 0x64,
  BitURShift = 0x65,
  StrictEquals = 0x66,
  Greater = 0x67,
  StringGreater = 0x68,
  Extends = 0x69,
};

struct Null {};
struct Undefined {};
struct Register {
  uint8_t index;
};
using PushValue = std::variant<std::string, double, int, bool, Null, Undefined, Register>;

class ActionWriter {
 public:
  struct Label {
    size_t id;
  };

  ActionWriter& op(Op code);
  // Strings, numbers (int as a 32-bit integer, double as a double), booleans, null,
  // undefined, registers; several values go in one Push.
  ActionWriter& push(std::initializer_list<PushValue> values);
  ActionWriter& push(const PushValue& v) { return push({v}); }
  ActionWriter& constantPool(const std::vector<std::string>& strings);
  ActionWriter& pushConstant(uint16_t index);
  ActionWriter& storeRegister(uint8_t index);
  ActionWriter& gotoFrame(uint16_t frame);  // from 0
  ActionWriter& gotoLabel(const std::string& label);
  ActionWriter& gotoFrame2(bool play);  // frame (number or label) from the stack
  ActionWriter& callFrame();            // runs the actions of the frame named on the stack
  ActionWriter& setTarget(const std::string& path);
  ActionWriter& getUrl(const std::string& url, const std::string& target);
  // GetURL2: url and target from the stack; flags 0x40 load into a clip, 0x80 load variables.
  ActionWriter& getUrl2(uint8_t flags);
  ActionWriter& with(const ActionWriter& body);
  // try { body } catch (name) { handler } finally { final }; an empty writer leaves a part out.
  ActionWriter& tryCatch(const ActionWriter& body, const std::string& catchName, const ActionWriter* handler,
                         const ActionWriter* finally);
  ActionWriter& defineFunction(const std::string& name, const std::vector<std::string>& params,
                               const ActionWriter& body);
  // DefineFunction2: params as (register or 0, name); flags as the action stores them.
  ActionWriter& defineFunction2(const std::string& name, uint8_t registerCount, uint16_t flags,
                                const std::vector<std::pair<uint8_t, std::string>>& params, const ActionWriter& body);

  Label newLabel();
  ActionWriter& place(Label l);  // the label stands for the next action written
  ActionWriter& jump(Label l);
  ActionWriter& ifTrue(Label l);

  // The action records without an End (function bodies, with and try blocks).
  std::vector<uint8_t> body() const;
  // The whole action list, End appended: a DoAction body.
  std::vector<uint8_t> finish() const;

 private:
  void record(uint8_t code, const std::vector<uint8_t>& payload);

  std::vector<uint8_t> bytes_;
  std::vector<size_t> labels_;                     // label id -> byte offset (SIZE_MAX: unplaced)
  std::vector<std::pair<size_t, size_t>> fixups_;  // (offset of the s16 field, label id)
};

}  // namespace swfwriter
