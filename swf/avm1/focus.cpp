// The focus, as scripts see it: Selection (getFocus, setFocus and its listeners), the
// onSetFocus/onKillFocus events, the tab order's properties (tabEnabled, tabIndex,
// tabChildren), and what keys do to the focused object: it hears onKeyDown/onKeyUp first,
// Tab moves the focus along the order (display/focus_order.h), Enter and Space press a
// focused button or clip, and a focused text field takes its keys.
#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/text_fields.h"
#include "swf/display/focus_order.h"

namespace swf::avm1 {
namespace {

Object* scriptObjectOf(const display::ObjectRef& r) {
  Timeline* t = r.timeline();
  return t ? static_cast<Object*>(t->ref->scriptObject) : nullptr;
}

// A text field takes the focus as clips and buttons do; it is known by its place too.
DisplayObject* focusedField(const display::ObjectRef& r) {
  DisplayObject* o = r.timeline() ? nullptr : r.get();
  return o && o->kind == CharacterKind::EditText && o->field ? o : nullptr;
}

display::ObjectRef fieldRef(DisplayObject& field) {
  Timeline* holder = field.handle.ref ? field.handle.ref->holder : nullptr;
  if (!holder) return {};
  for (auto& [depth, obj] : holder->objects())
    if (&obj == &field) return display::ObjectRef::child(*holder, depth, obj);
  return {};
}

// The script object of what `r` names: a clip's, a button's or a text field's.
Object* focusObjectOf(Machine& m, const display::ObjectRef& r) {
  if (Object* o = scriptObjectOf(r)) return o;
  DisplayObject* field = focusedField(r);
  return field ? fieldObject(m, *field) : nullptr;
}

Value selectionGetFocus(Machine& m, Object*, const Value&, Args&) {
  if (!m.focus.alive()) return Value::null();
  if (Timeline* t = m.focus.timeline()) return Value(m.targetPath(t, false));
  if (DisplayObject* field = focusedField(m.focus)) return Value(fieldPath(m, fieldObject(m, *field)));
  return Value::null();
}

// A path's last part may name a text field of the clip before it.
display::ObjectRef fieldAtPath(Machine& m, const std::string& path) {
  size_t dot = path.find_last_of(".:/");
  Timeline* holder =
      dot == std::string::npos ? m.rootTimeline() : m.resolveTarget(path.substr(0, dot), m.rootTimeline());
  DisplayObject* field =
      holder ? fieldNamed(m, holder, dot == std::string::npos ? path : path.substr(dot + 1)) : nullptr;
  return field ? fieldRef(*field) : display::ObjectRef{};
}

Value selectionSetFocus(Machine& m, Object*, const Value&, Args& a) {
  Value v = arg(a, 0);
  display::ObjectRef to;
  if (v.isString()) {
    if (Timeline* t = m.resolveTarget(v.s, m.rootTimeline()))
      to = display::ObjectRef::of(*t);
    else
      to = fieldAtPath(m, v.s);
  } else if (DisplayObject* field = fieldOf(v)) {
    to = fieldRef(*field);
  } else if (Timeline* t = m.timelineOf(v)) {
    to = display::ObjectRef::of(*t);
  }
  // The root never takes the focus; focus is cleared by a lone null or undefined.
  if (a.empty() || (to.empty() && (!v.isNullish() || a.size() > 1)) || to.timeline() == m.rootTimeline())
    return Value(false);
  // A clip takes it when it is focusEnabled or acts as a button.
  DisplayObject* o = to.get();
  Timeline* clip = o && o->kind == CharacterKind::Sprite ? to.timeline() : nullptr;
  if (clip && !(m.toBoolean(m.lookup(m.clipObject(clip), "focusEnabled")) || m.handlesMouse(*clip)))
    return Value(false);
  m.pendingHover.push_back(to);  // before the listeners that may move the focus on
  m.setFocus(to, false);
  return Value(true);
}

}  // namespace

Value Machine::focusValue(const display::ObjectRef& r) {
  if (!r.alive()) return Value::null();
  if (Timeline* t = r.timeline()) return Value(clipObject(t));
  if (DisplayObject* field = focusedField(r)) return Value(fieldObject(*this, *field));
  return Value::null();
}

bool Machine::showsFocusHighlight() {
  if (!focusHighlight || !focus.alive()) return false;
  // A focused text field shows its caret instead of the yellow rectangle.
  if (focusedField(focus)) return false;
  // A clip's own _focusrect, when set, wins over the root's.
  if (Object* o = scriptObjectOf(focus))
    if (Property* p = findOwn(o, kOwnFocusRect); p && !p->value.isNullish()) return toBoolean(p->value);
  return focusRect;
}

void Machine::setFocus(const display::ObjectRef& to, bool) {
  focusHighlight = true;
  if (to == focus && focus.alive()) return;
  display::ObjectRef old = focus.alive() ? focus : display::ObjectRef{};
  focus = to;
  // A focused field shows its caret.
  if (DisplayObject* field = focusedField(old)) field->field->focused = false;
  if (DisplayObject* field = focusedField(to)) field->field->focused = true;
  Value oldV = focusValue(old), newV = focusValue(to);
  if (Object* o = focusObjectOf(*this, old)) callMethod(Value(o), "onKillFocus", {newV});
  if (Object* o = focusObjectOf(*this, to)) callMethod(Value(o), "onSetFocus", {oldV});
  Value selection = getOf(global_, "Selection");
  if (selection.isObject()) callMethod(selection, "broadcastMessage", {Value("onSetFocus"), oldV, newV});
}

display::TabProperties Machine::tabProperties(const display::ObjectRef& r) {
  display::TabProperties p;
  Object* o = focusObjectOf(*this, r);
  if (!o) return p;
  Value e = lookup(o, "tabEnabled");
  if (!e.isUndefined()) p.tabEnabled = toBoolean(e);
  // The player keeps the index as a 32-bit integer, and -1 as no index at all.
  Value i = lookup(o, "tabIndex");
  if (i.isNumber() && toInt32(i.n) != -1) p.tabIndex = toInt32(i.n);
  Value c = lookup(o, "tabChildren");
  if (!c.isUndefined()) p.tabChildren = toBoolean(c);
  static const char* const kButtonEvents[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                              "onRollOut", "onDragOver", "onDragOut"};
  for (const char* name : kButtonEvents) p.buttonEvents = p.buttonEvents || hasProperty(o, name);
  return p;
}

// A button or a clip acting as one that the focus reaches is rolled over; anything else
// rolls out what was.
void Machine::hoverFocused(const display::ObjectRef& to) {
  if (!router) return;
  Timeline* t = to.timeline();
  bool hover = t && ((t->self && t->self->kind == CharacterKind::Button) || handlesMouse(*t));
  router->hoverByKeyboard(hover ? to : display::ObjectRef{});
}

void Machine::deliverPendingHover() {
  if (pendingHover.empty() || deliveringHover_) return;
  DepthGuard busy(deliveringHover_);
  std::vector<display::ObjectRef> all;
  all.swap(pendingHover);
  for (const auto& to : all)
    if (!aborted_) hoverFocused(to);
}

void Machine::tabFocus(bool backwards) {
  if (!ctx_.library || !root_) return;
  std::vector<display::ObjectRef> order = display::tabOrder(*root_, *ctx_.library, *this, *this);
  display::ObjectRef next = display::nextInOrder(order, focus, backwards);
  if (next.empty()) return;
  hoverFocused(next);
  // A field that Tab reaches has all its text selected, as typing then replaces it.
  if (DisplayObject* field = focusedField(next)) field->field->setSelection(0, field->field->length());
  setFocus(next, true);
  runQueue();
}

void Machine::hostFocusLost() {
  if (!focus.alive()) return;
  if (router) router->hoverByKeyboard({});
  setFocus({}, false);
  focusHighlight = false;
  runQueue();
}

// Keys reach the focused clip or button only while the mouse has left its focus alone.
void Machine::focusKey(bool down, int, uint32_t) {
  if (!focus.alive() || !focusHighlight) return;
  if (Object* o = scriptObjectOf(focus)) {
    callMethod(Value(o), down ? "onKeyDown" : "onKeyUp", {});
    runQueue();
  }
}

// A typed character goes to a button waiting for it before the focused field.
void Machine::textInput(int keyCode, uint32_t charCode) {
  if (keyCode == 0 && charCode >= 0x20 && buttonKeyPress(0, charCode)) return;
  DisplayObject* field = focusedField(focus);
  if (!field) return;
  editText(*field, keyCode, charCode);
  runQueue();
}

// Only a focus that shows its rectangle is pressed by the keyboard.
void Machine::pressFocused() {
  Timeline* t = focus.timeline();
  if (!t || !showsFocusHighlight()) return;
  bool button = t->self && t->self->kind == CharacterKind::Button;
  if (!button && !handlesMouse(*t)) return;
  std::shared_ptr<TimelineRef> ref = t->ref;
  mouseTransition(*t, display::Transition::OverUpToOverDown);
  if (ref->timeline) mouseTransition(*ref->timeline, display::Transition::OverDownToOverUp);
}

void installSelection(Machine& m) {
  Value bc = m.getOf(m.global(), "AsBroadcaster");
  Object* selection = m.newObject();
  m.defineOwn(m.global(), "Selection", Value(selection), DontEnum);
  if (bc.isObject()) m.callMethod(bc, "initialize", {Value(selection)});
  method(m, selection, "getFocus", selectionGetFocus);
  method(m, selection, "setFocus", selectionSetFocus);
  m.listenerRoots.push_back(selection);
}

}  // namespace swf::avm1
