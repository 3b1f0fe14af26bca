// A method body prepared for the interpreter: instructions decoded once, with their
// operands and branch targets as instruction numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/avm2/object.h"

namespace swf::avm2 {

struct Insn {
  uint8_t op = 0;
  uint32_t a = 0, b = 0;
  int32_t target = -1;  // branches: the instruction number; lookupswitch: its table
};

struct Handler {
  uint32_t from = 0, to = 0, target = 0;  // instruction numbers; [from, to)
  uint32_t type = 0, varName = 0;         // multiname indices
};

struct Prepared {
  std::vector<Insn> code;
  std::vector<std::vector<int32_t>> switches;  // [0] default, then the cases
  std::vector<Handler> handlers;
  uint32_t maxStack = 0, localCount = 0, maxScope = 0;
  Traits activation;
  bool activationBuilt = false;
  std::vector<ClassObject*> paramClasses;  // resolved on first call; null = no check
  std::vector<std::string> paramTypes;
  std::string returnType;
  ClassObject* returnClass = nullptr;  // resolved with paramClasses; null = no class check
  bool typesResolved = false;
};

// Decodes and checks a body; on a fault returns false with the player's error code and text.
bool prepareBody(const AbcFile& abc, const AbcBody& body, Prepared& out, int* code, std::string* text);

}  // namespace swf::avm2
