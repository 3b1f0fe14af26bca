// Stage's settable properties: align, scaleMode and displayState keep only the values the
// player accepts, in its own spelling. A movie drawn headless has no window to fill, so
// these change what scripts read, not how the stage is drawn.
#include <algorithm>
#include <cctype>
#include <string>

#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each property's value lives on its getter (`primitive`); the setter reaches it by `data`.
Value readHeld(Machine&, Object* self, const Value&, Args&) { return self->primitive; }

// Any of the letters L, T, R and B anywhere in the text, in that order: "TllLBbbtRrrlBr"
// is "LTRB", and text with none of them aligns to the centre ("").
Value setAlign(Machine& m, Object* self, const Value&, Args& a) {
  std::string given = lower(a.empty() ? std::string() : m.toString(a[0])), out;
  for (char c : std::string("ltrb"))
    if (given.find(c) != std::string::npos) out += char(std::toupper(static_cast<unsigned char>(c)));
  self->data->primitive = Value(out);
  return Value();
}

// A known mode in any case; anything else is showAll.
Value setScaleMode(Machine& m, Object* self, const Value&, Args& a) {
  std::string given = lower(a.empty() ? std::string() : m.toString(a[0]));
  std::string mode = "showAll";
  for (const char* known : {"exactFit", "noBorder", "noScale"})
    if (given == lower(known)) mode = known;
  self->data->primitive = Value(mode);
  return Value();
}

// "normal" or "fullScreen" in any case; a change tells Stage's listeners through
// onFullScreen(whether full), before the setter returns.
Value setDisplayState(Machine& m, Object* self, const Value& t, Args& a) {
  std::string given = lower(a.empty() ? std::string() : m.toString(a[0]));
  std::string state = given == "fullscreen" ? "fullScreen" : given == "normal" ? "normal" : "";
  if (state.empty() || state == m.toString(self->data->primitive)) return Value();
  self->data->primitive = Value(state);
  m.callMethod(t, "broadcastMessage", {Value("onFullScreen"), Value(state == "fullScreen")});
  return Value();
}

void heldProperty(Machine& m, Object* stage, const char* name, const Value& initial, NativeFn set) {
  Object* get = m.newFunction(readHeld);
  get->primitive = initial;
  Object* put = m.newFunction(set);
  put->data = get;
  m.defineOwn(stage, name, Value(), DontEnum);
  Property* p = m.findOwn(stage, name);
  p->getter = get;
  p->setter = put;
}

}  // namespace

void installStageProperties(Machine& m, Object* stage) {
  heldProperty(m, stage, "align", Value(""), setAlign);
  heldProperty(m, stage, "scaleMode", Value("showAll"), setScaleMode);
  heldProperty(m, stage, "displayState", Value("normal"), setDisplayState);
}

}  // namespace swf::avm1
