// flash.utils.Timer and setTimeout/setInterval: both run on the machine's clock (one
// frame's time per tick), checked once a frame after its scripts. A timer whose delay is
// shorter than a frame fires at most once a frame, as the player's does.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

// Extends the dispatcher's host data so a Timer keeps both its listeners and its schedule in one
// host object. next is the clockMs value at which the next tick is due. A repeatCount of 0 or less
// means the timer repeats without end.
struct TimerData : DispatcherData {
  double delay = 0;
  int repeatCount = 0;
  int currentCount = 0;
  bool running = false;
  double next = 0;
};

// An object with no host data receives a fresh TimerData on first use. An object holding some
// other kind of host data raises TypeError 1034.
TimerData& td(Vm& vm, const Value& self) {
  if (self.isObject() && !self.o->host) self.o->host = std::make_unique<TimerData>();
  auto* t = self.isObject() ? dynamic_cast<TimerData*>(self.o->host.get()) : nullptr;
  if (!t) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.utils.Timer.");
  return *t;
}

// The comparison is written negated so NaN fails along with negative values. Infinite values fail
// too.
void checkDelay(Vm& vm, double delay) {
  if (!(delay >= 0) || !std::isfinite(delay))
    vm.throwError("RangeError", 2066, "The Timer delay specified is out of range.");
}

// Runs as the Timer's native initializer. The delay is validated before the repeat count is
// stored.
Value timerInit(Vm& vm, const Value& s, const Value* a, int c) {
  TimerData& t = td(vm, s);
  t.delay = vm.toNumber(arg(a, c, 0));
  checkDelay(vm, t.delay);
  t.repeatCount = vm.toInt(arg(a, c, 1));
  return Value();
}
Value timerStart(Vm& vm, const Value& s, const Value*, int) {
  TimerData& t = td(vm, s);
  // Starting a running timer leaves its schedule unchanged.
  if (t.running) return Value();
  t.running = true;
  // At least 1 ms ahead, so a delay of 0 at clockMs 1000 gives next = 1001.
  t.next = vm.clockMs + std::max(t.delay, 1.0);
  // The timer is listed once in the runtime. Without a runtime, running is set but the timer never
  // ticks.
  if (FlashRuntime* rt = runtimeOf(vm))
    if (std::find(rt->timers.begin(), rt->timers.end(), s.o) == rt->timers.end()) rt->timers.push_back(s.o);
  return Value();
}
// The timer stays in rt->timers. runTimers drops stopped timers at the end of its pass.
Value timerStop(Vm& vm, const Value& s, const Value*, int) {
  td(vm, s).running = false;
  return Value();
}
Value timerReset(Vm& vm, const Value& s, const Value*, int) {
  TimerData& t = td(vm, s);
  t.running = false;
  t.currentCount = 0;
  return Value();
}
Value getRunning(Vm& vm, const Value& s, const Value*, int) { return Value::boolean(td(vm, s).running); }
Value getCount(Vm& vm, const Value& s, const Value*, int) { return Value::integer(td(vm, s).currentCount); }
Value getDelay(Vm& vm, const Value& s, const Value*, int) { return Value::number(td(vm, s).delay); }
Value setDelay(Vm& vm, const Value& s, const Value* a, int c) {
  TimerData& t = td(vm, s);
  double d = vm.toNumber(arg(a, c, 0));
  checkDelay(vm, d);
  t.delay = d;
  // A running timer restarts its period from the current clock.
  if (t.running) t.next = vm.clockMs + std::max(d, 1.0);
  return Value();
}
Value getRepeat(Vm& vm, const Value& s, const Value*, int) { return Value::integer(td(vm, s).repeatCount); }
Value setRepeat(Vm& vm, const Value& s, const Value* a, int c) {
  TimerData& t = td(vm, s);
  t.repeatCount = vm.toInt(arg(a, c, 0));
  // Lowering repeatCount to or below currentCount stops the timer without dispatching
  // timerComplete.
  if (t.repeatCount > 0 && t.currentCount >= t.repeatCount) t.running = false;
  return Value();
}

// ---- setTimeout / setInterval ----

Value schedule(Vm& vm, const Value* a, int c, bool repeat) {
  Value fn = arg(a, c, 0);
  // Only Function objects are accepted.
  if (!fn.isObject() || fn.o->kind != ObjKind::Function)
    vm.throwError("TypeError", 1034,
                  "Type Coercion failed: cannot convert " + vm.describeForError(fn) + " to Function.");
  FlashRuntime* rt = runtimeOf(vm);
  if (!rt) return Value::integer(0);
  // Throws when more than 10000 calls are already pending.
  if (rt->pending.size() > 10000) vm.throwError("Error", 1000, "The system is out of memory.");
  // Negative delays become 0. NaN passes through std::max unchanged and is then caught by the
  // isfinite check, so it becomes 0 too.
  double delay = std::max(vm.toNumber(arg(a, c, 1)), 0.0);
  if (!std::isfinite(delay)) delay = 0;
  // Arguments after the second are passed to the callback. std::min handles calls with fewer than
  // two arguments.
  std::vector<Value> rest(a + std::min(c, 2), a + c);
  // Ids start at 1 and only grow.
  uint32_t id = ++rt->lastCallId;
  rt->pending.push_back({id, fn, rest, delay, vm.clockMs + std::max(delay, 1.0), repeat});
  return Value::integer(int32_t(id));
}
Value setTimeoutFn(Vm& vm, const Value&, const Value* a, int c) { return schedule(vm, a, c, false); }
Value setIntervalFn(Vm& vm, const Value&, const Value* a, int c) { return schedule(vm, a, c, true); }
// Shared by clearTimeout and clearInterval. An unknown id changes nothing.
Value clearFn(Vm& vm, const Value&, const Value* a, int c) {
  uint32_t id = vm.toUint(arg(a, c, 0));
  FlashRuntime* rt = runtimeOf(vm);
  if (!rt) return Value();
  auto& list = rt->pending;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const PendingCall& p) { return p.id == id; }), list.end());
  return Value();
}

}  // namespace

// Timers are handled first, then pending setTimeout and setInterval calls.
void runTimers(Vm& vm) {
  FlashRuntime* rt = runtimeOf(vm);
  if (rt) {
    // Iterates a copy, because listeners may start timers and push to rt->timers during dispatch.
    std::vector<Object*> timers = rt->timers;
    for (Object* o : timers) {
      auto* t = dynamic_cast<TimerData*>(o->host.get());
      if (!t || !t->running || vm.clockMs < t->next) continue;
      // The next tick is measured from now, not from the previous due time, so each call fires a
      // timer at most once. With 33 ms frames, a 10 ms timer still fires once a frame.
      t->next = vm.clockMs + std::max(t->delay, 1.0);
      ++t->currentCount;
      vm.guard([&] {
        Value e = newEvent(vm, "flash.events.TimerEvent", "timer");
        dispatchEvent(vm, Value::object(o), e);
      });
      // timerComplete follows the final timer event. That event's listeners may have changed
      // repeatCount or stopped the timer.
      if (t->repeatCount > 0 && t->currentCount >= t->repeatCount) {
        t->running = false;
        vm.guard([&] {
          Value e = newEvent(vm, "flash.events.TimerEvent", "timerComplete");
          dispatchEvent(vm, Value::object(o), e);
        });
      }
    }
    // Removes stopped timers and objects without TimerData.
    rt->timers.erase(std::remove_if(rt->timers.begin(), rt->timers.end(),
                                    [](Object* o) {
                                      auto* t = dynamic_cast<TimerData*>(o->host.get());
                                      return !t || !t->running;
                                    }),
                     rt->timers.end());
  }
  if (!rt) return;
  std::vector<PendingCall> due;
  // Only calls due before any callback runs are taken. Calls scheduled during this pass wait for a
  // later one.
  for (const auto& p : rt->pending)
    if (vm.clockMs >= p.next) due.push_back(p);
  for (const auto& p : due) {
    auto& list = rt->pending;
    auto it = std::find_if(list.begin(), list.end(), [&](const PendingCall& x) { return x.id == p.id; });
    if (it == list.end()) continue;  // cleared by an earlier one
    // A repeating call is rescheduled before it runs, so clearInterval inside the callback removes
    // it.
    if (p.repeat)
      it->next = vm.clockMs + std::max(p.interval, 1.0);
    else
      list.erase(it);
    vm.guard([&] { vm.call(p.fn, Value::null(), p.args.data(), int(p.args.size())); });
  }
}

// Timer extends EventDispatcher and is set up through nativeInit, not a constructor function.
void installFlashTimer(Vm& vm) {
  ClassObject* dispatcher = vm.findClass("flash.events.EventDispatcher");
  ClassObject* timer = vm.defineClass("flash.utils", "Timer", dispatcher, nullptr, ObjKind::Plain, true);
  timer->nativeInit = timerInit;
  vm.method(timer, "start", timerStart, 0);
  vm.method(timer, "stop", timerStop, 0);
  vm.method(timer, "reset", timerReset, 0);
  vm.getter(timer, "running", getRunning);
  vm.getter(timer, "currentCount", getCount);
  vm.getter(timer, "delay", getDelay);
  vm.setter(timer, "delay", setDelay);
  vm.getter(timer, "repeatCount", getRepeat);
  vm.setter(timer, "repeatCount", setRepeat);
  for (auto [name, fn] : {std::pair<const char*, NativeFn>{"setTimeout", setTimeoutFn},
                          {"setInterval", setIntervalFn},
                          {"clearTimeout", clearFn},
                          {"clearInterval", clearFn}})
    vm.defineGlobal("flash.utils", name, Value::object(vm.newNative(fn, name, 2)));
}

}  // namespace swf::avm2
