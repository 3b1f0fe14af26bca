// Stage's properties: getters and setters over the player's stage state, so that what a
// movie writes is read back as the player keeps it (align letters in "LTRB" order, scale
// modes and display states by their canonical names, width and height read only).
//
// The state lives with the Stage object; each accessor holds that object (data), so the
// natives work alike when ASnative hands them out and they run with another `this`.
#include <cctype>

#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

struct StageState : HostData {
  std::string scaleMode = "showAll";
  std::string align;
  std::string displayState = "normal";
  bool showMenu = true;
};

StageState& state(Object* self) {
  static StageState none;
  Object* stage = self ? self->data : nullptr;
  auto* s = stage ? dynamic_cast<StageState*>(stage->hostData.get()) : nullptr;
  return s ? *s : none;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A name from `names` matched without regard to case, or empty.
std::string canonical(const std::string& given, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (lower(given) == lower(n)) return n;
  return {};
}

Value getScaleMode(Machine&, Object* self, const Value&, Args&) { return Value(state(self).scaleMode); }
Value setScaleMode(Machine& m, Object* self, const Value&, Args& a) {
  std::string mode = canonical(m.toString(arg(a, 0)), {"showAll", "exactFit", "noBorder", "noScale"});
  state(self).scaleMode = mode.empty() ? "showAll" : mode;
  return Value();
}

Value getAlign(Machine&, Object* self, const Value&, Args&) { return Value(state(self).align); }
// The letters L, T, R and B anywhere in the value, in that order; anything else is ignored.
Value setAlign(Machine& m, Object* self, const Value&, Args& a) {
  std::string given = lower(m.toString(arg(a, 0))), align;
  for (char c : std::string("LTRB"))
    if (given.find(char(std::tolower(c))) != std::string::npos) align += c;
  state(self).align = align;
  return Value();
}

Value getDisplayState(Machine&, Object* self, const Value&, Args&) { return Value(state(self).displayState); }
// A change tells Stage's listeners through onFullScreen(whether full), before the setter
// returns.
Value setDisplayState(Machine& m, Object* self, const Value&, Args& a) {
  std::string s = canonical(m.toString(arg(a, 0)), {"normal", "fullScreen"});
  if (s.empty() || s == state(self).displayState) return Value();
  state(self).displayState = s;
  if (self && self->data)
    m.callMethod(Value(self->data), "broadcastMessage", {Value("onFullScreen"), Value(s == "fullScreen")});
  return Value();
}

Value getShowMenu(Machine&, Object* self, const Value&, Args&) { return Value(state(self).showMenu); }
Value setShowMenu(Machine& m, Object* self, const Value&, Args& a) {
  state(self).showMenu = m.toBoolean(arg(a, 0));
  return Value();
}

Value getWidth(Machine& m, Object*, const Value&, Args&) { return Value(double(m.movie().header.stage.width()) / 20); }
Value getHeight(Machine& m, Object*, const Value&, Args&) {
  return Value(double(m.movie().header.stage.height()) / 20);
}
Value readOnly(Machine&, Object*, const Value&, Args&) { return Value(); }

struct StageAccessor {
  const char* name;
  NativeFn get, set;
};

const StageAccessor kStageAccessors[] = {
    {"scaleMode", getScaleMode, setScaleMode},
    {"align", getAlign, setAlign},
    {"width", getWidth, readOnly},
    {"height", getHeight, readOnly},
    {"showMenu", getShowMenu, setShowMenu},
    {"displayState", getDisplayState, setDisplayState},
};

}  // namespace

void installStageProperties(Machine& m, Object* stage) {
  stage->hostData = std::make_unique<StageState>();
  for (const StageAccessor& s : kStageAccessors) {
    m.defineOwn(stage, s.name, Value(), DontEnum | DontDelete);
    Property* p = m.findOwn(stage, s.name);
    p->getter = m.newFunction(s.get);
    p->getter->data = stage;
    p->setter = m.newFunction(s.set);
    p->setter->data = stage;
  }
}

}  // namespace swf::avm1
