// String helpers shared by the built-ins: strings are UTF-8 inside the machine, while the
// language indexes them in UTF-16 units, so index work converts.
#pragma once

#include <string>
#include <vector>

#include "swf/avm2/value.h"

namespace swf::avm2 {

class Vm;
struct Object;

std::u16string toUtf16(const std::string& s);
std::string fromUtf16(const std::u16string& s);
std::vector<uint32_t> codePoints(const std::string& s);
std::string fromCodePoints(const std::vector<uint32_t>& cps);
bool isAscii(const std::string& s);

// RegExp operations used by String's methods.
bool isRegExp(const Value& v);
Value regexpReplace(Vm& vm, Object* re, const std::string& s, const Value& replacement);
Value regexpMatch(Vm& vm, Object* re, const std::string& s);
int regexpSearch(Vm& vm, Object* re, const std::string& s);
Value regexpSplit(Vm& vm, Object* re, const std::string& s, uint32_t limit);

}  // namespace swf::avm2
