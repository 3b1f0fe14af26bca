// Key.isToggled: the lock keys (Caps Lock, Num Lock, Scroll Lock) each press of which turns
// their state over. The rest of Key (isDown, getCode, getAscii, listeners) sits with the
// other stage singletons.
#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

int lockBit(int keyCode) {
  switch (keyCode) {
    case 20:
      return 1;
    case 144:
      return 2;
    case 145:
      return 4;
    default:
      return 0;
  }
}

Value keyIsToggled(Machine& m, Object*, const Value&, Args& a) {
  int bit = lockBit(toInt32(m.toNumber(arg(a, 0))));
  return Value(bit != 0 && (m.keyToggles & bit) != 0);
}

}  // namespace

void Machine::noteLockKey(int keyCode) { keyToggles ^= lockBit(keyCode); }

void installKeyInput(Machine& m) {
  Value key = m.getOf(m.global(), "Key");
  if (key.isObject()) m.defineOwn(key.o, "isToggled", Value(m.newFunction(keyIsToggled)), DontEnum);
}

}  // namespace swf::avm1
