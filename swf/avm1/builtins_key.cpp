// Key.isToggled: every press of a key (a mouse button too, by its key code) turns its
// toggled state over, as the lock keys do. The rest of Key (isDown, getCode, getAscii, listeners) sits with the
// other stage singletons.
#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

Value keyIsToggled(Machine& m, Object*, const Value&, Args& a) {
  int code = toInt32(m.toNumber(arg(a, 0)));
  return Value(code >= 0 && code < 256 && m.keyToggles.test(size_t(code)));
}

}  // namespace

void Machine::noteLockKey(int keyCode) {
  if (keyCode >= 0 && keyCode < 256) keyToggles.flip(size_t(keyCode));
}

void installKeyInput(Machine& m) {
  Value key = m.getOf(m.global(), "Key");
  if (key.isObject()) m.defineOwn(key.o, "isToggled", Value(m.newFunction(keyIsToggled)), DontEnum);
}

}  // namespace swf::avm1
