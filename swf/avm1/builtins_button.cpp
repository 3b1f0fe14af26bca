// The Button class: the script objects of buttons. They share the clips' display
// properties (_x, _name, _alpha ...); what is theirs is here, with the defaults the mouse
// router reads (enabled, useHandCursor).
#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }

Value buttonGetDepth(Machine& m, Object*, const Value& self, Args&) {
  Timeline* t = m.timelineOf(self);
  return t ? Value(double(m.depthOf(t))) : Value();
}

}  // namespace

void installButton(Machine& m) {
  m.buttonProto = m.newObject();
  defineClass(m, "Button", nothing, nullptr, m.buttonProto);
  method(m, m.buttonProto, "getDepth", buttonGetDepth);
  m.defineOwn(m.buttonProto, "enabled", Value(true));  // a button's for..in lists it
  m.defineOwn(m.buttonProto, "useHandCursor", Value(true), DontEnum);
  m.defineOwn(m.clipProto, "enabled", Value(true), DontEnum);
  m.defineOwn(m.clipProto, "useHandCursor", Value(true), DontEnum);
}

}  // namespace swf::avm1
