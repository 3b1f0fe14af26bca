// flash.events: Event and its subclasses, EventDispatcher, and the dispatch through the
// display tree (capture from the stage down, the target, then bubbling back up).
//
// A dispatch takes the path and each object's listeners as they are when it starts, so a
// listener added or removed meanwhile changes later dispatches only. An event already
// dispatched is cloned (through its clone(), which a subclass may override) before it is
// dispatched again.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

void DispatcherData::trace(Heap& heap) {
  // Marks each listener function and the stored target so the collector keeps them while the
  // dispatcher lives.
  for (const auto& l : listeners) heap.mark(l.fn);
  heap.mark(target);
}

void EventData::trace(Heap& heap) {
  heap.mark(target);
  heap.mark(currentTarget);
  for (const auto& v : extra) heap.mark(v);
}

EventData* eventOf(Vm& vm, const Value& v) {
  if (!v.isObject()) return nullptr;
  // An object already carrying EventData returns it; otherwise data is attached on first use, but
  // only when the host slot is empty and the class descends from vm.eventClass.
  if (auto* e = dynamic_cast<EventData*>(v.o->host.get())) return e;
  ClassObject* ev = vm.eventClass;
  if (v.o->host || !v.o->cls || !ev || !v.o->cls->isSubclassOf(ev)) return nullptr;
  auto data = std::make_unique<EventData>();
  EventData* raw = data.get();
  v.o->host = std::move(data);
  return raw;
}

DispatcherData* dispatcherOf(Vm& vm, const Value& v) {
  if (!v.isObject()) return nullptr;
  if (auto* d = dynamic_cast<DispatcherData*>(v.o->host.get())) return d;
  // Display objects use their DisplayData as their dispatcher, so their listeners live there.
  if (DisplayData* d = displayOf(vm, v)) return d;
  // Any other object whose host slot is empty gets a fresh DispatcherData on its first use; one
  // holding some other host gives null.
  if (v.o->host) return nullptr;
  v.o->host = std::make_unique<DispatcherData>();
  return static_cast<DispatcherData*>(v.o->host.get());
}

namespace {

EventData& ev(Vm& vm, const Value& self) {
  EventData* e = eventOf(vm, self);
  if (!e) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.events.Event.");
  return *e;
}

// The events' own fields after (type, bubbles, cancelable), per class.
struct Field {
  const char* name;
  // The kind picks a field's default in defaultFor and its conversion in convertField.
  enum Kind { Num, NumNaN, Int, Bool, Str, Obj } kind;  // NumNaN: a Number whose default is NaN
};
struct EventClass {
  const char* package;
  const char* name;
  const char* base;
  std::vector<Field> fields;
  std::vector<std::pair<const char*, const char*>> constants;
  // Used only when the constructor receives fewer than two arguments.
  bool bubblesByDefault = false;
};

const std::vector<EventClass>& eventClasses() {
  // Each entry's fields are the constructor arguments after type, bubbles and cancelable and index
  // EventData::extra in that order; inherited fields are listed again because lookup uses only the
  // nearest entry.
  static const std::vector<EventClass> table = {
      {"flash.events", "TextEvent", "Event", {{"text", Field::Str}}, {{"LINK", "link"}, {"TEXT_INPUT", "textInput"}}},
      {"flash.events",
       "ErrorEvent",
       "TextEvent",
       {{"text", Field::Str}, {"errorID", Field::Int}},
       {{"ERROR", "error"}}},
      {"flash.events",
       "IOErrorEvent",
       "ErrorEvent",
       {{"text", Field::Str}, {"errorID", Field::Int}},
       {{"IO_ERROR", "ioError"}, {"NETWORK_ERROR", "networkError"}}},
      {"flash.events",
       "SecurityErrorEvent",
       "ErrorEvent",
       {{"text", Field::Str}, {"errorID", Field::Int}},
       {{"SECURITY_ERROR", "securityError"}}},
      {"flash.events",
       "AsyncErrorEvent",
       "ErrorEvent",
       {{"text", Field::Str}, {"error", Field::Obj}},
       {{"ASYNC_ERROR", "asyncError"}}},
      {"flash.events",
       "UncaughtErrorEvent",
       "ErrorEvent",
       {{"error", Field::Obj}},
       {{"UNCAUGHT_ERROR", "uncaughtError"}}},
      {"flash.events", "TimerEvent", "Event", {}, {{"TIMER", "timer"}, {"TIMER_COMPLETE", "timerComplete"}}},
      {"flash.events",
       "ProgressEvent",
       "Event",
       {{"bytesLoaded", Field::Num}, {"bytesTotal", Field::Num}},
       {{"PROGRESS", "progress"}, {"SOCKET_DATA", "socketData"}}},
      {"flash.events",
       "HTTPStatusEvent",
       "Event",
       {{"status", Field::Int}, {"redirected", Field::Bool}, {"responseURL", Field::Obj}},
       {{"HTTP_STATUS", "httpStatus"}, {"HTTP_RESPONSE_STATUS", "httpResponseStatus"}}},
      {"flash.events", "NetStatusEvent", "Event", {{"info", Field::Obj}}, {{"NET_STATUS", "netStatus"}}},
      {"flash.events", "StatusEvent", "Event", {{"code", Field::Str}, {"level", Field::Str}}, {{"STATUS", "status"}}},
      {"flash.events",
       "FullScreenEvent",
       "ActivityEvent",
       {{"fullScreen", Field::Bool}},
       {{"FULL_SCREEN", "fullScreen"}}},
      {"flash.events", "ActivityEvent", "Event", {{"activating", Field::Bool}}, {{"ACTIVITY", "activity"}}},
      {"flash.events",
       "MouseEvent",
       "Event",
       {{"localX", Field::NumNaN},
        {"localY", Field::NumNaN},
        {"relatedObject", Field::Obj},
        {"ctrlKey", Field::Bool},
        {"altKey", Field::Bool},
        {"shiftKey", Field::Bool},
        {"buttonDown", Field::Bool},
        {"delta", Field::Int}},
       {{"CLICK", "click"},
        {"DOUBLE_CLICK", "doubleClick"},
        {"MOUSE_DOWN", "mouseDown"},
        {"MOUSE_MOVE", "mouseMove"},
        {"MOUSE_OUT", "mouseOut"},
        {"MOUSE_OVER", "mouseOver"},
        {"MOUSE_UP", "mouseUp"},
        {"MOUSE_WHEEL", "mouseWheel"},
        {"ROLL_OUT", "rollOut"},
        {"ROLL_OVER", "rollOver"},
        {"RIGHT_CLICK", "rightClick"},
        {"RIGHT_MOUSE_DOWN", "rightMouseDown"},
        {"RIGHT_MOUSE_UP", "rightMouseUp"},
        {"MIDDLE_CLICK", "middleClick"},
        {"MIDDLE_MOUSE_DOWN", "middleMouseDown"},
        {"MIDDLE_MOUSE_UP", "middleMouseUp"},
        {"RELEASE_OUTSIDE", "releaseOutside"},
        {"CONTEXT_MENU", "contextMenu"}},
       true},
      {"flash.events",
       "KeyboardEvent",
       "Event",
       {{"charCode", Field::Int},
        {"keyCode", Field::Int},
        {"keyLocation", Field::Int},
        {"ctrlKey", Field::Bool},
        {"altKey", Field::Bool},
        {"shiftKey", Field::Bool}},
       {{"KEY_DOWN", "keyDown"}, {"KEY_UP", "keyUp"}},
       true},
      {"flash.events",
       "FocusEvent",
       "Event",
       {{"relatedObject", Field::Obj}, {"shiftKey", Field::Bool}, {"keyCode", Field::Int}},
       {{"FOCUS_IN", "focusIn"},
        {"FOCUS_OUT", "focusOut"},
        {"KEY_FOCUS_CHANGE", "keyFocusChange"},
        {"MOUSE_FOCUS_CHANGE", "mouseFocusChange"}},
       true},
      {"flash.events",
       "ContextMenuEvent",
       "Event",
       {{"mouseTarget", Field::Obj}, {"contextMenuOwner", Field::Obj}},
       {{"MENU_ITEM_SELECT", "menuItemSelect"}, {"MENU_SELECT", "menuSelect"}}},
      {"flash.events",
       "DataEvent",
       "TextEvent",
       {{"data", Field::Str}},
       {{"DATA", "data"}, {"UPLOAD_COMPLETE_DATA", "uploadCompleteData"}}},
      {"flash.events",
       "SampleDataEvent",
       "Event",
       {{"position", Field::Num}, {"data", Field::Obj}},
       {{"SAMPLE_DATA", "sampleData"}}},
  };
  return table;
}

const EventClass* eventClassOf(Vm& vm, ClassObject* c) {
  // Walks the base chain, so a script subclass of MouseEvent gets MouseEvent's entry, fields and
  // bubbling default.
  for (; c; c = c->base)
    for (const auto& ec : eventClasses())
      if (c->name == ec.name && c->package == ec.package) return &ec;
  (void)vm;
  return nullptr;
}

Value defaultFor(Field::Kind k) {
  switch (k) {
    case Field::Num:
    case Field::Int:
      // Num and Int both default to integer 0; only NumNaN starts as NaN.
      return Value::integer(0);
    case Field::NumNaN:
      return Value::number(std::nan(""));
    case Field::Bool:
      return Value::boolean(false);
    case Field::Str:
      return Value::string("");
    case Field::Obj:
      return Value::null();
  }
  return Value();
}

Value convertField(Vm& vm, Field::Kind k, const Value& v) {
  switch (k) {
    case Field::Num:
    case Field::NumNaN:
      return Value::number(vm.toNumber(v));
    case Field::Int:
      return Value::integer(vm.toInt(v));
    case Field::Bool:
      return Value::boolean(vm.toBoolean(v));
    case Field::Str:
      // A null or undefined string field stays null rather than becoming the text null.
      return v.isNullish() ? Value::null() : Value::string(vm.toString(v));
    case Field::Obj:
      // Undefined becomes null; any other value is kept as given, with no type check.
      return v.isUndefined() ? Value::null() : v;
  }
  return v;
}

Value eventInit(Vm& vm, const Value& self, const Value* args, int argc) {
  EventData& e = ev(vm, self);
  e.type = vm.toString(arg(args, argc, 0));
  const EventClass* ec = eventClassOf(vm, self.o->cls);
  // An explicit second argument wins even when false; the class default applies only when it is
  // omitted.
  e.bubbles = argc > 1 ? vm.toBoolean(args[1]) : (ec && ec->bubblesByDefault);
  e.cancelable = vm.toBoolean(arg(args, argc, 2));
  if (ec) {
    // extra is rebuilt on every init, so a second constructor run starts from fresh defaults.
    e.extra.clear();
    for (size_t i = 0; i < ec->fields.size(); ++i) {
      int at = int(i) + 3;
      // E.g. new MouseEvent("click") gives extra = [NaN, NaN, null, false, false, false, false,
      // 0].
      e.extra.push_back(at < argc ? convertField(vm, ec->fields[i].kind, args[at]) : defaultFor(ec->fields[i].kind));
    }
  }
  return Value();
}

Value getType(Vm& vm, const Value& self, const Value*, int) { return Value::string(ev(vm, self).type); }
Value getBubbles(Vm& vm, const Value& self, const Value*, int) { return Value::boolean(ev(vm, self).bubbles); }
Value getCancelable(Vm& vm, const Value& self, const Value*, int) { return Value::boolean(ev(vm, self).cancelable); }
Value getPhase(Vm& vm, const Value& self, const Value*, int) { return Value::integer(ev(vm, self).phase); }
Value getTarget(Vm& vm, const Value& self, const Value*, int) {
  const Value& t = ev(vm, self).target;
  // Before any dispatch the target is undefined, which scripts read as null.
  return t.isUndefined() ? Value::null() : t;
}
Value getCurrentTarget(Vm& vm, const Value& self, const Value*, int) {
  const Value& t = ev(vm, self).currentTarget;
  return t.isUndefined() ? Value::null() : t;
}
Value stopPropagation(Vm& vm, const Value& self, const Value*, int) {
  ev(vm, self).stopped = true;
  return Value();
}
Value stopImmediatePropagation(Vm& vm, const Value& self, const Value*, int) {
  EventData& e = ev(vm, self);
  // stoppedNow ends the loop over the current object's listeners; stopped ends the walk along the
  // path.
  e.stopped = e.stoppedNow = true;
  return Value();
}
Value preventDefault(Vm& vm, const Value& self, const Value*, int) {
  EventData& e = ev(vm, self);
  // On a non-cancelable event preventDefault has no effect.
  if (e.cancelable) e.prevented = true;
  return Value();
}
Value isDefaultPrevented(Vm& vm, const Value& self, const Value*, int) {
  return Value::boolean(ev(vm, self).prevented);
}

template <int I>
Value fieldGet(Vm& vm, const Value& self, const Value*, int) {
  EventData& e = ev(vm, self);
  return I < int(e.extra.size()) ? e.extra[I] : Value();
}
template <int I>
Value fieldSet(Vm& vm, const Value& self, const Value* args, int argc) {
  EventData& e = ev(vm, self);
  const EventClass* ec = eventClassOf(vm, self.o->cls);
  // The new value is converted by the field's kind; the set is ignored when the class has no table
  // entry.
  if (ec && I < int(e.extra.size())) e.extra[I] = convertField(vm, ec->fields[I].kind, arg(args, argc, 0));
  return Value();
}
// Accessors are bound by position, which is why installEventClasses gives accessors to at most
// eight fields per class.
constexpr NativeFn kGetters[] = {fieldGet<0>, fieldGet<1>, fieldGet<2>, fieldGet<3>,
                                 fieldGet<4>, fieldGet<5>, fieldGet<6>, fieldGet<7>};
constexpr NativeFn kSetters[] = {fieldSet<0>, fieldSet<1>, fieldSet<2>, fieldSet<3>,
                                 fieldSet<4>, fieldSet<5>, fieldSet<6>, fieldSet<7>};

std::string formatValue(Vm& vm, const Value& v) {
  // Strings are quoted; other values use their toString.
  if (v.isString()) return "\"" + *v.s + "\"";
  return vm.toString(v);
}

// The first argument is the class name and each further one names a property read from the event;
// e.g. ("MyEvent", "type") gives [MyEvent type="x"].
Value formatToString(Vm& vm, const Value& self, const Value* args, int argc) {
  std::string out = "[" + vm.toString(arg(args, argc, 0));
  for (int i = 1; i < argc; ++i) {
    std::string key = args[i].isNullish() ? "null" : vm.toString(args[i]);
    out += " " + key + "=" + formatValue(vm, vm.getProperty(self, vm.nameFromValue(args[i], nullptr)));
  }
  return Value::string(out + "]");
}

// A mouse event's local position seen from the stage, through its target's transform:
// NaN for an unset position, 0 for an event that has no display object for its target.
void stagePosition(Vm& vm, EventData& e, double& x, double& y) {
  // Both indices need a size above 1; with fewer fields the position is undefined, which converts
  // to NaN.
  x = vm.toNumber(e.extra.size() > 1 ? e.extra[0] : Value());
  y = vm.toNumber(e.extra.size() > 1 ? e.extra[1] : Value());
  if (std::isnan(x) || std::isnan(y)) {
    x = y = std::nan("");
    return;
  }
  if (!displayOf(vm, e.target)) {
    x = y = 0;
    return;
  }
  Value a[2] = {Value::number(x), Value::number(y)};
  // Goes through the script-visible localToGlobal, so the target's own override of it is what
  // runs.
  Value p = vm.callPublic(e.target, "localToGlobal", {vm.constructInstance(vm.findClass("flash.geom.Point"), a, 2)});
  x = vm.toNumber(vm.getPublic(p, "x"));
  y = vm.toNumber(vm.getPublic(p, "y"));
}

template <bool Y>
Value stageCoordinate(Vm& vm, const Value& self, const Value*, int) {
  double x, y;
  stagePosition(vm, ev(vm, self), x, y);
  return Value::number(Y ? y : x);
}

std::string eventText(Vm& vm, const Value& self, const std::string& cls, const EventClass* ec) {
  EventData& e = ev(vm, self);
  std::string out = "[" + cls + " type=\"" + e.type + "\" bubbles=" + (e.bubbles ? "true" : "false") +
                    " cancelable=" + (e.cancelable ? "true" : "false") + " eventPhase=" + std::to_string(e.phase);
  if (ec)
    for (size_t i = 0; i < ec->fields.size() && i < e.extra.size(); ++i) {
      if (std::string(ec->fields[i].name) == "errorID") continue;  // the player leaves it out
      out += std::string(" ") + ec->fields[i].name + "=" + formatValue(vm, e.extra[i]);
      // stageX and stageY are inserted right after localY.
      if (std::string(ec->fields[i].name) == "localY") {
        double x, y;
        stagePosition(vm, e, x, y);
        out += " stageX=" + vm.toString(Value::number(x)) + " stageY=" + vm.toString(Value::number(y));
      }
    }
  return out + "]";
}

Value eventToString(Vm& vm, const Value& self, const Value*, int) {
  // The base Event's text never lists extra fields.
  return Value::string(eventText(vm, self, "Event", nullptr));
}

Value subToString(Vm& vm, const Value& self, const Value*, int) {
  const EventClass* ec = eventClassOf(vm, self.isObject() ? self.o->cls : nullptr);
  // The name comes from the nearest table entry, so a script subclass prints under that entry's
  // class name.
  return Value::string(eventText(vm, self, ec ? ec->name : "Event", ec));
}

Value eventClone(Vm& vm, const Value& self, const Value*, int) {
  EventData& e = ev(vm, self);
  const EventClass* ec = eventClassOf(vm, self.o->cls);
  std::vector<Value> a = {Value::string(e.type), Value::boolean(e.bubbles), Value::boolean(e.cancelable)};
  for (const auto& x : e.extra) a.push_back(x);
  // The clone is built from the table entry's class, not the instance's own class, with Event when
  // there is no entry.
  ClassObject* cls = vm.findClass(ec ? std::string(ec->package) + "." + ec->name : "flash.events.Event");
  return vm.constructInstance(cls, a.data(), int(a.size()));
}

// ---- EventDispatcher ----

DispatcherData& disp(Vm& vm, const Value& self) {
  DispatcherData* d = dispatcherOf(vm, self);
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.events.EventDispatcher.");
  return *d;
}

Value dispatcherInit(Vm& vm, const Value& self, const Value* args, int argc) {
  DispatcherData& d = disp(vm, self);
  Value t = arg(args, argc, 0);
  // A non-object argument is ignored; a stored target becomes the event's target in dispatchEvent.
  if (t.isObject()) d.target = t;
  return Value();
}

bool sameFunction(const Value& a, const Value& b) {
  if (!a.isObject() || !b.isObject()) return false;
  // Same object, or two bound closures of the same method on the same receiver.
  if (a.o == b.o) return true;
  if (a.o->kind != ObjKind::Function || b.o->kind != ObjKind::Function) return false;
  auto* fa = static_cast<FunctionObject*>(a.o);
  auto* fb = static_cast<FunctionObject*>(b.o);
  // Method closures of one method on one receiver are the same listener.
  return fa->bound && fb->bound && fa->method == fb->method && fa->boundThis.isObject() && fb->boundThis.isObject() &&
         fa->boundThis.o == fb->boundThis.o;
}

Value addEventListener(Vm& vm, const Value& self, const Value* args, int argc) {
  DispatcherData& d = disp(vm, self);
  Value fn = arg(args, argc, 1);
  if (!fn.isObject() || fn.o->kind != ObjKind::Function)
    vm.throwError("TypeError", 2007, "Parameter listener must be non-null.");
  // A listener holds type, function, useCapture and priority, with priority converted by toInt.
  Listener l{vm.toString(arg(args, argc, 0)), fn, vm.toBoolean(arg(args, argc, 2)), vm.toInt(arg(args, argc, 3))};
  // A repeat of the same type, phase and function is ignored, and the first registration's
  // priority stays.
  for (const auto& x : d.listeners)
    if (x.type == l.type && x.capture == l.capture && sameFunction(x.fn, fn)) return Value();
  // Higher priorities first; equal priorities in the order added.
  auto at =
      std::find_if(d.listeners.begin(), d.listeners.end(), [&](const Listener& x) { return x.priority < l.priority; });
  d.listeners.insert(at, l);
  // Broadcast types also register the object with the runtime.
  if (isBroadcastEvent(l.type))
    if (FlashRuntime* rt = runtimeOf(vm)) rt->listenBroadcast(self.o);
  return Value();
}

Value removeEventListener(Vm& vm, const Value& self, const Value* args, int argc) {
  DispatcherData& d = disp(vm, self);
  std::string type = vm.toString(arg(args, argc, 0));
  bool capture = vm.toBoolean(arg(args, argc, 2));
  Value fn = arg(args, argc, 1);
  // Removes only the first match, and the capture flag must match the one used when adding.
  for (auto it = d.listeners.begin(); it != d.listeners.end(); ++it)
    if (it->type == type && it->capture == capture && sameFunction(it->fn, fn)) {
      d.listeners.erase(it);
      break;
    }
  return Value();
}

bool hasListener(Vm& vm, const Value& obj, const std::string& type) {
  DispatcherData* d = dispatcherOf(vm, obj);
  if (!d) return false;
  // Counts a listener of either phase.
  for (const auto& l : d->listeners)
    if (l.type == type) return true;
  return false;
}

Value hasEventListener(Vm& vm, const Value& self, const Value* args, int argc) {
  return Value::boolean(hasListener(vm, self, vm.toString(arg(args, argc, 0))));
}

Value willTrigger(Vm& vm, const Value& self, const Value* args, int argc) {
  std::string type = vm.toString(arg(args, argc, 0));
  // Follows display parents, so a listener on any ancestor makes this true.
  for (Value o = self; o.isObject();) {
    if (hasListener(vm, o, type)) return Value::boolean(true);
    DisplayData* dd = displayOf(vm, o);
    if (!dd || !dd->parent) break;
    o = Value::object(dd->parent);
  }
  return Value::boolean(false);
}

Value dispatchEventMethod(Vm& vm, const Value& self, const Value* args, int argc) {
  Value e = arg(args, argc, 0);
  if (!eventOf(vm, e)) {
    // A null argument and a non-event argument raise different errors.
    if (e.isNull()) vm.throwError("TypeError", 2007, "Parameter event must be non-null.");
    vm.throwError("TypeError", 1034,
                  "Type Coercion failed: cannot convert " + vm.describeForError(e) + " to flash.events.Event.");
  }
  return Value::boolean(dispatchEvent(vm, self, e));
}

// Runs one object's listeners for a phase; false when propagation stopped at once.
void runListeners(Vm& vm, const Value& obj, const Value& event, EventData& e, int phase) {
  DispatcherData* d = dispatcherOf(vm, obj);
  if (!d || d->listeners.empty()) return;
  // The snapshot keeps listeners added during this round from running in it.
  std::vector<Listener> now = d->listeners;
  e.phase = phase;
  e.currentTarget = obj;
  for (const auto& l : now) {
    if (l.type != e.type) continue;
    // The capture phase (1) runs only capture listeners; phases 2 and 3 run only the others.
    if (phase == 1 && !l.capture) continue;
    if (phase != 1 && l.capture) continue;
    // A listener removed by an earlier one in this round is skipped.
    bool still = false;
    for (const auto& x : d->listeners)
      if (x.type == l.type && x.capture == l.capture && x.fn.o == l.fn.o) still = true;
    if (!still) continue;
    // Set only when a listener actually runs, so an event that met no listener can be dispatched
    // again without a clone.
    e.dispatched = true;
    // Each listener is called with a null this and the event as its only argument.
    vm.call(l.fn, Value::null(), &event, 1);
    if (e.stoppedNow) return;
  }
}

void installEventClasses(Vm& vm, ClassObject* event) {
  for (const auto& ec : eventClasses()) {
    ClassObject* base = vm.findClass(std::string("flash.events.") + ec.base);
    if (!base) base = event;
    ClassObject* c = vm.defineClass(ec.package, ec.name, base, nullptr, ObjKind::Plain, true);
    c->nativeInit = eventInit;
    for (size_t i = 0; i < ec.fields.size() && i < 8; ++i) {
      vm.getter(c, ec.fields[i].name, kGetters[i]);
      vm.setter(c, ec.fields[i].name, kSetters[i]);
    }
    if (std::string(ec.name) == "MouseEvent") {
      vm.getter(c, "stageX", stageCoordinate<false>);
      vm.getter(c, "stageY", stageCoordinate<true>);
    }
    vm.method(c, "toString", subToString, 0);
    vm.method(c, "clone", eventClone, 0);
    for (const auto& [k, v] : ec.constants) vm.constant(c, k, Value::string(v));
  }
}

}  // namespace

Value newEvent(Vm& vm, const std::string& cls, const std::string& type, bool bubbles, bool cancelable) {
  ClassObject* c = vm.findClass(cls);
  Value a[3] = {Value::string(type), Value::boolean(bubbles), Value::boolean(cancelable)};
  return vm.constructInstance(c, a, 3);
}

bool dispatchEvent(Vm& vm, const Value& target, const Value& eventIn) {
  Value event = eventIn;
  EventData* e = eventOf(vm, event);
  // A value without event data returns true and nothing is dispatched.
  if (!e) return true;
  // An event some listener has already received is cloned; one that met no listener is not.
  if (e->dispatched) {
    // Goes through the script-visible clone, so a subclass override runs; listeners then see the
    // copy, not the argument.
    event = vm.callPublic(event, "clone", {});
    if (event.isNullish()) vm.throwError("TypeError", 2007, "Parameter event must be non-null.");
    e = eventOf(vm, event);
    if (!e) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.events.Event.");
  }
  DispatcherData* d = dispatcherOf(vm, target);
  // A dispatcher constructed with a target reports that object as the event's target.
  e->target = d && d->target.isObject() ? d->target : target;
  e->stopped = e->stoppedNow = false;
  std::vector<Object*> path;  // ancestors, nearest first
  if (DisplayData* dd = displayOf(vm, target))
    for (Object* p = dd->parent; p && path.size() < 4096;) {
      path.push_back(p);
      DisplayData* pd = displayOf(vm, Value::object(p));
      p = pd ? pd->parent : nullptr;
    }
  // Capture runs from the outermost ancestor down, the reverse of path.
  for (size_t i = path.size(); i-- > 0 && !e->stopped;) runListeners(vm, Value::object(path[i]), event, *e, 1);
  if (!e->stopped) runListeners(vm, target, event, *e, 2);
  // stopped is checked between objects, so stopPropagation lets the current object's other
  // listeners finish.
  if (e->bubbles)
    for (size_t i = 0; i < path.size() && !e->stopped; ++i) runListeners(vm, Value::object(path[i]), event, *e, 3);
  // After dispatch the event reads as at-target with a null currentTarget.
  e->phase = 2;
  e->currentTarget = Value::null();
  // False only when a listener called preventDefault on a cancelable event.
  return !e->prevented;
}

void dispatchSafely(Vm& vm, Object* target, const std::string& type, bool bubbles) {
  vm.guard([&] {
    // No event is built when the target has no listener of this type and the event does not
    // bubble.
    if (!hasListener(vm, Value::object(target), type) && !bubbles) return;
    Value e = newEvent(vm, "flash.events.Event", type, bubbles);
    dispatchEvent(vm, Value::object(target), e);
  });
}

void installFlashEvents(Vm& vm) {
  ClassObject* dispatcher =
      vm.defineClass("flash.events", "EventDispatcher", vm.objectClass, nullptr, ObjKind::Plain, true);
  dispatcher->nativeInit = dispatcherInit;
  vm.method(dispatcher, "addEventListener", addEventListener, 2);
  vm.method(dispatcher, "removeEventListener", removeEventListener, 2);
  vm.method(dispatcher, "dispatchEvent", dispatchEventMethod, 1);
  vm.method(dispatcher, "hasEventListener", hasEventListener, 1);
  vm.method(dispatcher, "willTrigger", willTrigger, 1);
  // IEventDispatcher is registered as an interface with no members.
  vm.defineClass("flash.events", "IEventDispatcher", nullptr, nullptr, ObjKind::Plain, true)->isInterface = true;

  ClassObject* event = vm.defineClass("flash.events", "Event", vm.objectClass, nullptr, ObjKind::Plain, true);
  event->nativeInit = eventInit;
  // eventOf attaches event data only to subclasses of vm.eventClass, so this is set before
  // installEventClasses defines them.
  vm.eventClass = event;
  vm.getter(event, "type", getType);
  vm.getter(event, "bubbles", getBubbles);
  vm.getter(event, "cancelable", getCancelable);
  vm.getter(event, "eventPhase", getPhase);
  vm.getter(event, "target", getTarget);
  vm.getter(event, "currentTarget", getCurrentTarget);
  vm.method(event, "stopPropagation", stopPropagation, 0);
  vm.method(event, "stopImmediatePropagation", stopImmediatePropagation, 0);
  vm.method(event, "preventDefault", preventDefault, 0);
  vm.method(event, "isDefaultPrevented", isDefaultPrevented, 0);
  vm.method(event, "formatToString", formatToString, 1);
  vm.method(event, "clone", eventClone, 0);
  vm.method(event, "toString", eventToString, 0);
  static const char* const kTypes[][2] = {
      {"ACTIVATE", "activate"},
      {"ADDED", "added"},
      {"ADDED_TO_STAGE", "addedToStage"},
      {"CANCEL", "cancel"},
      {"CHANGE", "change"},
      {"CLEAR", "clear"},
      {"CLOSE", "close"},
      {"COMPLETE", "complete"},
      {"CONNECT", "connect"},
      {"COPY", "copy"},
      {"CUT", "cut"},
      {"DEACTIVATE", "deactivate"},
      {"ENTER_FRAME", "enterFrame"},
      {"EXIT_FRAME", "exitFrame"},
      {"FRAME_CONSTRUCTED", "frameConstructed"},
      {"FULLSCREEN", "fullScreen"},
      {"ID3", "id3"},
      {"INIT", "init"},
      {"MOUSE_LEAVE", "mouseLeave"},
      {"OPEN", "open"},
      {"PASTE", "paste"},
      {"REMOVED", "removed"},
      {"REMOVED_FROM_STAGE", "removedFromStage"},
      {"RENDER", "render"},
      {"RESIZE", "resize"},
      {"SCROLL", "scroll"},
      {"SELECT", "select"},
      {"SELECT_ALL", "selectAll"},
      {"SOUND_COMPLETE", "soundComplete"},
      {"TAB_CHILDREN_CHANGE", "tabChildrenChange"},
      {"TAB_ENABLED_CHANGE", "tabEnabledChange"},
      {"TAB_INDEX_CHANGE", "tabIndexChange"},
      {"UNLOAD", "unload"},
      {"FRAME_LABEL", "frameLabel"},
      {"TEXT_INTERACTION_MODE_CHANGE", "textInteractionModeChange"},
      {"CONTEXT3D_CREATE", "context3DCreate"},
  };
  for (const auto& t : kTypes) vm.constant(event, t[0], Value::string(t[1]));
  installEventClasses(vm, event);
  vm.defineClass("flash.events", "EventPhase", vm.objectClass, nullptr, ObjKind::Plain, true);
  ClassObject* phase = vm.findClass("flash.events.EventPhase");
  // These numbers are the phase values runListeners and dispatchEvent use.
  vm.constant(phase, "CAPTURING_PHASE", Value::integer(1));
  vm.constant(phase, "AT_TARGET", Value::integer(2));
  vm.constant(phase, "BUBBLING_PHASE", Value::integer(3));
}

}  // namespace swf::avm2
