// tabIndex of movie clips and buttons: a property of their prototypes that keeps what a
// script sets as a 32-bit integer, with NaN and numbers out of range as -2147483648, and
// undefined or null as unset. A button's for..in lists it; a clip's does not. (A text
// field keeps its own, unsigned: builtins_text_field.cpp.)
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

void tabIndexProperty(Machine& m, Object* proto, uint16_t flags) {
  m.defineOwn(proto, "tabIndex", Value(), flags);
  Property* p = m.findOwn(proto, "tabIndex");
  p->getter = m.newFunction(getTabIndex);
  p->setter = m.newFunction(setTabIndex);
}

}  // namespace

void installTabIndex(Machine& m) {
  tabIndexProperty(m, m.clipProto, DontEnum | DontDelete);
  tabIndexProperty(m, m.buttonProto, DontDelete);
}

}  // namespace swf::avm1
