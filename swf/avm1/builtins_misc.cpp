// AsBroadcaster and the stage-side singletons scripts expect to find (Key, Mouse, Stage,
// System), with the parts that have no device behind them answering as an idle player.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }
Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }

Value listenersOf(Machine& m, const Value& t) { return m.get(t, "_listeners"); }

// Listeners match as the player's list compares them: the same object, an equal primitive
// of the same type (an object listener by its primitive value), and undefined and null
// as one.
bool sameListener(Machine& m, const Value& e, const Value& x) {
  if (e.isNullish() || x.isNullish()) return e.isNullish() && x.isNullish();
  if (e.isObject() && !x.isObject()) {
    Value p = m.toPrimitive(e);
    return !p.isObject() && sameListener(m, p, x);
  }
  if (e.type != x.type) return false;
  return e.isObject() ? e.o == x.o : m.toString(e) == m.toString(x);
}

// The list is worked through its own methods (push, splice), as the player's scripts do,
// so a list that is no array still hears them. A listener already there moves to the end.
Value addListener(Machine& m, Object*, const Value& t, Args& a) {
  Value x = arg(a, 0);
  m.callMethod(t, "removeListener", {x});
  Value l = listenersOf(m, t);
  if (!l.isObject()) return Value(true);
  if (l.o->kind == Kind::Array && l.o->elems.size() >= kMaxArrayLength) return Value(true);
  m.callMethod(l, "push", {x});
  return Value(true);
}

Value removeListener(Machine& m, Object*, const Value& t, Args& a) {
  Value l = listenersOf(m, t);
  if (!l.isObject()) return Value(false);
  Value x = arg(a, 0);
  double length = m.toNumber(m.getOf(l.o, "length"));
  for (double i = 0; i < length && i < double(kMaxArrayLength); ++i) {
    if (sameListener(m, m.getOf(l.o, numberToString(i)), x)) {
      m.callMethod(l, "splice", {Value(i), Value(1)});
      return Value(true);
    }
  }
  return Value(false);
}

Value broadcastMessage(Machine& m, Object*, const Value& t, Args& a) {
  Value l = listenersOf(m, t);
  if (!l.isObject() || a.empty()) return Value();
  std::string name = m.toString(a[0]);
  Args rest(a.begin() + 1, a.end());
  // The live list: a listener added by an earlier one hears this broadcast too.
  Object* list = l.o;
  bool any = !list->elems.empty();
  for (size_t i = 0; i < list->elems.size() && i < kMaxArrayLength && m.budgetLeft(); ++i) {
    Value e = list->elems[i];
    // A clip removed from the stage no longer answers (its reference finds nothing).
    if (e.isObject() && e.o->kind == Kind::Clip && !m.timelineOf(e)) continue;
    // An empty name calls the listener itself, as the CallMethod action does.
    if (name.empty())
      m.call(e, Value(), rest);
    else if (e.isObject())
      m.callFound(e, e.o, name, rest);  // `super` inside works from where the method is
    else
      m.callMethod(e, name, rest);
  }
  return any ? Value(true) : Value();
}

Value initialize(Machine& m, Object* self, const Value&, Args& a) {
  Value o = arg(a, 0);
  // A clip that has left the stage takes nothing.
  if (!o.isObject() || (o.o->kind == Kind::Clip && !m.timelineOf(o))) return Value();
  Object* bc = self->data;
  for (const char* n : {"addListener", "removeListener", "broadcastMessage"}) m.set(o.o, n, m.getOf(bc, n));
  m.set(o.o, "_listeners", Value(m.newArray()));
  Property* p = m.findOwn(o.o, "_listeners");
  (void)p;
  for (const char* n : {"addListener", "removeListener", "broadcastMessage", "_listeners"})
    if (Property* q = m.findOwn(o.o, n)) q->flags |= DontEnum;
  return Value();
}

// A built-in broadcaster: the very functions AsBroadcaster hands out, as in the player.
Object* broadcaster(Machine& m, Object* bc, Object* on, const char* name) {
  Object* o = m.newObject();
  m.defineOwn(on, name, Value(o), DontEnum);
  for (const char* n : {"addListener", "removeListener", "broadcastMessage"})
    m.defineOwn(o, n, m.getOf(bc, n), DontEnum);
  m.defineOwn(o, "_listeners", Value(m.newArray()), DontEnum);
  m.listenerRoots.push_back(o);
  return o;
}

Value keyGetCode(Machine& m, Object*, const Value&, Args&) { return Value(double(m.lastKeyCode)); }
Value keyGetAscii(Machine& m, Object*, const Value&, Args&) { return Value(double(m.lastChar)); }
Value keyIsDown(Machine& m, Object*, const Value&, Args& a) {
  int code = toInt32(m.toNumber(arg(a, 0)));
  return Value(std::find(m.keysDown.begin(), m.keysDown.end(), code) != m.keysDown.end());
}

}  // namespace

void installMisc(Machine& m) {
  Object* bc = m.newFunction(nothing);
  m.defineOwn(bc, "prototype", Value(m.newObject()), DontEnum | DontDelete);
  m.defineOwn(m.global(), "AsBroadcaster", Value(bc), DontEnum);
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"addListener", addListener},
                       {"removeListener", removeListener},
                       {"broadcastMessage", broadcastMessage}})
    m.defineOwn(bc, n, Value(m.newFunction(fn)), DontEnum);
  Object* init = m.newFunction(initialize);
  init->data = bc;
  m.defineOwn(bc, "initialize", Value(init), DontEnum);

  Object* key = broadcaster(m, bc, m.global(), "Key");
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"getCode", keyGetCode},
                       {"getAscii", keyGetAscii},
                       {"isDown", keyIsDown},
                       {"isToggled", falseFn}})
    m.defineOwn(key, n, Value(m.newFunction(fn)), DontEnum);
  struct K {
    const char* name;
    int code;
  };
  for (K k : {K{"BACKSPACE", 8},
              {"CAPSLOCK", 20},
              {"CONTROL", 17},
              {"DELETEKEY", 46},
              {"DOWN", 40},
              {"END", 35},
              {"ENTER", 13},
              {"ESCAPE", 27},
              {"HOME", 36},
              {"INSERT", 45},
              {"LEFT", 37},
              {"PGDN", 34},
              {"PGUP", 33},
              {"RIGHT", 39},
              {"SHIFT", 16},
              {"SPACE", 32},
              {"TAB", 9},
              {"UP", 38},
              {"ALT", 18}})
    m.defineOwn(key, k.name, Value(double(k.code)), DontEnum | DontDelete | ReadOnly);
  Object* mouse = broadcaster(m, bc, m.global(), "Mouse");
  m.defineOwn(mouse, "show", Value(m.newFunction(nothing)), DontEnum);
  m.defineOwn(mouse, "hide", Value(m.newFunction(nothing)), DontEnum);
  Object* stage = broadcaster(m, bc, m.global(), "Stage");
  installStageProperties(m, stage);
  Object* system = m.newObject();
  m.defineOwn(m.global(), "System", Value(system), DontEnum);
  Object* caps = m.newObject();
  m.defineOwn(system, "capabilities", Value(caps), DontEnum);
  m.defineOwn(caps, "version", Value(kPlayerVersion), DontEnum);
  m.defineOwn(system, "useCodepage", Value(false), DontEnum);
  broadcaster(m, bc, system, "IME");
  // A movie played from a file: its FileAttributes choose network or file access.
  Object* security = m.newObject();
  m.defineOwn(system, "security", Value(security), DontEnum);
  bool network = m.movie().fileAttributes && m.movie().fileAttributes->useNetwork();
  m.defineOwn(security, "sandboxType", Value(network ? "localWithNetwork" : "localWithFile"), DontEnum);
  for (const char* n : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"})
    m.defineOwn(security, n, Value(m.newFunction(nothing)), DontEnum);
}

// SWF 5 movies see AsBroadcaster but none of its members, and Key, Mouse and Stage have no
// listeners there. Hidden once every built-in has taken what it needs from them.
void hideBroadcastersBeforeSwf6(Machine& m) {
  auto hide = [&](const char* holder, std::initializer_list<const char*> names) {
    Property* h = m.findOwn(m.global(), holder);
    if (!h || !h->value.isObject()) return;
    for (const char* n : names)
      if (Property* p = m.findOwn(h->value.o, n)) p->flags |= kOnlySwf6Up;
  };
  hide("AsBroadcaster", {"prototype", "initialize", "addListener", "removeListener", "broadcastMessage"});
  for (const char* b : {"Key", "Mouse", "Stage"})
    hide(b, {"addListener", "removeListener", "broadcastMessage", "_listeners"});
}

}  // namespace swf::avm1
