// MovieClip.blendMode: the player's names of the blend modes. A script may set a name
// (exactly as spelled) or its number; anything else leaves the mode as it was, and null
// or undefined sets "normal". The mode is kept for scripts to read back; drawing does not
// blend by it yet.
#include <cmath>
#include <string>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

// By number: 0 and 1 are both normal.
const char* const kBlendModes[] = {"normal",  "normal", "layer",      "multiply", "screen",
                                   "lighten", "darken", "difference", "add",      "subtract",
                                   "invert",  "alpha",  "erase",      "overlay",  "hardlight"};
constexpr int kBlendModeCount = int(sizeof(kBlendModes) / sizeof(kBlendModes[0]));
constexpr const char* kOwnBlendMode = "$blendMode";

Value getBlendMode(Machine& m, Object*, const Value& t, Args&) {
  if (!m.timelineOf(t)) return Value();
  Property* own = m.findOwn(t.o, kOwnBlendMode);
  return own ? own->value : Value("normal");
}

Value setBlendMode(Machine& m, Object*, const Value& t, Args& a) {
  if (!m.timelineOf(t)) return Value();
  Value v = arg(a, 0);
  const char* mode = nullptr;
  if (v.isNullish()) {
    mode = "normal";
  } else if (v.isNumber()) {
    // The number is read as a byte: 259 is multiply (3).
    int n = std::isfinite(v.n) ? int(toInt32(v.n) & 0xFF) : 0;
    if (n < kBlendModeCount) mode = kBlendModes[n];
  } else if (v.isString()) {
    for (const char* name : kBlendModes)
      if (v.s == name) mode = name;
  }
  if (mode) m.defineOwn(t.o, kOwnBlendMode, Value(mode), DontEnum);
  return Value();
}

}  // namespace

void installClipBlendMode(Machine& m) {
  m.defineOwn(m.clipProto, "blendMode", Value(), DontEnum | DontDelete);
  Property* p = m.findOwn(m.clipProto, "blendMode");
  p->getter = m.newFunction(getBlendMode);
  p->setter = m.newFunction(setBlendMode);
}

}  // namespace swf::avm1
