// The action interpreter: one switch over action codes, run over a byte range of an action
// list. `with` and `try` blocks run as nested ranges; a jump out of a range comes back as
// Flow::Jump and the enclosing range continues from there.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "swf/avm1/builtins.h"
#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/machine.h"
#include "swf/avm1/text_fields.h"
#include "swf/format/actions.h"

namespace swf::avm1 {
namespace {

Value pop(Activation& a) {
  if (a.stack.empty()) return Value();
  Value v = std::move(a.stack.back());
  a.stack.pop_back();
  return v;
}

void push(Activation& a, Value v) {
  if (a.stack.size() < 100000) a.stack.push_back(std::move(v));
}

constexpr size_t kMaxWithDepth = 13;

bool isPath(const std::string& name) { return name.find_first_of("/:.") != std::string::npos; }

}  // namespace

struct Interpreter {
  Machine& m;
  Activation& a;
  std::vector<Object*> withObjects = {};  // the `with` blocks running, innermost last

  bool inWith(Object* o) const { return std::find(withObjects.begin(), withObjects.end(), o) != withObjects.end(); }

  // A function called by name from inside `with` runs on the with object that holds it.
  Value callThis(const std::string& name) {
    for (size_t i = a.scope.size(); i-- > 0;) {
      if (!m.hasProperty(a.scope[i], name)) continue;
      if (inWith(a.scope[i])) return Value(a.scope[i]);
      break;
    }
    return a.target ? Value(a.target) : Value();
  }

  // An undeclared variable goes to the innermost timeline of the scope chain (a function's
  // own activation only takes `var`s).
  Object* scopeForSet() {
    for (size_t i = a.scope.size(); i-- > 1;) {
      Object* s = a.scope[i];
      if (s->kind == Kind::Clip && !inWith(s)) return s;
    }
    return a.target ? a.target : m.global();
  }

  Value getVariable(const std::string& name) {
    std::string k = m.key(name);
    if (k == "this") return a.thisv.isUndefined() && a.target ? Value(a.target) : a.thisv;
    if (k == "_global" && a.version >= 6) return Value(m.global());
    if (k == "_root") return Value(m.clipObject(m.rootOf(m.timelineOf(Value(a.target)))));
    if (int n = Machine::levelNamed(k); n >= 0) {
      Object* level = m.clipObject(m.level(n));
      return level ? Value(level) : Value();
    }
    if (isPath(name)) {
      bool found = false;
      Value v = m.resolvePath(name, a, &found);
      return v;
    }
    for (size_t i = a.scope.size(); i-- > 0;) {
      Object* s = a.scope[i];
      if (m.hasProperty(s, name)) return m.getOf(s, name);
    }
    if (k == "_parent" && a.target) return m.getOf(a.target, "_parent");
    if (k == "super" && a.isFunction) return Value(m.makeSuper(a.holder, a.thisv));
    if (k == "arguments" && a.isFunction) return m.getOf(a.locals, "arguments");
    return Value();
  }

  void setVariable(const std::string& name, const Value& v) {
    if (isPath(name)) {
      size_t cut = name.find_last_of(":.");
      if (cut != std::string::npos) {
        std::string path = name.substr(0, cut), prop = name.substr(cut + 1);
        bool found = false;
        Value target = path.empty() ? Value(a.target) : m.resolvePath(path, a, &found);
        if (target.isObject()) m.set(target.o, prop, v);
        return;
      }
    }
    for (size_t i = a.scope.size(); i-- > 1;) {
      Object* s = a.scope[i];
      // A `with` object takes only its own members (a clip's properties too): neither
      // inherited ones nor child clips.
      bool holds = inWith(s)
                       ? m.findOwn(s, name) || (s->kind == Kind::Clip && m.hasOwn(s, name) && !clipHasChild(m, s, name))
                       : m.hasProperty(s, name);
      if (holds) {
        m.set(s, name, v);
        return;
      }
    }
    m.set(scopeForSet(), name, v);
  }

  // A tell-target path: clips by name, or else variables and members that hold a clip
  // ("o.t", "o:t").
  Timeline* targetTimeline(const std::string& path, Timeline* base) {
    if (Timeline* t = m.resolveTarget(path, base)) return t;
    if (path.find_first_of(".:") == std::string::npos || path.find('/') != std::string::npos ||
        path.compare(0, 2, "..") == 0)
      return nullptr;
    std::string dotted = path;
    std::replace(dotted.begin(), dotted.end(), ':', '.');
    bool found = false;
    Value v = m.resolvePath(dotted, a, &found);
    return v.isObject() && v.o->kind == Kind::Clip ? m.timelineOf(v) : nullptr;
  }

  // Delete2: the variable `name` (a path names a member) from the innermost scope that
  // holds it. A function's own variables stay.
  bool deleteVariable(const std::string& name) {
    if (isPath(name)) {
      size_t cut = name.find_last_of(":.");
      if (cut == std::string::npos || cut == 0) return false;
      bool found = false;
      Value target = m.resolvePath(name.substr(0, cut), a, &found);
      // The player's debugger notes a string met as the member's owner.
      if (target.isString())
        m.trace("Parameters of primitive types are no longer coerced into the required type - Object.");
      return target.isObject() && m.deleteProperty(target.o, name.substr(cut + 1));
    }
    for (size_t i = a.scope.size(); i-- > 0;)
      if (m.hasOwn(a.scope[i], name)) return a.scope[i] != a.locals && m.deleteProperty(a.scope[i], name);
    return false;
  }

  Value add2(const Value& x, const Value& y) {
    // The right operand is converted first; one that stays an object is asked again for
    // its number.
    // A clip stays a clip: beside a string it is its path, otherwise a number (NaN).
    auto isClip = [](const Value& v) { return v.isObject() && v.o->kind == Kind::Clip; };
    Value pb = isClip(y) ? y : m.toPrimitive(y);
    Value pa = isClip(x) ? x : m.toPrimitive(x);
    if (pa.isString() || pb.isString()) {
      std::string s = m.toString(pa) + m.toString(pb);
      if (s.size() > kMaxStringBytes) s.resize(kMaxStringBytes);
      m.charge(s.size() / 64);
      return Value(std::move(s));
    }
    double na = m.toNumber(pa.isObject() ? x : pa);
    double nb = m.toNumber(pb.isObject() ? y : pb);
    return Value(na + nb);
  }

  // x < y by the abstract comparison; undefined when a side is NaN.
  Value less(const Value& x, const Value& y) {
    // An object that stays an object compares false (the other side is not converted);
    // a clip compares as NaN.
    auto stuck = [](const Value& p) { return p.isObject() && p.o->kind != Kind::Clip; };
    auto isClip = [](const Value& v) { return v.isObject() && v.o->kind == Kind::Clip; };
    if (isClip(x) || isClip(y)) return Value();
    Value pa = m.toPrimitive(x);
    if (stuck(pa)) return Value(false);
    Value pb = m.toPrimitive(y);
    if (stuck(pb)) return Value(false);
    if (pa.isString() && pb.isString()) return Value(compareStrings(pa.s, pb.s) < 0);
    double na = m.toNumber(pa), nb = m.toNumber(pb);
    if (std::isnan(na) || std::isnan(nb)) return Value();
    return Value(na < nb);
  }

  bool equals(const Value& x, const Value& y) {
    // The player's loose equality takes NaN as equal to itself.
    if (x.isNumber() && y.isNumber() && std::isnan(x.n) && std::isnan(y.n)) return true;
    if (a.version <= 5 && x.isObject() && y.isObject() && x.o != y.o) {
      // SWF 5 compares two objects by their primitive values.
      Value px = m.toPrimitive(x), py = m.toPrimitive(y);
      return !px.isObject() && !py.isObject() && equals(px, py);
    }
    if (x.type == y.type) return strictEquals(x, y);
    if (x.isNullish() && y.isNullish()) return true;
    // An object without valueOf (a bare one such as _global) is undefined as a primitive.
    if (x.isObject() && y.isNullish()) return m.toPrimitive(x).isUndefined();
    if (y.isObject() && x.isNullish()) return m.toPrimitive(y).isUndefined();
    if (x.isNullish() || y.isNullish()) return false;
    if (x.isNumber() && y.isString()) return x.n == m.toNumber(y);
    if (x.isString() && y.isNumber()) return m.toNumber(x) == y.n;
    if (x.type == Type::Boolean) return equals(Value(x.b ? 1.0 : 0.0), y);
    if (y.type == Type::Boolean) return equals(x, Value(y.b ? 1.0 : 0.0));
    if (x.isObject() && !y.isObject()) {
      Value p = m.toPrimitive(x);
      return !p.isObject() && equals(p, y);
    }
    if (y.isObject() && !x.isObject()) {
      Value p = m.toPrimitive(y);
      return !p.isObject() && equals(x, p);
    }
    return false;
  }

  static bool strictEquals(const Value& x, const Value& y) {
    if (x.type != y.type) return false;
    switch (x.type) {
      case Type::Undefined:
      case Type::Null:
        return true;
      case Type::Boolean:
        return x.b == y.b;
      case Type::Number:
        return x.n == y.n || (std::isnan(x.n) && std::isnan(y.n));  // the player's NaN
      case Type::String:
        return x.s == y.s;
      case Type::Object:
        return x.o == y.o;
    }
    return false;
  }

  // SWF 4's comparisons push booleans too; SWF 4 actions print them as 1 and 0 (toString).
  Value boolResult(bool b) { return Value(b); }

  // A count beyond the stack takes what the stack has.
  Args popArgs() {
    double n = m.toNumber(pop(a));
    size_t count = n > 0 ? size_t(std::min(n, double(a.stack.size()))) : 0;
    Args args;
    for (size_t i = 0; i < count; ++i) args.push_back(pop(a));
    return args;
  }

  Timeline* targetTimeline() { return a.target ? m.timelineOf(Value(a.target)) : nullptr; }
  // A tellTarget that named no clip leaves the playhead actions addressing the root (while
  // the clip the actions belong to is still on the stage).
  Timeline* playheadTimeline() {
    if (a.target) return m.timelineOf(Value(a.target));
    return a.originalTarget && m.timelineOf(Value(a.originalTarget)) ? m.rootTimeline() : nullptr;
  }

  void gotoFrame(Timeline* t, int frame, bool play) {
    if (!t) return;
    if (frame < 0) frame = 0;
    t->gotoFrame(frame, m.context());
    t->playing = play;
  }

  void gotoValue(const Value& f, bool play, int bias) {
    Timeline* t = playheadTimeline();
    if (f.isString()) {
      std::string s = f.s;
      size_t colon = s.find_last_of(':');
      if (colon != std::string::npos) {
        t = m.resolveTarget(s.substr(0, colon), t);
        s = s.substr(colon + 1);
      }
      if (!t) return;
      double n = stringToNumber(s, a.version);
      int frame = std::isnan(n) ? t->findLabel(s) : clampToInt(n) - 1 + bias;
      if (frame < 0 && std::isnan(n)) return;
      gotoFrame(t, frame, play);
      return;
    }
    double n = m.toNumber(f);
    if (std::isnan(n) || !t) return;
    gotoFrame(t, clampToInt(n) - 1 + bias, play);
  }

  Value defineFunction(const ActionRecord& r, bool two, size_t& next) {
    PayloadReader pr{r.payload, r.length};
    auto code = std::make_shared<FunctionCode>();
    std::string name = pr.str();
    uint16_t nparams = pr.u16();
    if (two) {
      code->isFunction2 = true;
      code->registerCount = pr.u8();
      code->flags = pr.u16();
      for (uint16_t i = 0; i < nparams && !pr.overrun; ++i) {
        code->paramRegisters.push_back(pr.u8());
        code->params.push_back(pr.str());
      }
    } else {
      for (uint16_t i = 0; i < nparams && !pr.overrun; ++i) code->params.push_back(pr.str());
    }
    uint16_t bodySize = pr.u16();
    code->data = a.data;
    code->size = a.size;
    code->start = r.next;
    code->end = std::min(a.size, r.next + bodySize);
    // A function body runs as SWF 5 code even in an older movie (booleans, division by zero).
    code->version = std::max(a.version, 5);
    if (a.constants) code->constants = *a.constants;
    next = code->end;
    Object* f = m.makeObject(Kind::Function, m.functionProto);
    f->code = code;
    f->scope = a.scope;
    f->targetClip = a.target;
    Object* proto = m.newObject();
    m.defineOwn(proto, "constructor", Value(f), DontEnum);
    m.defineOwn(f, "prototype", Value(proto), DontEnum | DontDelete);
    if (!name.empty()) {
      if (a.isFunction && a.locals)
        m.set(a.locals, name, Value(f));
      else
        setVariable(name, Value(f));
    }
    return name.empty() ? Value(f) : Value();
  }

  void push(const ActionRecord& r) {
    PayloadReader pr{r.payload, r.length};
    while (!pr.atEnd() && !pr.overrun) {
      uint8_t type = pr.u8();
      switch (type) {
        case 0:
          avm1::push(a, Value(pr.str()));
          break;
        case 1:
          avm1::push(a, Value(double(pr.f32())));
          break;
        case 2:
          avm1::push(a, Value::null());
          break;
        case 3:
          avm1::push(a, Value());
          break;
        case 4: {
          uint8_t reg = pr.u8();
          Value* v = registerAt(reg);
          avm1::push(a, v ? *v : Value());
          break;
        }
        case 5:
          avm1::push(a, boolResult(pr.u8() != 0));
          break;
        case 6:
          avm1::push(a, Value(pr.f64()));
          break;
        case 7:
          avm1::push(a, Value(double(int32_t(pr.u32()))));
          break;
        case 8:
        case 9: {
          size_t i = type == 8 ? pr.u8() : pr.u16();
          avm1::push(a, a.constants && i < a.constants->size() ? Value((*a.constants)[i]) : Value());
          break;
        }
        default:
          return;
      }
    }
  }

  Value callMethodAction(const Value& obj, const Value& nameV, Args args) {
    std::string name = nameV.isUndefined() ? "" : m.toString(nameV);
    if (obj.isObject() && obj.o->kind == Kind::Super) {
      Object* sp = obj.o->data;
      Value thisv = obj.o->primitive;
      if (name.empty()) {
        if (!obj.o->superCtor) return Value();
        return m.call(Value(obj.o->superCtor), thisv, std::move(args), sp);
      }
      if (!sp) return Value();
      return m.callFound(thisv, sp, name, std::move(args));
    }
    if (name.empty()) return m.call(obj, a.thisv, std::move(args));
    if (obj.isNullish()) return Value();
    Object* from = obj.isObject() ? obj.o : nullptr;
    if (!from) {
      // A script's method sees a fresh wrapper object as `this`; the player's own see the
      // primitive.
      Value fn = m.get(obj, name);
      bool scripted = fn.isObject() && fn.o->isFunction() && !fn.o->native;
      return m.call(fn, scripted ? Value(m.toObject(obj)) : obj, std::move(args));
    }
    return m.callFound(obj, from, name, std::move(args));
  }

  Value* registerAt(uint8_t n) {
    if (n < a.ownRegisters) return n < a.registers.size() ? &a.registers[n] : nullptr;
    return n < 4 ? &m.globalRegisters[n] : nullptr;
  }

  Completion run(size_t start, size_t end);
  Completion runTry(const ActionRecord& r, size_t& next, size_t end);
};

Completion Interpreter::runTry(const ActionRecord& r, size_t& next, size_t end) {
  PayloadReader pr{r.payload, r.length};
  uint8_t flags = pr.u8();
  uint16_t trySize = pr.u16(), catchSize = pr.u16(), finallySize = pr.u16();
  std::string catchName;
  uint8_t catchReg = 0;
  // Flags: 1 a catch block, 2 a finally block, 4 the caught value goes to a register.
  bool inReg = flags & 4;
  if (inReg)
    catchReg = pr.u8();
  else
    catchName = pr.str();
  size_t tryStart = r.next, catchStart = std::min(end, tryStart + trySize);
  size_t finallyStart = std::min(end, catchStart + catchSize), finallyEnd = std::min(end, finallyStart + finallySize);
  next = finallyEnd;
  size_t height = a.stack.size();
  Completion c = run(tryStart, catchStart);
  if (c.flow == Flow::Throw && (flags & 1)) {
    // What the try block pushed is gone when the catch block starts.
    if (a.stack.size() > height) a.stack.resize(height);
    if (inReg) {
      if (Value* v = registerAt(catchReg)) *v = c.value;
    } else if (a.locals && a.isFunction) {
      m.set(a.locals, catchName, c.value);
    } else {
      setVariable(catchName, c.value);
    }
    c = run(catchStart, finallyStart);
  }
  // A jump from the try or catch block into the finally block, or to its end, is how
  // compilers leave the block normally: the finally block runs once, below.
  if (c.flow == Flow::Jump && c.jumpTo >= catchStart && c.jumpTo <= finallyEnd) c = {};
  if (flags & 2) {
    Completion f = run(finallyStart, finallyEnd);
    if (f.flow != Flow::Normal) return f;
  }
  if (c.flow == Flow::Jump && c.jumpTo >= tryStart && c.jumpTo <= finallyEnd) {
    next = c.jumpTo;
    return {};
  }
  return c;
}

Completion Interpreter::run(size_t start, size_t end) {
  size_t pc = start;
  ActionRecord r;
  while (pc < end) {
    if (m.recursionExceeded) return {Flow::Abort, {}, 0};
    if (++m.instructions() > m.instructionBudget) m.abortScripts();
    if (!m.budgetLeft()) return {Flow::Abort, {}, 0};
    if (!readActionRecord(a.data, end, pc, r) || r.code == 0) return {};
    size_t next = r.next;
    switch (r.code) {
      // ---- timeline control ----
      case 0x04:
        if (Timeline* t = playheadTimeline()) gotoFrame(t, t->current() + 1, false);
        break;
      case 0x05:
        if (Timeline* t = playheadTimeline()) gotoFrame(t, t->current() - 1, false);
        break;
      case 0x06:
        if (Timeline* t = playheadTimeline()) t->playing = true;
        break;
      case 0x07:
        if (Timeline* t = playheadTimeline()) t->playing = false;
        break;
      case 0x08:
      case 0x09:
        break;
      case 0x81: {
        PayloadReader pr{r.payload, r.length};
        if (Timeline* t = playheadTimeline()) gotoFrame(t, pr.u16(), false);
        break;
      }
      case 0x8C: {
        PayloadReader pr{r.payload, r.length};
        Timeline* t = playheadTimeline();
        if (t) {
          int f = t->findLabel(pr.str());
          if (f >= 0) gotoFrame(t, f, false);
        }
        break;
      }
      case 0x9F: {
        PayloadReader pr{r.payload, r.length};
        uint8_t flags = pr.u8();
        int bias = (flags & 2) ? pr.u16() : 0;
        gotoValue(pop(a), flags & 1, bias);
        break;
      }
      case 0x8A:
        break;  // WaitForFrame: every frame is loaded
      case 0x8D:
        pop(a);
        break;
      case 0x8B: {
        PayloadReader pr{r.payload, r.length};
        std::string path = pr.str();
        Timeline* base = m.timelineOf(Value(a.originalTarget));
        Timeline* t = path.empty() ? base : targetTimeline(path, base);
        Object* o = t ? m.clipObject(t) : (path.empty() ? a.originalTarget : nullptr);
        a.target = o;
        if (!a.isFunction && a.scope.size() >= 2 && o) a.scope[1] = o;
        break;
      }
      case 0x20: {
        Value v = pop(a);
        Object* o = nullptr;
        if (v.isObject())
          o = v.o;
        else {
          std::string path = m.toString(v);
          Timeline* base = m.timelineOf(Value(a.originalTarget));
          Timeline* t = path.empty() ? base : targetTimeline(path, base);
          o = t ? m.clipObject(t) : nullptr;
        }
        a.target = o;
        if (!a.isFunction && a.scope.size() >= 2 && o) a.scope[1] = o;
        break;
      }
      case 0x9E: {
        Value f = pop(a);
        Timeline* t = targetTimeline();
        std::string s = m.toString(f);
        size_t colon = s.find_last_of(':');
        if (colon != std::string::npos) {
          t = m.resolveTarget(s.substr(0, colon), t);
          s = s.substr(colon + 1);
        }
        if (!t) break;
        double n = stringToNumber(s, a.version);
        int frame = std::isnan(n) ? t->findLabel(s) : clampToInt(n) - 1;
        if (frame >= 0 && size_t(frame) < t->frames().size())
          for (const auto& tag : t->frames()[size_t(frame)].tags)
            if (auto* act = std::get_if<DoAction>(&tag)) m.runActions(act->actions.data(), act->actions.size(), t);
        break;
      }
      // ---- SWF 4 arithmetic ----
      case 0x0A: {
        Value vy = pop(a), vx = pop(a);
        double x = m.toNumber(vx), y = m.toNumber(vy);
        avm1::push(a, Value(x + y));
        break;
      }
      case 0x0B: {
        // Subtract and Divide read the right operand first, as the player does.
        Value vy = pop(a), vx = pop(a);
        double y = m.toNumber(vy), x = m.toNumber(vx);
        avm1::push(a, Value(x - y));
        break;
      }
      case 0x0C: {
        Value vy = pop(a), vx = pop(a);
        double x = m.toNumber(vx), y = m.toNumber(vy);
        avm1::push(a, Value(x * y));
        break;
      }
      case 0x0D: {
        Value vy = pop(a), vx = pop(a);
        double y = m.toNumber(vy), x = m.toNumber(vx);
        if (y == 0 && a.version < 5)
          avm1::push(a, Value("#ERROR#"));
        else
          avm1::push(a, Value(x / y));
        break;
      }
      case 0x0E: {
        Value vy = pop(a), vx = pop(a);
        double y = m.toNumber(vy), x = m.toNumber(vx);
        avm1::push(a, boolResult(x == y));
        break;
      }
      case 0x0F: {
        Value vy = pop(a), vx = pop(a);
        double x = m.toNumber(vx), y = m.toNumber(vy);
        avm1::push(a, boolResult(x < y));
        break;
      }
      case 0x10: {
        Value vy = pop(a), vx = pop(a);
        bool x = m.toBoolean(vx), y = m.toBoolean(vy);
        avm1::push(a, boolResult(x && y));
        break;
      }
      case 0x11: {
        Value vy = pop(a), vx = pop(a);
        bool x = m.toBoolean(vx), y = m.toBoolean(vy);
        avm1::push(a, boolResult(x || y));
        break;
      }
      case 0x12:
        avm1::push(a, boolResult(!m.toBoolean(pop(a))));
        break;
      case 0x13: {
        Value vy = pop(a), vx = pop(a);
        std::string y = m.toString(vy), x = m.toString(vx);
        avm1::push(a, boolResult(x == y));
        break;
      }
      case 0x14:
      case 0x31:  // both count UTF-16 units, as the player's strings are
        avm1::push(a, Value(double(stringLength(m.toString(pop(a))))));
        break;
      case 0x15:
      case 0x35: {
        double count = m.toNumber(pop(a)), index = m.toNumber(pop(a));
        std::string s = m.toString(pop(a));
        // From SWF 6 (and always for the multibyte action) indices count UTF-16 units; from
        // SWF 6 the numbers are wrapped to 32 bits first. Before it the plain action counts bytes.
        bool units = r.code == 0x35 || a.version >= 6;
        if (a.version >= 6) {
          index = toInt32(index);
          count = toInt32(count);
        }
        size_t size = units ? stringLength(s) : s.size();
        // Clamped before converting: a number beyond the string (or any long) means "to
        // the end", and converting it as it is would be undefined.
        double limit = double(size) + 1;
        long i = std::isnan(index) ? 0 : long(std::clamp(index, 1.0, limit + 1)) - 1;
        long c = std::isnan(count) || count < 0 ? long(size) : long(std::min(count, limit));
        if (size_t(i) >= size)
          avm1::push(a, Value(""));
        else
          avm1::push(a, Value(units ? substringOfUnits(s, size_t(i), size_t(c)) : s.substr(size_t(i), size_t(c))));
        break;
      }
      case 0x17:
        pop(a);
        break;
      case 0x18:  // int(): truncated and wrapped to 32 bits, as the player does
        avm1::push(a, Value(double(toInt32(m.toNumber(pop(a))))));
        break;
      case 0x1C: {
        Value n = pop(a);
        avm1::push(a, getVariable(m.toString(n)));
        break;
      }
      case 0x1D: {
        Value v = pop(a);
        Value n = pop(a);
        setVariable(m.toString(n), v);
        break;
      }
      case 0x21: {
        Value vy = pop(a), vx = pop(a);
        std::string y = m.toString(vy), x = m.toString(vx);
        avm1::push(a, Value(x + y));
        break;
      }
      case 0x22: {
        double idx = std::trunc(m.toNumber(pop(a)));
        Value target = pop(a);
        Timeline* t = target.isObject() ? m.timelineOf(target) : m.resolveTarget(m.toString(target), targetTimeline());
        if (target.isString() && target.s.empty()) t = targetTimeline();
        Value v;
        if (t && idx >= 0 && idx < 22) clipGet(m, m.clipObject(t), clipPropertyName(int(idx)), v);
        avm1::push(a, v);
        break;
      }
      case 0x23: {
        Value v = pop(a);
        double idx = std::trunc(m.toNumber(pop(a)));
        Value target = pop(a);
        Timeline* t = target.isObject() ? m.timelineOf(target) : m.resolveTarget(m.toString(target), targetTimeline());
        if (target.isString() && target.s.empty()) t = targetTimeline();
        if (t && idx >= 0 && idx < 22) clipSet(m, m.clipObject(t), clipPropertyName(int(idx)), v);
        break;
      }
      case 0x24: {
        // The action's depth counts from the timeline's own depths (the compiler adds
        // 16384 to the script's), unlike duplicateMovieClip's argument.
        Value depthValue = pop(a), target = pop(a), source = pop(a);
        double depth = m.toNumber(depthValue) - kDepthOffset;
        if (DisplayObject* field = fieldOf(source)) {
          duplicateField(m, *field, m.toString(target), depth);
          break;
        }
        std::string path = source.isObject() ? std::string() : m.toString(source);
        Timeline* src = source.isObject() ? m.timelineOf(source)
                        : path.empty()    ? nullptr
                                          : m.resolveTarget(path, targetTimeline());
        if (src) duplicateClip(m, src, m.toString(target), depth);
        break;
      }
      case 0x25: {
        Value target = pop(a);
        Timeline* t = target.isObject() ? m.timelineOf(target) : m.resolveTarget(m.toString(target), targetTimeline());
        if (t) removeClip(m, t);
        break;
      }
      case 0x26: {
        Value v = pop(a);
        m.trace(v.isUndefined() ? "undefined" : m.toString(v));
        break;
      }
      case 0x27: {
        Value target = pop(a);
        bool lock = m.toBoolean(pop(a));
        bool constrain = m.toBoolean(pop(a));
        double r[4] = {0, 0, 0, 0};  // bottom, right, top, left as popped
        if (constrain)
          for (double& v : r) v = m.toNumber(pop(a));
        Timeline* t = target.isObject() ? m.timelineOf(target) : m.resolveTarget(m.toString(target), targetTimeline());
        m.startDrag(t, lock, constrain, r[3], r[2], r[1], r[0]);
        break;
      }
      case 0x28:
        m.stopDrag();
        break;
      case 0x29: {
        Value vy = pop(a), vx = pop(a);
        std::string y = m.toString(vy), x = m.toString(vx);
        avm1::push(a, boolResult(compareStrings(x, y) < 0));
        break;
      }
      case 0x68: {
        Value vy = pop(a), vx = pop(a);
        std::string x = m.toString(vx), y = m.toString(vy);
        avm1::push(a, boolResult(compareStrings(x, y) > 0));
        break;
      }
      case 0x30: {
        double max = m.toNumber(pop(a));
        int32_t n = toInt32(max);
        avm1::push(a, Value(n > 0 ? double(m.random() % uint32_t(n)) : 0.0));
        break;
      }
      case 0x32:
      case 0x36: {
        std::string s = m.toString(pop(a));
        // A character past U+FFFF answers U+FFFD, not its first surrogate.
        uint32_t first = firstCharCode(s);
        if (first >= 0xD800 && first < 0xE000) first = 0xFFFD;
        double code = a.version >= 6 ? double(first) : s.empty() ? 0.0 : double(static_cast<unsigned char>(s[0]));
        avm1::push(a, Value(code));
        break;
      }
      case 0x33:
      case 0x37: {
        uint32_t c = toUint32(m.toNumber(pop(a))) & 0xFFFF;
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate is no character
        std::string s;
        if (c < 0x80 || (a.version < 6 && c < 0x100))
          s = std::string(1, char(c));
        else if (c < 0x800) {
          s += char(0xC0 | (c >> 6));
          s += char(0x80 | (c & 0x3F));
        } else {
          s += char(0xE0 | (c >> 12));
          s += char(0x80 | ((c >> 6) & 0x3F));
          s += char(0x80 | (c & 0x3F));
        }
        avm1::push(a, Value(c == 0 ? std::string() : s));
        break;
      }
      case 0x34:
        avm1::push(a, Value(std::floor(m.nowMs())));
        break;
      case 0x83: {
        PayloadReader pr{r.payload, r.length};
        std::string url = pr.str(), target = pr.str();
        if (url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0) {
          if (m.ports().navigator) m.ports().navigator->fsCommand(url.substr(10), target);
        } else if (m.loadAction(url, target, 0, m.timelineOf(Value(a.target)))) {
          // a level's movie: loaded on a later tick
        } else if (m.ports().navigator) {
          m.ports().navigator->getUrl(url, target);
        }
        break;
      }
      case 0x9A: {
        Value target = pop(a), url = pop(a);
        std::string u = m.toString(url);
        uint8_t flags = r.length ? r.payload[0] : 0;
        if (u.rfind("FSCommand:", 0) == 0 || u.rfind("fscommand:", 0) == 0) {
          if (m.ports().navigator) m.ports().navigator->fsCommand(u.substr(10), m.toString(target));
        } else if (m.loadAction(u, m.toString(target), flags, m.timelineOf(Value(a.target)))) {
          // loadMovie, loadVariables and their level forms: loaded on a later tick
        } else if (m.ports().navigator) {
          m.ports().navigator->getUrl(u, m.toString(target));
        }
        break;
      }
      // ---- SWF 5 ----
      case 0x96:
        push(r);
        break;
      case 0x88: {
        PayloadReader pr{r.payload, r.length};
        uint16_t n = pr.u16();
        a.ownConstants.clear();
        for (uint16_t i = 0; i < n && !pr.overrun; ++i) a.ownConstants.push_back(pr.str());
        a.constants = &a.ownConstants;
        break;
      }
      case 0x87: {
        PayloadReader pr{r.payload, r.length};
        uint8_t reg = pr.u8();
        if (Value* v = registerAt(reg)) *v = a.stack.empty() ? Value() : a.stack.back();
        break;
      }
      case 0x99: {
        PayloadReader pr{r.payload, r.length};
        long target = long(r.next) + pr.s16();
        if (target < long(start) || size_t(target) > end) return {Flow::Jump, {}, size_t(std::max(0L, target))};
        next = size_t(target);
        break;
      }
      case 0x9D: {
        PayloadReader pr{r.payload, r.length};
        int16_t off = pr.s16();
        if (m.toBoolean(pop(a))) {
          long target = long(r.next) + off;
          if (target < long(start) || size_t(target) > end) return {Flow::Jump, {}, size_t(std::max(0L, target))};
          next = size_t(target);
        }
        break;
      }
      case 0x9B:
      case 0x8E: {
        Value f = defineFunction(r, r.code == 0x8E, next);
        if (f.isObject()) avm1::push(a, f);
        break;
      }
      case 0x3C: {
        Value v = pop(a);
        std::string name = m.toString(pop(a));
        m.set(a.isFunction && a.locals ? a.locals : scopeForSet(), name, v);
        break;
      }
      case 0x41: {
        std::string name = m.toString(pop(a));
        Object* s = a.isFunction && a.locals ? a.locals : scopeForSet();
        if (!m.hasProperty(s, name)) m.set(s, name, Value());
        break;
      }
      case 0x3A: {
        std::string name = m.toString(pop(a));
        // Before SWF 7 a Delete with only the name on the stack deletes that variable.
        if (a.stack.empty() && a.version < 7) {
          avm1::push(a, Value(deleteVariable(name)));
          break;
        }
        Value obj = pop(a);
        avm1::push(a, Value(obj.isObject() && m.deleteProperty(obj.o, name)));
        break;
      }
      case 0x3B:
        avm1::push(a, Value(deleteVariable(m.toString(pop(a)))));
        break;
      case 0x3D: {
        Value nameV = pop(a);
        Args args = popArgs();
        Value fn = nameV.isObject() ? nameV : getVariable(m.toString(nameV));
        if (fn.isObject() && fn.o->kind == Kind::Super)
          avm1::push(a, callMethodAction(fn, Value(), std::move(args)));
        else
          avm1::push(a, m.call(fn,
                               nameV.isObject() || withObjects.empty() ? (a.target ? Value(a.target) : Value())
                                                                       : callThis(m.toString(nameV)),
                               std::move(args)));
        break;
      }
      case 0x52: {
        Value nameV = pop(a), obj = pop(a);
        Args args = popArgs();
        avm1::push(a, callMethodAction(obj, nameV, std::move(args)));
        break;
      }
      case 0x40: {
        std::string name = m.toString(pop(a));
        Args args = popArgs();
        avm1::push(a, m.construct(getVariable(name), std::move(args)));
        break;
      }
      case 0x53: {
        Value nameV = pop(a), obj = pop(a);
        Args args = popArgs();
        std::string name = nameV.isUndefined() ? "" : m.toString(nameV);
        Value ctor = name.empty() ? obj : m.get(obj, name);
        avm1::push(a, m.construct(ctor, std::move(args)));
        break;
      }
      case 0x3E:
        return {Flow::Return, pop(a), 0};
      case 0x3F: {
        Value vy = pop(a), vx = pop(a);
        double x = m.toNumber(vx), y = m.toNumber(vy);
        avm1::push(a, Value(std::fmod(x, y)));
        break;
      }
      case 0x42: {
        double n = m.toNumber(pop(a));
        size_t count = n > 0 ? size_t(std::min(n, double(a.stack.size()))) : 0;
        std::vector<Value> elems;
        for (size_t i = 0; i < count; ++i) elems.push_back(pop(a));
        avm1::push(a, Value(m.newArray(std::move(elems))));
        break;
      }
      case 0x43: {
        double n = m.toNumber(pop(a));
        size_t count = n > 0 ? size_t(std::min(n, double(a.stack.size() / 2))) : 0;
        Object* o = m.newObject();
        for (size_t i = 0; i < count; ++i) {
          Value v = pop(a);
          m.set(o, m.toString(pop(a)), v);
        }
        avm1::push(a, Value(o));
        break;
      }
      case 0x44:
        avm1::push(a, Value(typeOf(pop(a))));
        break;
      case 0x45: {
        Value v = pop(a);
        Timeline* t = v.isObject() && v.o->kind == Kind::Clip ? m.timelineOf(v) : nullptr;
        if (fieldOf(v))
          avm1::push(a, Value(fieldPath(m, v.o)));
        else
          avm1::push(a, t ? Value(m.targetPath(t, false)) : Value());
        break;
      }
      case 0x46:
      case 0x55: {
        Value v = pop(a);
        Value obj = r.code == 0x46 ? getVariable(m.toString(v)) : v;
        avm1::push(a, Value());
        if (obj.isObject())
          for (const auto& n : m.enumerate(obj.o)) avm1::push(a, Value(n));
        break;
      }
      case 0x47: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, add2(x, y));
        break;
      }
      case 0x48: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, less(x, y));
        break;
      }
      case 0x67: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, less(y, x));
        break;
      }
      case 0x49: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, boolResult(equals(x, y)));
        break;
      }
      case 0x66: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, boolResult(strictEquals(x, y)));
        break;
      }
      case 0x4A:
        avm1::push(a, Value(m.toNumber(pop(a))));
        break;
      case 0x4B:
        avm1::push(a, Value(m.toString(pop(a))));
        break;
      case 0x4C:
        avm1::push(a, a.stack.empty() ? Value() : a.stack.back());
        break;
      case 0x4D: {
        Value y = pop(a), x = pop(a);
        avm1::push(a, y);
        avm1::push(a, x);
        break;
      }
      case 0x4E: {
        Value nameV = pop(a), obj = pop(a);
        avm1::push(a, m.get(obj, m.toString(nameV)));
        break;
      }
      case 0x4F: {
        Value v = pop(a), nameV = pop(a), obj = pop(a);
        if (obj.isObject()) m.set(obj.o, m.toString(nameV), v);
        break;
      }
      case 0x50:
        avm1::push(a, Value(m.toNumber(pop(a)) + 1));
        break;
      case 0x51:
        avm1::push(a, Value(m.toNumber(pop(a)) - 1));
        break;
      case 0x54: {
        Value ctor = pop(a), obj = pop(a);
        avm1::push(a, Value(ctor.isObject() && m.instanceOf(obj, ctor.o)));
        break;
      }
      case 0x2B: {
        Value obj = pop(a), ctor = pop(a);
        avm1::push(a, ctor.isObject() && m.instanceOf(obj, ctor.o) ? obj : Value::null());
        break;
      }
      case 0x2C: {
        Value ctor = pop(a);
        Args ifaces = popArgs();
        if (ctor.isObject()) {
          Value proto = m.getOf(ctor.o, "prototype");
          if (proto.isObject())
            for (auto& i : ifaces)
              if (i.isObject()) proto.o->interfaces.push_back(i.o);
        }
        break;
      }
      case 0x69: {
        Value super = pop(a), sub = pop(a);
        if (sub.isObject() && super.isObject()) {
          Object* proto = m.newObject(nullptr);
          Value sp = m.getOf(super.o, "prototype");
          proto->proto = sp.isObject() ? sp.o : nullptr;
          m.defineOwn(proto, "__constructor__", super, DontEnum);
          m.set(sub.o, "prototype", Value(proto));
        }
        break;
      }
      case 0x2A:
        return {Flow::Throw, pop(a), 0};
      case 0x60: {
        Value vy = pop(a), vx = pop(a);
        int32_t x = toInt32(m.toNumber(vx)), y = toInt32(m.toNumber(vy));
        avm1::push(a, Value(double(x & y)));
        break;
      }
      case 0x61: {
        Value vy = pop(a), vx = pop(a);
        int32_t x = toInt32(m.toNumber(vx)), y = toInt32(m.toNumber(vy));
        avm1::push(a, Value(double(x | y)));
        break;
      }
      case 0x62: {
        Value vy = pop(a), vx = pop(a);
        int32_t x = toInt32(m.toNumber(vx)), y = toInt32(m.toNumber(vy));
        avm1::push(a, Value(double(x ^ y)));
        break;
      }
      case 0x63: {
        Value vy = pop(a), vx = pop(a);
        int32_t x = toInt32(m.toNumber(vx));
        uint32_t y = toUint32(m.toNumber(vy));
        avm1::push(a, Value(double(int32_t(uint32_t(x) << (y & 31)))));
        break;
      }
      case 0x64: {
        Value vy = pop(a), vx = pop(a);
        int32_t x = toInt32(m.toNumber(vx));
        uint32_t y = toUint32(m.toNumber(vy));
        avm1::push(a, Value(double(x >> (y & 31))));
        break;
      }
      case 0x65: {
        Value vy = pop(a), vx = pop(a);
        uint32_t x = toUint32(m.toNumber(vx)), y = toUint32(m.toNumber(vy));
        // Up to SWF 8 the player keeps the result as a signed 32-bit number: 0xFFFFFFFF >>> 0
        // is -1 there.
        uint32_t r = x >> (y & 31);
        avm1::push(a, Value(a.version <= 8 ? double(int32_t(r)) : double(r)));
        break;
      }
      case 0x94: {
        PayloadReader pr{r.payload, r.length};
        uint16_t size = pr.u16();
        Value obj = pop(a);
        size_t blockEnd = std::min(end, r.next + size);
        next = blockEnd;
        Object* o = obj.isObject() ? obj.o : m.toObject(obj);
        // The player nests at most 13 `with` blocks in one action list or function; a
        // deeper one is skipped.
        if (!o || withObjects.size() >= kMaxWithDepth) break;
        a.scope.push_back(o);
        withObjects.push_back(o);
        Completion c = run(r.next, blockEnd);
        withObjects.pop_back();
        a.scope.pop_back();
        if (c.flow == Flow::Jump && c.jumpTo >= start && c.jumpTo <= end) {
          next = c.jumpTo;
          break;
        }
        if (c.flow != Flow::Normal) return c;
        break;
      }
      case 0x8F: {
        Completion c = runTry(r, next, end);
        if (c.flow != Flow::Normal) {
          if (c.flow == Flow::Jump && c.jumpTo >= start && c.jumpTo <= end) {
            next = c.jumpTo;
            break;
          }
          return c;
        }
        break;
      }
      default:
        break;  // unknown actions are skipped, as the player does
    }
    if (m.hasPendingThrow) {
      m.hasPendingThrow = false;
      return {Flow::Throw, m.pendingThrow, 0};
    }
    pc = next;
  }
  return {};
}

Completion Machine::execute(Activation& act, size_t start, size_t end) {
  Interpreter in{*this, act};
  Activation* outer = running;
  running = &act;
  Completion c = in.run(start, std::min(end, act.size));
  running = outer;
  return c;
}

}  // namespace swf::avm1
