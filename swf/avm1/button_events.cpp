// Buttons and clips acting as buttons, as scripts see them: which clips take the mouse,
// their enabled, trackAsMenu, useHandCursor and hitArea properties, and the actions and
// event methods that the mouse's transitions (display/input_router.h) run.
//
// A button runs its actions whose conditions include the transition, in the scope of the
// timeline that holds it, then its script object's method; a clip runs its on() actions
// for the event, then its method. Button actions wait for no queue: they run as the event
// happens, before the frame actions they may bring.
#include "swf/avm1/machine.h"

namespace swf::avm1 {
namespace {

using display::Transition;

struct EventNames {
  const char* method;
  uint32_t clipEvent;
};

EventNames eventOf(Transition t) {
  switch (t) {
    case Transition::IdleToOverUp:
      return {"onRollOver", ClipAction::RollOver};
    case Transition::OverUpToIdle:
      return {"onRollOut", ClipAction::RollOut};
    case Transition::OverUpToOverDown:
      return {"onPress", ClipAction::Press};
    case Transition::OverDownToOverUp:
      return {"onRelease", ClipAction::Release};
    case Transition::OverDownToOutDown:
    case Transition::OverDownToIdle:
      return {"onDragOut", ClipAction::DragOut};
    case Transition::OutDownToOverDown:
    case Transition::IdleToOverDown:
      return {"onDragOver", ClipAction::DragOver};
    case Transition::OutDownToIdle:
      return {"onReleaseOutside", ClipAction::ReleaseOutside};
  }
  return {"", 0};
}

constexpr uint32_t kButtonClipEvents = ClipAction::Press | ClipAction::Release | ClipAction::ReleaseOutside |
                                       ClipAction::RollOver | ClipAction::RollOut | ClipAction::DragOver |
                                       ClipAction::DragOut;
const char* const kButtonMethods[] = {"onPress",   "onRelease",  "onReleaseOutside", "onRollOver",
                                      "onRollOut", "onDragOver", "onDragOut"};

bool isButton(const Timeline& t) { return t.self && t.self->kind == CharacterKind::Button; }

Object* scriptObjectOf(Timeline& t) { return static_cast<Object*>(t.ref->scriptObject); }

}  // namespace

Value Machine::lookup(Object* o, const std::string& name) {
  Object* self = o;
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto) {
    Property* p = findOwn(o, name);
    if (!p || hiddenFor(p->flags, version_)) continue;
    if (p->getter) return call(Value(p->getter), Value(self), {}, o);
    return p->value;
  }
  return Value();
}

bool Machine::handlesMouse(Timeline& clip) {
  if (isButton(clip)) return false;
  if (clip.self && clip.self->place.clipActions)
    for (const auto& ca : *clip.self->place.clipActions)
      if (ca.events & kButtonClipEvents) return true;
  Object* o = scriptObjectOf(clip);
  if (!o) return false;
  for (const char* name : kButtonMethods) {
    Value v = lookup(o, name);
    if (v.isObject() && v.o->isFunction()) return true;
  }
  return false;
}

bool Machine::inputEnabled(Timeline& obj) {
  Object* o = scriptObjectOf(obj);
  if (!o) return true;
  Value v = lookup(o, "enabled");
  return v.isUndefined() || toBoolean(v);
}

bool Machine::trackAsMenu(Timeline& obj) {
  Object* o = scriptObjectOf(obj);
  if (o) {
    Value v = lookup(o, "trackAsMenu");
    if (!v.isUndefined()) return toBoolean(v);
  }
  if (!isButton(obj)) return false;
  const ButtonDef* def = ctx_.library ? ctx_.library->button(obj.self->place.characterId) : nullptr;
  return def && def->trackAsMenu;
}

bool Machine::useHandCursor(Timeline& obj) {
  Object* o = scriptObjectOf(obj);
  if (!o) return true;
  Value v = lookup(o, "useHandCursor");
  return v.isUndefined() || toBoolean(v);
}

Timeline* Machine::hitArea(Timeline& clip) {
  Object* o = scriptObjectOf(clip);
  if (!o) return nullptr;
  Timeline* t = timelineOf(lookup(o, "hitArea"));
  return t != &clip ? t : nullptr;
}

void Machine::mouseTransition(Timeline& obj, Transition t) {
  aborted_ = false;
  std::shared_ptr<TimelineRef> ref = obj.ref;
  EventNames names = eventOf(t);
  if (isButton(obj)) {
    const ButtonDef* def = ctx_.library ? ctx_.library->button(obj.self->place.characterId) : nullptr;
    Timeline* scope = obj.parent ? obj.parent : &obj;
    if (def)
      for (const ButtonAction& a : def->actions)
        if ((a.conditions & (1u << unsigned(t))) && ref->timeline)
          runActions(a.actions.data(), a.actions.size(), scope);
  } else if (obj.self && obj.self->place.clipActions) {
    for (const auto& ca : *obj.self->place.clipActions)
      if ((ca.events & names.clipEvent) && ref->timeline) runActions(ca.actions.data(), ca.actions.size(), &obj);
  }
  if (ref->timeline)
    if (Object* o = scriptObjectOf(obj)) {
      Value fn = getOf(o, names.method);
      if (fn.isObject() && fn.o->isFunction()) call(fn, Value(o), {});
    }
  runQueue();
}

// A press on a text field gives it the focus (the router picks only selectable fields); a
// press anywhere else takes the focus from a text field that had it.
void Machine::mousePressed(const display::ObjectRef& target) {
  DisplayObject* o = target.timeline() ? nullptr : target.get();
  bool onField = o && o->kind == CharacterKind::EditText && o->field;
  if (!onField) {
    DisplayObject* had = focus.alive() && !focus.timeline() ? focus.get() : nullptr;
    if (had && had->kind == CharacterKind::EditText) {
      setFocus({}, false);
      focusHighlight = false;
      runQueue();
    }
    return;
  }
  if (!o->field->selectable) return followLinkAtMouse(*o);
  setFocus(target, false);
  focusHighlight = false;  // the mouse shows no focus rectangle
  runQueue();
  if (DisplayObject* field = target.get(); field && field->field) {
    placeCaretAtMouse(*field, false);
    selectingField = target;
    followLinkAtMouse(*field);
  }
}

namespace {

void collectButtons(Timeline* t, std::vector<std::shared_ptr<TimelineRef>>& out, int depth = 0) {
  if (!t || depth > kMaxSpriteNesting) return;
  for (auto it = t->objects().rbegin(); it != t->objects().rend(); ++it) {
    if (!it->second.timeline || !it->second.place.visible) continue;
    if (it->second.kind == CharacterKind::Button) out.push_back(it->second.timeline->ref);
    collectButtons(it->second.timeline.get(), out, depth + 1);
  }
}

}  // namespace

bool Machine::buttonKeyPress(int keyCode, uint32_t charCode, bool run) {
  int code = display::buttonKeyCode(keyCode, charCode);
  if (!code || !ctx_.library) return false;
  std::vector<std::shared_ptr<TimelineRef>> buttons;
  collectButtons(root_, buttons);
  for (auto& r : buttons) {
    Timeline* b = r->timeline;
    if (!b || !b->self || !inputEnabled(*b)) continue;
    const ButtonDef* def = ctx_.library->button(b->self->place.characterId);
    if (!def) continue;
    for (const ButtonAction& a : def->actions)
      if (a.keyCode == code && r->timeline) {
        if (!run) return true;
        runActions(a.actions.data(), a.actions.size(), b->parent ? b->parent : b);
        runQueue();
        return true;  // the first button that waits for the key takes it
      }
  }
  return false;
}

}  // namespace swf::avm1
