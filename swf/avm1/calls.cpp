// Function calls and action lists: activations for bytecode functions (DefineFunction and
// DefineFunction2 with their register preloads), natives, and the recursion limit.
#include <algorithm>
#include <array>

#include "swf/avm1/machine.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {
namespace {

enum Fn2Flags : uint16_t {
  PreloadThis = 0x1,
  SuppressThis = 0x2,
  PreloadArguments = 0x4,
  SuppressArguments = 0x8,
  PreloadSuper = 0x10,
  SuppressSuper = 0x20,
  PreloadRoot = 0x40,
  PreloadParent = 0x80,
  PreloadGlobal = 0x100,
};

}  // namespace

Value Machine::callFound(const Value& on, Object* searchFrom, const std::string& name, Args args) {
  // Find the object on the chain that holds the method: `super` is the prototype above it.
  Object* holder = searchFrom;
  for (int guard = 0; holder && guard < 256; holder = holder->proto, ++guard)
    if (findOwn(holder, name) || (holder->kind == Kind::Clip && hasOwn(holder, name))) break;
  Value fn = getOf(searchFrom, name);
  if (!fn.isObject() || !fn.o->isFunction()) return Value();
  return call(fn, on, std::move(args), holder);
}

Object* Machine::makeSuper(Object* holder, const Value& thisv) {
  Object* s = makeObject(Kind::Super, nullptr);
  s->data = holder ? holder->proto : nullptr;
  s->primitive = thisv;
  if (holder) {
    Value c = findOwn(holder, "__constructor__") ? getOf(holder, "__constructor__") : Value();
    if (!c.isObject() && s->data) c = getOf(s->data, "constructor");
    s->superCtor = c.isObject() ? c.o : nullptr;
  }
  return s;
}

bool Machine::nestingAllowed() {
  char here = 0;
  auto address = reinterpret_cast<uintptr_t>(&here);
  if (callDepth == 0) stackBase_ = address;
  size_t stackUsed = stackBase_ > address ? size_t(stackBase_ - address) : 0;
  if (callDepth < kMaxCallDepth && stackUsed <= kMaxCallStackBytes) return true;
  if (!recursionExceeded) scriptError("256 levels of recursion were exceeded in one action list.");
  recursionExceeded = true;
  return false;
}

Value Machine::call(const Value& fnv, const Value& thisv, Args args, Object* holder) {
  if (!fnv.isObject() || !fnv.o->isFunction()) return Value();
  Object* f = fnv.o;
  // The player's limit is 256 nested calls. The native stack those calls take is bounded
  // too, with the same error: a thread's stack may be small (a host's UI thread), and
  // sanitizers make every frame far larger.
  if (!nestingAllowed() || !budgetLeft() || recursionExceeded) return Value();
  DepthGuard guard(callDepth);
  if (f->native) {
    Value r = f->native(*this, f, thisv, args);
    return r;
  }
  if (!f->code) return Value();
  const FunctionCode& code = *f->code;
  Activation act;
  act.data = code.data;
  act.size = code.size;
  act.version = code.version;
  act.scope = f->scope;
  act.isFunction = true;
  act.callee = f;
  act.target = f->targetClip;
  // A SWF 5 function addresses the timeline of its caller, not the one that defined it.
  if (code.version < 6 && running && running->target) act.target = running->target;
  act.originalTarget = act.target;
  act.thisv = thisv;
  act.constants = &act.ownConstants;
  act.ownConstants = code.constants;
  if (!holder && thisv.isObject()) {
    Value ctorProto = getOf(f, "prototype");
    // A constructor called by `new`: super is the prototype its prototype extends.
    if (ctorProto.isObject() && thisv.o->proto == ctorProto.o) holder = ctorProto.o;
  }
  act.holder = holder;
  Object* locals = makeObject(Kind::Plain, nullptr);
  act.locals = locals;
  act.scope.push_back(locals);
  act.ownRegisters = code.isFunction2 ? code.registerCount : 4;
  act.registers.assign(act.ownRegisters, Value());
  Object* argsObj = nullptr;
  bool wantArgs = !code.isFunction2 || !(code.flags & SuppressArguments);
  if (wantArgs) {
    argsObj = newArray(args);
    defineOwn(argsObj, "callee", Value(f), DontEnum);
    defineOwn(argsObj, "caller", callees.empty() ? Value::null() : Value(callees.back()), DontEnum);
  }
  if (!code.isFunction2) {
    if (argsObj) defineOwn(locals, "arguments", Value(argsObj));
    for (size_t i = 0; i < code.params.size(); ++i)
      defineOwn(locals, code.params[i], i < args.size() ? args[i] : Value());
  } else {
    size_t reg = 1;
    auto preload = [&](const Value& v) {
      if (reg < act.registers.size()) act.registers[reg] = v;
      ++reg;
    };
    Value thisValue = thisv;
    if (code.flags & PreloadThis)
      preload(thisValue);
    else if (!(code.flags & SuppressThis))
      defineOwn(locals, "this", thisValue);
    if (code.flags & PreloadArguments)
      preload(argsObj ? Value(argsObj) : Value());
    else if (argsObj)
      defineOwn(locals, "arguments", Value(argsObj));
    if (code.flags & PreloadSuper) {
      preload(Value(makeSuper(holder, thisv)));
    }
    if (code.flags & PreloadRoot) preload(Value(clipObject(rootOf(timelineOf(Value(act.target))))));
    if (code.flags & PreloadParent) {
      Timeline* t = timelineOf(Value(f->targetClip));
      preload(t && t->parent ? Value(clipObject(t->parent)) : Value());
    }
    if (code.flags & PreloadGlobal) preload(Value(global_));
    for (size_t i = 0; i < code.params.size(); ++i) {
      Value v = i < args.size() ? args[i] : Value();
      uint8_t r = code.paramRegisters[i];
      if (r && r < act.registers.size())
        act.registers[r] = v;
      else if (!r)
        defineOwn(locals, code.params[i], v);
    }
  }
  callees.push_back(f);
  Completion c = execute(act, code.start, code.end);
  callees.pop_back();
  if (c.flow == Flow::Return) return c.value;
  if (c.flow == Flow::Throw) {
    // Carried to the caller's try through the pending exception.
    pendingThrow = c.value;
    hasPendingThrow = true;
  }
  return Value();
}

// A frame's actions run by call() from inside other actions nest as function calls do, with
// the same limits: a frame that calls itself ends in the recursion error, not a crash.
Completion Machine::runActions(const uint8_t* data, size_t size, Timeline* clip) {
  if (!clip || !budgetLeft()) return {};
  bool outermost = callDepth == 0;
  if (!nestingAllowed() || (!outermost && recursionExceeded)) return {};
  DepthGuard guard(callDepth);
  Activation act;
  act.data = data;
  act.size = size;
  act.version = clip->loaded ? clip->loaded->version() : version_;  // a loaded movie's own
  Object* target = clipObject(clip);
  act.scope = {global_, target};
  act.target = target;
  act.originalTarget = target;
  act.thisv = Value(target);
  act.constants = &act.ownConstants;
  // Each action list starts with its own empty global registers; one run inside another
  // (a goto's frame actions) leaves the outer one's as they were.
  act.ownRegisters = 0;
  std::array<Value, 4> outerRegisters;
  std::swap_ranges(std::begin(globalRegisters), std::end(globalRegisters), outerRegisters.begin());
  Completion c = execute(act, 0, size);
  std::swap_ranges(std::begin(globalRegisters), std::end(globalRegisters), outerRegisters.begin());
  if (c.flow == Flow::Throw || hasPendingThrow) {
    Value v = c.flow == Flow::Throw ? c.value : pendingThrow;
    hasPendingThrow = false;
    // The player writes these to its trace log, where movies' authors read them.
    trace("Warning: Uncaught exception, " + toString(v));
  }
  if (outermost) recursionExceeded = false;
  return c;
}

}  // namespace swf::avm1
