// The focus, as scripts see it: Selection (getFocus, setFocus and its listeners), the
// onSetFocus/onKillFocus events, the tab order's properties (tabEnabled, tabIndex,
// tabChildren), and what keys do to the focused object: it hears onKeyDown/onKeyUp first,
// Tab moves the focus along the order (display/focus_order.h), Enter and Space press a
// focused button or clip, and a focused text field takes its keys.
#include "swf/avm1/builtins.h"
#include "swf/display/focus_order.h"

namespace swf::avm1 {
namespace {

Object* scriptObjectOf(const display::ObjectRef& r) {
  Timeline* t = r.timeline();
  return t ? static_cast<Object*>(t->ref->scriptObject) : nullptr;
}

Value selectionGetFocus(Machine& m, Object*, const Value&, Args&) {
  if (!m.focus.alive()) return Value::null();
  if (Timeline* t = m.focus.timeline()) return Value(m.targetPath(t, false));
  return Value::null();
}

Value selectionSetFocus(Machine& m, Object*, const Value&, Args& a) {
  Value v = arg(a, 0);
  display::ObjectRef to;
  if (v.isString()) {
    if (Timeline* t = m.resolveTarget(v.s, m.rootTimeline())) to = display::ObjectRef::of(*t);
  } else if (Timeline* t = m.timelineOf(v)) {
    to = display::ObjectRef::of(*t);
  }
  // The root never takes the focus, and before version 7 no clip does from a script.
  if ((to.empty() && !v.isNullish()) || to.timeline() == m.rootTimeline()) return Value(false);
  DisplayObject* o = to.get();
  if (m.version() < 7 && o && o->kind == CharacterKind::Sprite) return Value(false);
  m.setFocus(to, false);
  return Value(true);
}

}  // namespace

Value Machine::focusValue(const display::ObjectRef& r) {
  if (!r.alive()) return Value::null();
  if (Timeline* t = r.timeline()) return Value(clipObject(t));
  return Value::null();
}

bool Machine::showsFocusHighlight() {
  if (!focusHighlight || !focus.alive()) return false;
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
  Value oldV = focusValue(old), newV = focusValue(to);
  if (Object* o = scriptObjectOf(old)) callMethod(Value(o), "onKillFocus", {newV});
  if (Object* o = scriptObjectOf(to)) callMethod(Value(o), "onSetFocus", {oldV});
  Value selection = getOf(global_, "Selection");
  if (selection.isObject()) callMethod(selection, "broadcastMessage", {Value("onSetFocus"), oldV, newV});
}

display::TabProperties Machine::tabProperties(const display::ObjectRef& r) {
  display::TabProperties p;
  Object* o = scriptObjectOf(r);
  if (!o) return p;
  Value e = lookup(o, "tabEnabled");
  if (!e.isUndefined()) p.tabEnabled = toBoolean(e);
  Value i = lookup(o, "tabIndex");
  if (i.isNumber()) p.tabIndex = i.n;
  Value c = lookup(o, "tabChildren");
  if (!c.isUndefined()) p.tabChildren = toBoolean(c);
  return p;
}

void Machine::tabFocus(bool backwards) {
  if (!ctx_.library || !root_) return;
  std::vector<display::ObjectRef> order = display::tabOrder(*root_, *ctx_.library, *this, *this);
  display::ObjectRef next = display::nextInOrder(order, focus, backwards);
  if (next.empty()) return;
  if (router) {
    // A button or a clip acting as one that Tab reaches is rolled over.
    Timeline* t = next.timeline();
    bool hover = t && ((t->self && t->self->kind == CharacterKind::Button) || handlesMouse(*t));
    router->hoverByKeyboard(hover ? next : display::ObjectRef{});
  }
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

void Machine::focusKey(bool down, int keyCode, uint32_t charCode) {
  if (!focus.alive()) return;
  if (Object* o = scriptObjectOf(focus)) {
    callMethod(Value(o), down ? "onKeyDown" : "onKeyUp", {});
    runQueue();
    return;
  }
  if (down)
    if (DisplayObject* field = focus.get(); field && field->kind == CharacterKind::EditText)
      editText(*field, keyCode, charCode);
}

void Machine::pressFocused() {
  Timeline* t = focus.timeline();
  if (!t) return;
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
