// tabIndex of buttons: a property of their prototype, listed by for..in, that keeps what a
// script sets as a 32-bit integer, with NaN and numbers out of range as -2147483648, and
// undefined or null as unset. (A text field keeps its own, unsigned: builtins_text_field.cpp;
// a clip's is a plain property.)
#include <cmath>

#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

constexpr const char* kOwnTabIndex = "$tabIndex";

Value getTabIndex(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  Property* own = m.findOwn(t.o, kOwnTabIndex);
  return own ? own->value : Value();
}

Value setTabIndex(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  Value v = arg(a, 0);
  if (!v.isNullish()) {
    double n = std::trunc(m.toNumber(v));
    v = Value(std::fabs(n) < 2147483648.0 ? n : -2147483648.0);  // NaN fails the test too
  }
  m.defineOwn(t.o, kOwnTabIndex, v, DontEnum);
  return Value();
}

}  // namespace

void installTabIndex(Machine& m) {
  m.defineOwn(m.buttonProto, "tabIndex", Value(), DontDelete);
  Property* p = m.findOwn(m.buttonProto, "tabIndex");
  p->getter = m.newFunction(getTabIndex);
  p->setter = m.newFunction(setTabIndex);
}

}  // namespace swf::avm1
