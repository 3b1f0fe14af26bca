// Keys typed into the focused text field.
#include "swf/avm1/machine.h"

namespace swf::avm1 {

bool Machine::editText(DisplayObject&, int, uint32_t) { return false; }

}  // namespace swf::avm1
