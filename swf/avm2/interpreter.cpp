// The interpreter: one loop over a prepared body, with the operand stack, the scope stack
// and the registers of one call.
//
// Script exceptions arrive as ScriptThrow; the loop catches them, looks for a handler
// covering the instruction that threw, and either continues there with the stack cleared
// or lets the throw leave the call. Every instruction spends one unit of the budget, so a
// loop without end ends with the player's timeout error, which no handler can catch.
#include "swf/avm2/interpreter.h"

#include <cmath>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

Prepared* Vm::prepare(Method* m) {
  if (m->prepared) return m->prepared;
  AbcModule& mod = *m->module;
  const AbcMethod& info = mod.abc.methods[m->index];
  if (info.body < 0) throwError("VerifyError", 1001, "The method " + m->name + " is not implemented.");
  auto p = std::make_unique<Prepared>();
  int code = 0;
  std::string text;
  if (!prepareBody(mod.abc, mod.abc.bodies[size_t(info.body)], *p, &code, &text)) throwError("VerifyError", code, text);
  for (uint32_t t : info.paramTypes) p->paramTypes.push_back(t ? multinameText(mod, t) : "");
  p->returnType = info.returnType ? multinameText(mod, info.returnType) : "";
  m->prepared = p.get();
  mod.prepared[size_t(info.body)] = std::move(p);
  return m->prepared;
}

namespace {

bool isPrimitiveType(const std::string& t) {
  return t == "int" || t == "uint" || t == "Number" || t == "Boolean" || t == "String" || t == "Object" || t == "*" ||
         t.empty() || t == "void";
}

struct Frame {
  Vm& vm;
  Method* m;
  AbcModule& mod;
  Prepared& p;
  Scope* outer;
  std::vector<Value> stack;
  std::vector<Value> scopes;
  std::vector<uint8_t> withs;
  std::vector<Value> locals;
  Name rtName;  // a runtime name being built

  Frame(Vm& v, Method* method, Prepared& prep, Scope* o) : vm(v), m(method), mod(*method->module), p(prep), outer(o) {}

  void push(const Value& v) {
    if (stack.size() >= p.maxStack + 1) vm.throwError("VerifyError", 1023, "Stack overflow occurred.");
    stack.push_back(v);
  }
  Value pop() {
    if (stack.empty()) vm.throwError("VerifyError", 1024, "Stack underflow occurred.");
    Value v = std::move(stack.back());
    stack.pop_back();
    return v;
  }
  Value& top() {
    if (stack.empty()) vm.throwError("VerifyError", 1024, "Stack underflow occurred.");
    return stack.back();
  }
  // Pops n arguments into a contiguous block that stays valid until the next push.
  std::vector<Value> popArgs(uint32_t n) {
    if (n > stack.size()) vm.throwError("VerifyError", 1024, "Stack underflow occurred.");
    std::vector<Value> args(stack.end() - n, stack.end());
    stack.resize(stack.size() - n);
    return args;
  }

  // The multiname at index mn; pops a runtime name and namespace when it has them.
  const Name& name(uint32_t mn) {
    const AbcMultiname& m = mod.abc.multinames[mn];
    const Name& base = mod.names[mn];
    if (!m.runtimeName() && !m.runtimeNs()) return base;
    rtName = base;
    if (m.runtimeName()) {
      Value v = pop();
      rtName = vm.nameFromValue(v, &base);
    }
    if (m.runtimeNs()) {
      Value ns = pop();
      rtName.set = nullptr;
      rtName.single = kPublicNs;
      if (ns.isObject() && ns.o->kind == ObjKind::Namespace)
        rtName.set = vm.nsWithUri(static_cast<NamespaceObject*>(ns.o)->uri);
    }
    return rtName;
  }

  Scope* captureScope() {
    Scope* s = outer;
    for (size_t i = 0; i < scopes.size(); ++i) s = vm.newScope(s, scopes[i], withs[i] != 0);
    return s;
  }

  static bool scopeHas(Vm& vm, const Value& v, bool with, const Name& n) {
    if (!v.isObject()) return with && !v.isNullish() && vm.hasProperty(v, n);
    Object* o = v.o;
    if (o->traits) {
      const Binding* b = n.anyNs ? o->traits->find(n.local, nullptr)
                         : n.set ? o->traits->find(n.local, n.set)
                                 : o->traits->find(n.local, n.single);
      if (b) return true;
    }
    if (with) return vm.hasProperty(v, n);
    if (o->kind == ObjKind::Global || o->kind == ObjKind::Activation) return n.publicOnly() && o->dyn.find(n.local);
    return false;
  }

  Value findProperty(const Name& n, bool strict) {
    for (size_t i = scopes.size(); i-- > 0;)
      if (scopeHas(vm, scopes[i], withs[i] != 0, n)) return scopes[i];
    for (Scope* s = outer; s; s = s->parent)
      if (scopeHas(vm, s->value, s->with, n)) return s->value;
    Value holder;
    if (vm.findGlobal(n, &holder)) return holder;
    if (strict) vm.throwError("ReferenceError", 1065, "Variable " + n.local + " is not defined.");
    return globalScope();
  }

  Value globalScope() {
    Scope* s = outer;
    if (s) {
      while (s->parent) s = s->parent;
      return s->value;
    }
    return scopes.empty() ? Value() : scopes[0];
  }

  ClassObject* classAt(uint32_t mn) { return vm.findClassByMultiname(mod, mn); }
};

bool isType(Vm& vm, const Value& v, ClassObject* cls) {
  if (!cls || v.isNullish()) return false;
  if (cls == vm.objectClass) return true;
  if (cls == vm.numberClass) return v.isNumber();
  if (cls == vm.intClass) {
    if (v.type == Type::Int) return true;
    return v.type == Type::Number && v.d == std::trunc(v.d) && v.d >= -2147483648.0 && v.d <= 2147483647.0;
  }
  if (cls == vm.uintClass) {
    double d = v.isNumber() ? v.num() : -1;
    return v.isNumber() && d >= 0 && d <= 4294967295.0 && d == std::trunc(d);
  }
  ClassObject* c = vm.classOf(v);
  if (c == vm.intClass || c == vm.uintClass) c = vm.numberClass;
  return c && c->isSubclassOf(cls);
}

}  // namespace

bool valueIsType(Vm& vm, const Value& v, ClassObject* cls) { return isType(vm, v, cls); }

static void bindArguments(Vm& vm, Frame& f, const Value& self, const Value* args, int argc) {
  const AbcMethod& info = f.mod.abc.methods[f.m->index];
  const int params = int(info.paramTypes.size());
  const int required = params - int(info.optional.size());
  // Function closures take any number of arguments; methods of classes are checked.
  const bool checked = f.m->owner != nullptr;
  if (checked && (argc < required || (argc > params && !(info.flags & (kNeedRest | kNeedArguments | 0x10)))))
    vm.throwError("ArgumentError", 1063,
                  "Argument count mismatch on " +
                      (f.m->name.empty() ? std::string("Function/<anonymous>()") : f.m->name + "()") + ". Expected " +
                      std::to_string(argc < required ? required : params) + ", got " + std::to_string(argc) + ".");
  size_t count = std::max<size_t>(f.p.localCount, size_t(params) + 2);
  f.locals.assign(count, Value());
  f.locals[0] = self;
  Prepared& p = f.p;
  if (!p.typesResolved) {
    p.paramClasses.assign(size_t(params), nullptr);
    for (int i = 0; i < params; ++i)
      if (!isPrimitiveType(p.paramTypes[size_t(i)]) && info.paramTypes[size_t(i)])
        p.paramClasses[size_t(i)] = vm.findClassByMultiname(f.mod, info.paramTypes[size_t(i)]);
    if (!isPrimitiveType(p.returnType) && info.returnType)
      p.returnClass = vm.findClassByMultiname(f.mod, info.returnType);
    p.typesResolved = true;
  }
  for (int i = 0; i < params; ++i) {
    Value v = i < argc        ? args[i]
              : i >= required ? vm.makeDefault(f.mod, info.optional[size_t(i - required)], 0)
                              : Value();
    if (ClassObject* c = p.paramClasses[size_t(i)])
      v = vm.coerceToClass(v, c);
    else
      v = vm.coerceSlot(v, p.paramTypes[size_t(i)]);
    f.locals[size_t(i) + 1] = v;
  }
  if (info.flags & kNeedRest) {
    std::vector<Value> rest;
    for (int i = params; i < argc; ++i) rest.push_back(args[i]);
    f.locals[size_t(params) + 1] = Value::object(vm.newArray(std::move(rest)));
  } else if (info.flags & kNeedArguments) {
    ArrayObject* a = vm.newArray(std::vector<Value>(args, args + argc));
    FunctionObject* callee = vm.newFunction(f.m, f.outer);
    a->dyn.set("callee", Value::object(callee));
    a->dyn.setDontEnum("callee", true);
    f.locals[size_t(params) + 1] = Value::object(a);
  }
}

// Enumeration for hasnext2/nextname/nextvalue: indices from 1; 0 = done.
uint32_t nextEnumIndex(Vm& vm, Object* o, uint32_t i);
Value enumName(Vm& vm, Object* o, uint32_t i);
Value enumValue(Vm& vm, Object* o, uint32_t i);

// A return value as the method's declared type takes it; a value of another class is the
// player's coercion error.
Value Vm::coerceReturn(const Prepared& p, const Value& v) {
  if (p.returnType.empty() || p.returnType == "*") return v;
  if (p.returnType == "void") return Value();
  if (p.returnClass) return coerceToClass(v, p.returnClass);
  return coerceSlot(v, p.returnType);
}

Value Vm::interpret(Method* m, Scope* outer, const Value& self, const Value* args, int argc) {
  Prepared& p = *prepare(m);
  Frame f(*this, m, p, outer);
  bindArguments(*this, f, self, args, argc);
  f.stack.reserve(p.maxStack + 1);
  f.scopes.reserve(p.maxScope);
  const std::vector<Insn>& code = p.code;
  const AbcFile& abc = f.mod.abc;
  size_t pc = 0;
  for (;;) {
    try {
      for (;;) {
        if (pc >= code.size()) throwError("VerifyError", 1020, "Code cannot fall off the end of a method.");
        if (budgetLeft == 0) {
          Value msg = Value::string(
              "Error #1502: A script has executed for longer than the default timeout period of 15 seconds.");
          ScriptThrow t{constructInstance(errorClass, &msg, 1)};
          t.uncatchable = true;
          throw t;
        }
        --budgetLeft;
        const Insn& in = code[pc++];
        switch (in.op) {
          case 0x01:
          case 0x02:
          case 0x09:
          case 0xEF:
          case 0xF0:
          case 0xF1:
          case 0xF2:
          case 0xF3:
          case 0x06:
            break;
          case 0x07:
            f.pop();
            break;  // dxnslate
          case 0x03:
            throw ScriptThrow{f.pop()};
          case 0x04: {  // getsuper
            const Name& n = f.name(in.a);
            Value obj = f.pop();
            if (obj.isNullish()) throwNull(obj);
            ClassObject* base = m->owner ? m->owner->base : nullptr;
            const Binding* b = base ? base->instanceTraits.find(n.local, n.set ? n.set : nullptr) : nullptr;
            if (b && !n.set) b = base->instanceTraits.find(n.local, n.single);
            if (!b) {
              f.push(getProperty(obj, n));
              break;
            }
            f.push(lookupTrait(obj, obj.isObject() ? obj.o : nullptr, *b));
            break;
          }
          case 0x05: {  // setsuper
            Value v = f.pop();
            const Name& n = f.name(in.a);
            Value obj = f.pop();
            if (obj.isNullish()) throwNull(obj);
            ClassObject* base = m->owner ? m->owner->base : nullptr;
            const Binding* b = base ? (n.set ? base->instanceTraits.find(n.local, n.set)
                                             : base->instanceTraits.find(n.local, n.single))
                                    : nullptr;
            if (b && b->kind == Binding::Accessor && b->setter)
              invoke(b->setter, b->setter->scope, obj, &v, 1);
            else
              setProperty(obj, n, v);
            break;
          }
          case 0x08:
            f.locals[in.a] = Value();
            break;
          case 0x0C: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(a, b) != 1) pc = size_t(in.target);
            break;
          }
          case 0x0D: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(b, a) != 0) pc = size_t(in.target);
            break;
          }
          case 0x0E: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(b, a) != 1) pc = size_t(in.target);
            break;
          }
          case 0x0F: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(a, b) != 0) pc = size_t(in.target);
            break;
          }
          case 0x10:
            pc = size_t(in.target);
            break;
          case 0x11:
            if (toBoolean(f.pop())) pc = size_t(in.target);
            break;
          case 0x12:
            if (!toBoolean(f.pop())) pc = size_t(in.target);
            break;
          case 0x13: {
            Value b = f.pop(), a = f.pop();
            if (looseEquals(a, b)) pc = size_t(in.target);
            break;
          }
          case 0x14: {
            Value b = f.pop(), a = f.pop();
            if (!looseEquals(a, b)) pc = size_t(in.target);
            break;
          }
          case 0x15: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(a, b) == 1) pc = size_t(in.target);
            break;
          }
          case 0x16: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(b, a) == 0) pc = size_t(in.target);
            break;
          }
          case 0x17: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(b, a) == 1) pc = size_t(in.target);
            break;
          }
          case 0x18: {
            Value b = f.pop(), a = f.pop();
            if (lessThan(a, b) == 0) pc = size_t(in.target);
            break;
          }
          case 0x19: {
            Value b = f.pop(), a = f.pop();
            if (strictEquals(a, b)) pc = size_t(in.target);
            break;
          }
          case 0x1A: {
            Value b = f.pop(), a = f.pop();
            if (!strictEquals(a, b)) pc = size_t(in.target);
            break;
          }
          case 0x1B: {
            int32_t index = toInt(f.pop());
            const auto& t = p.switches[size_t(in.target)];
            pc = size_t(index >= 0 && size_t(index) + 1 < t.size() ? t[size_t(index) + 1] : t[0]);
            break;
          }
          case 0x1C:
          case 0x30: {  // pushwith, pushscope
            Value v = f.pop();
            if (v.isNullish()) throwNull(v);
            if (f.scopes.size() >= std::max<uint32_t>(p.maxScope, 1) + 64)
              throwError("VerifyError", 1017, "Scope stack overflow occurred.");
            f.scopes.push_back(v);
            f.withs.push_back(in.op == 0x1C);
            break;
          }
          case 0x1D:
            if (f.scopes.empty()) throwError("VerifyError", 1018, "Scope stack underflow occurred.");
            f.scopes.pop_back();
            f.withs.pop_back();
            break;
          case 0x1E: {  // nextname
            int32_t i = toInt(f.pop());
            Value o = f.pop();
            f.push(o.isObject() ? enumName(*this, o.o, uint32_t(i)) : Value());
            break;
          }
          case 0x23: {  // nextvalue
            int32_t i = toInt(f.pop());
            Value o = f.pop();
            f.push(o.isObject() ? enumValue(*this, o.o, uint32_t(i)) : Value());
            break;
          }
          case 0x1F: {  // hasnext
            int32_t i = toInt(f.pop());
            Value o = f.pop();
            f.push(Value::integer(o.isObject() ? int32_t(nextEnumIndex(*this, o.o, uint32_t(i))) : 0));
            break;
          }
          case 0x32: {  // hasnext2
            Value& obj = f.locals[in.a];
            uint32_t i = toUint(f.locals[in.b]);
            bool found = false;
            for (int guard = 0; obj.isObject() && guard < 100000; ++guard) {
              i = nextEnumIndex(*this, obj.o, i);
              if (i) {
                found = true;
                break;
              }
              Object* proto = obj.o->proto;
              obj = proto ? Value::object(proto) : Value::null();
            }
            if (!found) obj = Value::null();
            f.locals[in.b] = Value::integer(int32_t(found ? i : 0));
            f.push(Value::boolean(found));
            break;
          }
          case 0x20:
            f.push(Value::null());
            break;
          case 0x21:
            f.push(Value());
            break;
          case 0x24:
            f.push(Value::integer(int8_t(in.a)));
            break;
          case 0x25:
            f.push(Value::integer(int16_t(in.a)));
            break;
          case 0x26:
            f.push(Value::boolean(true));
            break;
          case 0x27:
            f.push(Value::boolean(false));
            break;
          case 0x28:
            f.push(Value::number(std::nan("")));
            break;
          case 0x29:
            f.pop();
            break;
          case 0x2A: {
            Value v = f.top();
            f.push(v);
            break;
          }
          case 0x2B: {
            Value b = f.pop(), a = f.pop();
            f.push(b);
            f.push(a);
            break;
          }
          case 0x2C:
            f.push(Value::string(f.mod.strs[in.a]));
            break;
          case 0x2D:
            f.push(Value::integer(abc.ints[in.a]));
            break;
          case 0x2E:
            f.push(Value::number(abc.uints[in.a]));
            break;
          case 0x2F:
            f.push(Value::number(abc.doubles[in.a]));
            break;
          case 0x31:
            f.push(makeDefault(f.mod, AbcConstant{kNsNamespace, in.a}, 0));
            break;
          case 0x40: {
            Method* fm = methodOf(f.mod, in.a);
            f.push(Value::object(newFunction(fm, f.captureScope())));
            break;
          }
          case 0x41: {  // call
            auto args = f.popArgs(in.a);
            Value self = f.pop(), fn = f.pop();
            f.push(call(fn, self, args.data(), int(args.size())));
            break;
          }
          case 0x42: {  // construct
            auto args = f.popArgs(in.a);
            Value ctor = f.pop();
            f.push(construct(ctor, args.data(), int(args.size())));
            break;
          }
          case 0x43:
          case 0x44: {  // callmethod, callstatic
            auto args = f.popArgs(in.b);
            Value self = f.pop();
            Method* target = nullptr;
            if (in.op == 0x44) target = methodOf(f.mod, in.a);
            if (!target) throwError("VerifyError", 1051, "Illegal early binding access.");
            f.push(invoke(target, target->scope, self, args.data(), int(args.size())));
            break;
          }
          case 0x45:
          case 0x4E: {  // callsuper, callsupervoid
            auto args = f.popArgs(in.b);
            const Name& n = f.name(in.a);
            Value self = f.pop();
            if (self.isNullish()) throwNull(self);
            ClassObject* base = m->owner ? m->owner->base : nullptr;
            const Binding* b = base ? (n.set ? base->instanceTraits.find(n.local, n.set)
                                             : base->instanceTraits.find(n.local, n.single))
                                    : nullptr;
            Value r;
            if (b && b->kind == Binding::Method)
              r = invoke(b->method, b->method->scope, self, args.data(), int(args.size()));
            else if (b)
              r = call(lookupTrait(self, self.isObject() ? self.o : nullptr, *b), self, args.data(), int(args.size()));
            else
              throwError(
                  "ReferenceError", 1070,
                  "Method " + n.local + " not found on " + (base ? base->qualifiedName() : std::string("Object")));
            if (in.op == 0x45) f.push(r);
            break;
          }
          case 0x46:
          case 0x4C:
          case 0x4F: {  // callproperty, callproplex, callpropvoid
            auto args = f.popArgs(in.b);
            Name n = f.name(in.a);
            Value obj = f.pop();
            Value r = callProperty(obj, n, args.data(), int(args.size()), in.op == 0x4C);
            if (in.op != 0x4F) f.push(r);
            break;
          }
          case 0x47:  // returnvoid: undefined as the declared type takes it (0 for int, false, null)
            return coerceReturn(p, Value());
          case 0x48:
            return coerceReturn(p, f.pop());
          case 0x49: {  // constructsuper
            auto args = f.popArgs(in.a);
            Value self = f.pop();
            runInitializer(m->owner ? m->owner->base : nullptr, self, args.data(), int(args.size()));
            break;
          }
          case 0x4A: {  // constructprop
            auto args = f.popArgs(in.b);
            Name n = f.name(in.a);
            Value obj = f.pop();
            f.push(constructProperty(obj, n, args.data(), int(args.size())));
            break;
          }
          case 0x53: {  // applytype
            auto params = f.popArgs(in.a);
            Value base = f.pop();
            if (!base.isObject() || base.o != vectorClass || params.size() != 1)
              throwError("TypeError", 1127, "Type application attempted on a non-parameterized type.");
            ClassObject* elem = params[0].isObject() && params[0].o->kind == ObjKind::Class
                                    ? static_cast<ClassObject*>(params[0].o)
                                    : nullptr;
            f.push(Value::object(specialiseVector(elem)));
            break;
          }
          case 0x55: {  // newobject
            auto kv = f.popArgs(in.a * 2);
            Object* o = newObject();
            for (size_t i = 0; i + 1 < kv.size(); i += 2) o->dyn.set(toString(kv[i]), kv[i + 1]);
            f.push(Value::object(o));
            break;
          }
          case 0x56:
            f.push(Value::object(newArray(f.popArgs(in.a))));
            break;
          case 0x57: {  // newactivation
            if (!p.activationBuilt) {
              const AbcBody& body = abc.bodies[size_t(abc.methods[m->index].body)];
              buildTraits(f.mod, body.traits, p.activation, nullptr, nullptr, nullptr);
              p.activationBuilt = true;
            }
            Object* a = heap.make<Object>();
            a->kind = ObjKind::Activation;
            a->traits = &p.activation;
            a->dynamic = false;
            a->slots.resize(p.activation.slots.size());
            for (size_t i = 0; i < a->slots.size(); ++i) a->slots[i] = p.activation.slots[i].initial;
            f.push(Value::object(a));
            break;
          }
          case 0x58: {  // newclass
            Value base = f.pop();
            ClassObject* bc =
                base.isObject() && base.o->kind == ObjKind::Class ? static_cast<ClassObject*>(base.o) : nullptr;
            if (!base.isNull() && !bc)
              throwError("VerifyError", 1014,
                         "Class " + multinameText(f.mod, abc.instances[in.a].name) + " could not be found.");
            if (bc && bc->isFinal)
              throwError(
                  "VerifyError", 1103,
                  "Class " + multinameText(f.mod, abc.instances[in.a].name) + " cannot extend final base class.");
            f.push(Value::object(newClass(f.mod, in.a, bc, f.captureScope())));
            break;
          }
          case 0x59: {  // getdescendants
            const Name& n = f.name(in.a);
            Value obj = f.pop();
            if (!obj.isObject() || (obj.o->kind != ObjKind::XML && obj.o->kind != ObjKind::XMLList))
              throwError("TypeError", 1016, "Descendants operator (..) not supported on type " + className(obj) + ".");
            f.push(callPublic(obj, "descendants", {Value::string(n.local)}));
            break;
          }
          case 0x5A: {  // newcatch (its handler checked when the body was prepared)
            const Handler& h = p.handlers[in.a];
            Object* c = heap.make<Object>();
            c->kind = ObjKind::Activation;
            auto* t = new Traits();
            catchTraits_.emplace_back(t);
            if (h.varName) {
              const AbcMultiname& mn = abc.multinames[h.varName];
              Binding b;
              b.ns = mn.kind == kQName ? f.mod.ns[mn.ns] : kPublicNs;
              t->slots.push_back({});
              t->put(abc.strings[mn.name], b);
            }
            c->traits = t;
            c->slots.resize(t->slots.size());
            f.push(Value::object(c));
            break;
          }
          case 0x5D:
            f.push(f.findProperty(f.name(in.a), true));
            break;
          case 0x5E:
            f.push(f.findProperty(f.name(in.a), false));
            break;
          case 0x5F: {
            Value holder;
            if (!findGlobal(f.mod.names[in.a], &holder))
              throwError("ReferenceError", 1065, "Variable " + f.mod.names[in.a].local + " is not defined.");
            f.push(holder);
            break;
          }
          case 0x60: {  // getlex
            const Name& n = f.mod.names[in.a];
            Value holder = f.findProperty(n, true);
            f.push(getProperty(holder, n));
            break;
          }
          case 0x61:
          case 0x68: {  // setproperty, initproperty
            Value v = f.pop();
            Name n = f.name(in.a);
            Value obj = f.pop();
            setProperty(obj, n, v, in.op == 0x68);
            break;
          }
          case 0x62:
            f.push(f.locals[in.a]);
            break;
          case 0x63:
            f.locals[in.a] = f.pop();
            break;
          case 0x64:
            f.push(f.globalScope());
            break;
          case 0x65:
            if (in.a >= f.scopes.size())
              throwError("VerifyError", 1019, "Getscopeobject " + std::to_string(in.a) + " is out of bounds.");
            f.push(f.scopes[in.a]);
            break;
          case 0x66: {
            Name n = f.name(in.a);
            Value obj = f.pop();
            f.push(getProperty(obj, n));
            break;
          }
          case 0x6A: {
            Name n = f.name(in.a);
            Value obj = f.pop();
            f.push(Value::boolean(deleteProperty(obj, n)));
            break;
          }
          case 0x6C: {  // getslot
            Value obj = f.pop();
            if (obj.isNullish()) throwNull(obj);
            if (!obj.isObject() || in.a == 0 || in.a > obj.o->slots.size())
              throwError("VerifyError", 1026, "Slot " + std::to_string(in.a) + " exceeds slotCount.");
            f.push(obj.o->slots[in.a - 1]);
            break;
          }
          case 0x6D: {  // setslot
            Value v = f.pop();
            Value obj = f.pop();
            if (obj.isNullish()) throwNull(obj);
            if (!obj.isObject() || in.a == 0 || in.a > obj.o->slots.size())
              throwError("VerifyError", 1026, "Slot " + std::to_string(in.a) + " exceeds slotCount.");
            const Traits* t = obj.o->traits;
            obj.o->slots[in.a - 1] = t && in.a - 1 < t->slots.size() ? coerceSlot(v, t->slots[in.a - 1].typeName) : v;
            break;
          }
          case 0x6E:
          case 0x6F: {  // getglobalslot, setglobalslot
            Value g = f.globalScope();
            if (!g.isObject() || in.a == 0 || in.a > g.o->slots.size())
              throwError("VerifyError", 1026, "Slot exceeds slotCount.");
            if (in.op == 0x6E)
              f.push(g.o->slots[in.a - 1]);
            else
              g.o->slots[in.a - 1] = f.pop();
            break;
          }
          case 0x70:
          case 0x85: {  // convert_s, coerce_s
            Value v = f.pop();
            f.push(in.op == 0x85 && v.isNullish() ? Value::null() : Value::string(toStr(v)));
            break;
          }
          case 0x71:
          case 0x72:
            f.push(Value::string(xmlEscape(toString(f.pop()), in.op == 0x72)));
            break;
          case 0x73:
          case 0x83:
            f.push(Value::integer(toInt(f.pop())));
            break;
          case 0x74:
          case 0x88:
            f.push(Value::number(toUint(f.pop())));
            break;
          case 0x75:
          case 0x84:
            f.push(Value::number(toNumber(f.pop())));
            break;
          case 0x76:
          case 0x81:
            f.push(Value::boolean(toBoolean(f.pop())));
            break;
          case 0x77: {
            if (f.top().isNullish()) throwNull(f.top());
            break;
          }
          case 0x89: {
            if (f.top().isUndefined()) f.top() = Value::null();
            break;
          }
          case 0x78: {
            Value& v = f.top();
            if (!v.isObject() || (v.o->kind != ObjKind::XML && v.o->kind != ObjKind::XMLList))
              throwError("TypeError", 1123,
                         "Filter operator not supported on type " + (v.isNumber() ? "Number" : className(v)) + ".");
            break;
          }
          case 0x80: {  // coerce
            ClassObject* c = f.classAt(in.a);
            if (c) f.top() = coerceToClass(f.top(), c);
            break;
          }
          case 0x82:
            break;
          case 0x86: {
            ClassObject* c = f.classAt(in.a);
            if (!isType(*this, f.top(), c)) f.top() = Value::null();
            break;
          }
          case 0x87:
          case 0xB3: {  // astypelate, istypelate
            Value t = f.pop();
            Value v = f.pop();
            if (!t.isObject() || t.o->kind != ObjKind::Class)
              throwError("TypeError", 1041, "The right-hand side of operator must be a class.");
            bool is = isType(*this, v, static_cast<ClassObject*>(t.o));
            f.push(in.op == 0xB3 ? Value::boolean(is) : is ? v : Value::null());
            break;
          }
          case 0xB2: {
            ClassObject* c = f.classAt(in.a);
            f.top() = Value::boolean(isType(*this, f.top(), c));
            break;
          }
          case 0x90:
            f.push(Value::number(-toNumber(f.pop())));
            break;
          case 0x91:
            f.push(Value::number(toNumber(f.pop()) + 1));
            break;
          case 0x93:
            f.push(Value::number(toNumber(f.pop()) - 1));
            break;
          case 0x92:
            f.locals[in.a] = Value::number(toNumber(f.locals[in.a]) + 1);
            break;
          case 0x94:
            f.locals[in.a] = Value::number(toNumber(f.locals[in.a]) - 1);
            break;
          case 0xC2:
            f.locals[in.a] = Value::integer(int32_t(uint32_t(toInt(f.locals[in.a])) + 1u));
            break;
          case 0xC3:
            f.locals[in.a] = Value::integer(int32_t(uint32_t(toInt(f.locals[in.a])) - 1u));
            break;
          case 0xC0:
            f.push(Value::integer(int32_t(uint32_t(toInt(f.pop())) + 1u)));
            break;
          case 0xC1:
            f.push(Value::integer(int32_t(uint32_t(toInt(f.pop())) - 1u)));
            break;
          case 0xC4:
            f.push(Value::integer(int32_t(0u - uint32_t(toInt(f.pop())))));
            break;
          case 0x95:
            f.push(Value::string(typeOf(f.pop())));
            break;
          case 0x96:
            f.push(Value::boolean(!toBoolean(f.pop())));
            break;
          case 0x97:
            f.push(Value::integer(~toInt(f.pop())));
            break;
          case 0xA0: {
            Value b = f.pop(), a = f.pop();
            f.push(add(a, b));
            break;
          }
          case 0xA1: {
            Value b = f.pop(), a = f.pop();
            double x = toNumber(a);
            f.push(Value::number(x - toNumber(b)));
            break;
          }
          case 0xA2: {
            Value b = f.pop(), a = f.pop();
            double x = toNumber(a);
            f.push(Value::number(x * toNumber(b)));
            break;
          }
          case 0xA3: {
            Value b = f.pop(), a = f.pop();
            double x = toNumber(a);
            f.push(Value::number(x / toNumber(b)));
            break;
          }
          case 0xA4: {
            Value b = f.pop(), a = f.pop();
            double x = toNumber(a);
            f.push(Value::number(std::fmod(x, toNumber(b))));
            break;
          }
          case 0xA5: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(int32_t(uint32_t(x) << (toUint(b) & 31))));
            break;
          }
          case 0xA6: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(x >> (toUint(b) & 31)));
            break;
          }
          case 0xA7: {
            Value b = f.pop(), a = f.pop();
            uint32_t x = toUint(a);
            f.push(Value::number(x >> (toUint(b) & 31)));
            break;
          }
          case 0xA8: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(x & toInt(b)));
            break;
          }
          case 0xA9: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(x | toInt(b)));
            break;
          }
          case 0xAA: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(x ^ toInt(b)));
            break;
          }
          case 0xAB: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(looseEquals(a, b)));
            break;
          }
          case 0xAC: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(strictEquals(a, b)));
            break;
          }
          case 0xAD: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(lessThan(a, b) == 1));
            break;
          }
          case 0xAE: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(lessThan(b, a) == 0));
            break;
          }
          case 0xAF: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(lessThan(b, a) == 1));
            break;
          }
          case 0xB0: {
            Value b = f.pop(), a = f.pop();
            f.push(Value::boolean(lessThan(a, b) == 0));
            break;
          }
          case 0xC5: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(int32_t(uint32_t(x) + uint32_t(toInt(b)))));
            break;
          }
          case 0xC6: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(int32_t(uint32_t(x) - uint32_t(toInt(b)))));
            break;
          }
          case 0xC7: {
            Value b = f.pop(), a = f.pop();
            int32_t x = toInt(a);
            f.push(Value::integer(int32_t(uint32_t(x) * uint32_t(toInt(b)))));
            break;
          }
          case 0xB1: {  // instanceof
            Value t = f.pop(), v = f.pop();
            if (!t.isObject() || (t.o->kind != ObjKind::Class && t.o->kind != ObjKind::Function))
              throwError("TypeError", 1040, "The right-hand side of instanceof must be a class or function.");
            Value proto = getPublic(t, "prototype");
            bool r = false;
            if (proto.isObject()) {
              Object* o = v.isObject() ? v.o->proto : nullptr;
              if (!v.isObject() && !v.isNullish()) {
                ClassObject* c = classOf(v);
                if (c == intClass || c == uintClass) c = numberClass;
                o = c ? c->prototypeObj : nullptr;
              }
              for (int guard = 0; o && guard < 100000; o = o->proto, ++guard)
                if (o == proto.o) {
                  r = true;
                  break;
                }
            }
            f.push(Value::boolean(r));
            break;
          }
          case 0xB4: {  // in
            Value obj = f.pop(), n = f.pop();
            if (obj.isNullish()) throwNull(obj);
            f.push(Value::boolean(hasProperty(obj, nameFromValue(n, nullptr))));
            break;
          }
          case 0xD0:
          case 0xD1:
          case 0xD2:
          case 0xD3:
            f.push(f.locals[in.op - 0xD0u]);
            break;
          case 0xD4:
          case 0xD5:
          case 0xD6:
          case 0xD7:
            f.locals[in.op - 0xD4u] = f.pop();
            break;
          default:
            throwError("VerifyError", 1011, "Method contained illegal opcode " + std::to_string(in.op) + ".");
        }
      }
    } catch (ScriptThrow& t) {
      if (t.uncatchable) throw;
      size_t at = pc ? pc - 1 : 0;
      const Handler* found = nullptr;
      for (const Handler& h : p.handlers) {
        if (at < h.from || at >= h.to) continue;
        if (h.type) {
          ClassObject* c = findClassByMultiname(f.mod, h.type);
          if (!c || !isType(*this, t.value, c)) continue;
        }
        found = &h;
        break;
      }
      if (!found) throw;
      f.stack.clear();
      f.scopes.clear();
      f.withs.clear();
      f.stack.push_back(t.value);
      pc = found->target;
    }
  }
}

}  // namespace swf::avm2
