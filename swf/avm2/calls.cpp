// Calls and construction, object creation, the player's errors, and the helpers that
// define the built-in classes.
#include "swf/avm2/vm.h"

namespace swf::avm2 {

// Before objectClass exists, as while installBuiltins is still defining the object classes, the
// new object gets no class and no prototype.
Object* Vm::newObject() {
  Object* o = heap.make<Object>();
  o->cls = objectClass;
  o->proto = objectClass ? objectClass->prototypeObj : nullptr;
  return o;
}

// The items are taken by value and moved in, so the caller's vector is not copied a second time.
ArrayObject* Vm::newArray(std::vector<Value> items) {
  auto* a = heap.make<ArrayObject>();
  a->kind = ObjKind::Array;
  a->cls = arrayClass;
  a->traits = arrayClass ? &arrayClass->instanceTraits : nullptr;
  a->proto = arrayClass ? arrayClass->prototypeObj : nullptr;
  a->items = std::move(items);
  return a;
}

FunctionObject* Vm::newFunction(Method* m, Scope* scope) {
  auto* f = heap.make<FunctionObject>();
  f->kind = ObjKind::Function;
  f->cls = functionClass;
  f->traits = functionClass ? &functionClass->instanceTraits : nullptr;
  f->proto = functionClass ? functionClass->prototypeObj : nullptr;
  f->method = m;
  f->scope = scope;
  return f;
}

// The closure runs in its method's own scope, and because bound is set, call ignores the caller's
// receiver and construct refuses it.
FunctionObject* Vm::newMethodClosure(Method* m, const Value& self) {
  FunctionObject* f = newFunction(m, m->scope);
  f->boundThis = self;
  f->bound = true;
  f->dynamic = false;
  return f;
}

// A native has no scope, and call skips the global-receiver substitution for native methods.
FunctionObject* Vm::newNative(NativeFn fn, const std::string& name, int length) {
  return newFunction(addNativeMethod(fn, name, length), nullptr);
}

// The prototype is created on first request and reused afterwards; its constructor property points
// back at the function but stays out of enumeration.
Object* Vm::functionPrototype(FunctionObject* f) {
  if (!f->prototypeObj) {
    f->prototypeObj = newObject();
    f->prototypeObj->dyn.set("constructor", Value::object(f));
    f->prototypeObj->dyn.setDontEnum("constructor", true);
  }
  return f->prototypeObj;
}

// A function value runs its method: a bound closure always uses its stored receiver, and any other
// receiver is the one passed in. A class value used as a function runs its callFn if it has one;
// otherwise it coerces exactly one argument, so a call with two arguments throws error 1112.
Value Vm::call(const Value& fn, const Value& self, const Value* args, int argc) {
  if (fn.isObject() && fn.o->kind == ObjKind::Function) {
    auto* f = static_cast<FunctionObject*>(fn.o);
    Value receiver = f->bound ? f->boundThis : self;
    if (receiver.isNullish() && !f->method->native) {
      // A plain function called without a receiver gets its global object.
      Scope* s = f->scope;
      while (s && s->parent) s = s->parent;
      if (s) receiver = s->value;
    }
    // A null or undefined scope passed to invoke falls back to the method's own scope.
    return invoke(f->method, f->scope, receiver, args, argc);
  }
  if (fn.isObject() && fn.o->kind == ObjKind::Class) {
    auto* c = static_cast<ClassObject*>(fn.o);
    if (c->callFn) return c->callFn(*this, fn, args, argc);
    if (argc != 1)
      throwError("ArgumentError", 1112,
                 "Argument count mismatch on class coercion.  Expected 1, got " + std::to_string(argc) + ".");
    return coerceToClass(args[0], c);
  }
  // throwError ends in a throw, so control never falls out of this function.
  throwError("TypeError", 1006, "value is not a function.");
}

Value Vm::invoke(Method* m, Scope* scope, const Value& self, const Value* args, int argc) {
  char here;
  // The address of a local approximates the current stack position; the check assumes the stack
  // grows downward from stackBase and is skipped while stackBase is zero. For example, stackBase
  // 0x9000 and a local at 0x7000 give 0x2000 bytes used.
  uintptr_t at = reinterpret_cast<uintptr_t>(&here);
  if (depth >= maxCallDepth || (stackBase && stackBase > at && stackBase - at > maxStackBytes))
    throwError("Error", 1023, "Stack overflow occurred.");
  ++depth;
  // The destructor undoes the increment on every exit, including a ScriptThrow from the callee, so
  // depth stays balanced.
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{depth};
  if (m->native) {
    // A negative required turns the arity check off. With required 1 and paramCount 2, three
    // arguments report "Expected 2, got 3" and none report "Expected 1, got 0".
    if (m->required >= 0 && (argc < m->required || argc > m->paramCount))
      throwError("ArgumentError", 1063,
                 "Argument count mismatch on " + m->name + "(). Expected " +
                     std::to_string(argc < m->required ? m->required : m->paramCount) + ", got " +
                     std::to_string(argc) + ".");
    // Records which native is running before it is entered; the value is not reset afterwards.
    nativeMethod = m;
    return m->native(*this, self, args, argc);
  }
  return interpret(m, scope ? scope : m->scope, self, args, argc);
}

Value Vm::construct(const Value& ctor, const Value* args, int argc) {
  if (ctor.isObject() && ctor.o->kind == ObjKind::Class)
    return constructInstance(static_cast<ClassObject*>(ctor.o), args, argc);
  if (ctor.isObject() && ctor.o->kind == ObjKind::Function) {
    auto* f = static_cast<FunctionObject*>(ctor.o);
    if (f->bound || f->method->native)
      throwError("TypeError", 1064, "Cannot call method " + f->method->name + " as constructor.");
    Object* o = newObject();
    // A prototype property that is not an object falls back to Object's prototype.
    Value proto = getPublic(ctor, "prototype");
    o->proto = proto.isObject() ? proto.o : objectClass->prototypeObj;
    Value r = invoke(f->method, f->scope, Value::object(o), args, argc);
    // An object returned by the constructor replaces the new object; a primitive result is
    // dropped.
    return r.isObject() ? r : Value::object(o);
  }
  throwError("TypeError", 1007, "Instantiation attempted on a non-constructor.");
}

Object* Vm::newInstanceShell(ClassObject* cls) {
  Object* o = nullptr;
  switch (cls->instanceKind) {
    case ObjKind::Array:
      o = heap.make<ArrayObject>();
      break;
    case ObjKind::Error:
      o = heap.make<ErrorObject>();
      break;
    case ObjKind::Plain:
      o = heap.make<Object>();
      break;
    // The built-in's constructor is called with no arguments and must hand back an object of
    // exactly the class's instance kind.
    default: {
      // A subclass of a built-in with its own kind of object: the built-in makes it, so
      // the object is what its kind says.
      Value made = cls->nativeCtor ? cls->nativeCtor(*this, cls, nullptr, 0) : Value();
      if (made.isObject() && made.o->kind == cls->instanceKind)
        o = made.o;
      else
        throwError("TypeError", 1007, "Instantiation attempted on a non-constructor.");
      break;
    }
  }
  o->kind = cls->instanceKind;
  o->cls = cls;
  o->traits = &cls->instanceTraits;
  o->proto = cls->prototypeObj;
  o->dynamic = !cls->sealed;
  // Each instance gets one slot per instance-trait slot, each starting at that slot's initial
  // value.
  o->slots.resize(cls->instanceTraits.slots.size());
  for (size_t i = 0; i < o->slots.size(); ++i) o->slots[i] = cls->instanceTraits.slots[i].initial;
  return o;
}

Value Vm::constructInstance(ClassObject* cls, const Value* args, int argc) {
  if (cls->isInterface) throwError("TypeError", 1115, cls->qualifiedName() + " is not a constructor.");
  // A class with a native constructor and no bytecode initializer is built entirely natively; a
  // script subclass with its own iinit goes through the shell and the initializer instead.
  if (cls->nativeCtor && (!cls->iinit || cls->iinit->native)) return cls->nativeCtor(*this, cls, args, argc);
  if (!cls->iinit && !cls->nativeInit) throwError("TypeError", 1115, cls->qualifiedName() + " is not a constructor.");
  Object* o = newInstanceShell(cls);
  Value self = Value::object(o);
  runInitializer(cls, self, args, argc);
  return self;
}

// Runs the nearest initializer up the base chain; a base reached this way gets no arguments.
void Vm::runInitializer(ClassObject* cls, const Value& self, const Value* args, int argc) {
  if (!cls) return;
  if (cls->iinit) {
    invoke(cls->iinit, cls->iinit->scope, self, args, argc);
    return;
  }
  if (cls->nativeInit) {
    cls->nativeInit(*this, self, args, argc);
    return;
  }
  runInitializer(cls->base, self, nullptr, 0);
}

void Vm::throwError(const std::string& clsName, int code, const std::string& text) {
  // An unknown class name falls back to errorClass, and the text is prefixed as in "Error #1006:
  // value is not a function.".
  ClassObject* cls = findClass(clsName);
  if (!cls) cls = errorClass;
  Value msg = Value::string("Error #" + std::to_string(code) + ": " + text);
  Value err = constructInstance(cls, &msg, 1);
  // The numeric code is kept as a dynamic __errorID property of the new error object.
  if (err.isObject()) err.o->dyn.set("__errorID", Value::integer(code));
  throw ScriptThrow{err};
}

// ---- defining built-ins ----

ClassObject* Vm::defineClass(const std::string& package, const std::string& name, ClassObject* base, NativeCtor ctor,
                             ObjKind kind, bool sealed) {
  auto* c = heap.make<ClassObject>();
  c->kind = ObjKind::Class;
  c->cls = classClass;
  c->proto = classClass ? classClass->prototypeObj : nullptr;
  c->traits = &c->classTraits;
  c->name = name;
  c->package = package;
  c->ns = internNs(kNsPackage, package);
  c->base = base;
  c->nativeCtor = ctor;
  c->instanceKind = kind;
  c->sealed = sealed;
  // Instance traits are copied at definition time, so traits added to the base later do not reach
  // this subclass; a Plain kind inherits the base's kind.
  if (base) {
    c->instanceTraits = base->instanceTraits;
    if (kind == ObjKind::Plain) c->instanceKind = base->instanceKind;
    c->nativeInit = base->nativeInit;
  }
  c->prototypeObj = heap.make<Object>();
  c->prototypeObj->cls = objectClass;
  c->prototypeObj->proto = base ? base->prototypeObj : nullptr;
  c->prototypeObj->dyn.set("constructor", Value::object(c));
  c->prototypeObj->dyn.setDontEnum("constructor", true);
  pinned.push_back(c);
  // Before globalObject exists no global name is defined, which is why installBuiltins makes it
  // first.
  if (globalObject) defineGlobal(package, name, Value::object(c));
  return c;
}

void Vm::method(ClassObject* cls, const std::string& name, NativeFn fn, int length, bool isStatic) {
  Binding b;
  b.kind = Binding::Method;
  b.method = addNativeMethod(fn, name, length);
  b.method->owner = cls;
  (isStatic ? cls->classTraits : cls->instanceTraits).put(name, b);
  if (!isStatic) {
    b.ns = as3Ns;
    cls->instanceTraits.put(name, b);
  }
}

void Vm::protoMethod(ClassObject* cls, const std::string& name, NativeFn fn, int length) {
  cls->prototypeObj->dyn.set(name, Value::object(newNative(fn, name, length)));
  cls->prototypeObj->dyn.setDontEnum(name, true);
  // The AS3 namespace reaches the same method as a fixed trait; the conversions stay
  // prototype properties only, so scripts can replace them on dynamic objects.
  if (name == "toString" || name == "toLocaleString" || name == "valueOf") return;
  Binding b;
  b.kind = Binding::Method;
  b.ns = as3Ns;
  // Reads back the function just stored so the AS3 trait shares its Method rather than making a
  // second one.
  b.method = static_cast<FunctionObject*>(cls->prototypeObj->dyn.find(name)->o)->method;
  b.method->owner = cls;
  cls->instanceTraits.put(name, b);
}

void Vm::getter(ClassObject* cls, const std::string& name, NativeFn fn, bool isStatic) {
  Traits& t = isStatic ? cls->classTraits : cls->instanceTraits;
  Binding b;
  // An existing public binding is merged in, so a getter and setter for one name can be added in
  // either order without losing the other half.
  if (const Binding* old = t.find(name, kPublicNs)) b = *old;
  b.kind = Binding::Accessor;
  b.getter = addNativeMethod(fn, name, 0);
  t.put(name, b);
}

void Vm::setter(ClassObject* cls, const std::string& name, NativeFn fn, bool isStatic) {
  Traits& t = isStatic ? cls->classTraits : cls->instanceTraits;
  Binding b;
  if (const Binding* old = t.find(name, kPublicNs)) b = *old;
  b.kind = Binding::Accessor;
  b.setter = addNativeMethod(fn, name, 1);
  t.put(name, b);
}

void Vm::constant(ClassObject* cls, const std::string& name, const Value& v) {
  Binding b;
  b.kind = Binding::Const;
  // The slot index is the count before the push, so a class's first constant lands in slot 0; the
  // value is kept both in the class's slots and in its class-trait slot list.
  b.slot = uint32_t(cls->slots.size());
  cls->slots.push_back(v);
  cls->classTraits.slots.push_back({"", v});
  cls->classTraits.put(name, b);
}

void Vm::installBuiltins() {
  globalObject = heap.make<Object>();
  globalObject->kind = ObjKind::Global;
  ownedTraits_.push_back(std::make_unique<Traits>());
  globalObject->traits = ownedTraits_.back().get();
  pinned.push_back(globalObject);
  // Object's classes come first because newObject, defineClass and the global object's prototype
  // all read objectClass.
  installObjectClasses(*this);
  globalObject->proto = objectClass->prototypeObj;
  globalObject->cls = objectClass;
  installNumberClasses(*this);
  installStringClass(*this);
  installArrayClass(*this);
  installErrorClasses(*this);
  installVectorClass(*this);
  installMiscClasses(*this);
}

}  // namespace swf::avm2
