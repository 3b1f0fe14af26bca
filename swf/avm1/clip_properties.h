// A clip's script object: its display properties (_x, _name, _currentframe...), its
// children by instance name, and the display-list changes scripts make.
#pragma once

#include <string>
#include <vector>

#include "swf/avm1/value.h"

namespace swf::avm1 {

class Machine;

// The name of GetProperty/SetProperty's property index (0 _x ... 21 _ymouse).
std::string clipPropertyName(int index);
bool clipGet(Machine& m, Object* clip, const std::string& name, Value& out);
bool clipSet(Machine& m, Object* clip, const std::string& name, const Value& v);
bool clipHasOwn(Machine& m, Object* clip, const std::string& name);
// Whether `name` reaches one of the clip's children (not a display property).
bool clipHasChild(Machine& m, Object* clip, const std::string& name);
void clipEnumerate(Machine& m, Object* clip, std::vector<std::string>& names);

// Script depths are the display list's depths less 16384.
constexpr int kDepthOffset = 16384;
Timeline* duplicateClip(Machine& m, Timeline* source, const std::string& name, double depth);
void removeClip(Machine& m, Timeline* t);

}  // namespace swf::avm1
