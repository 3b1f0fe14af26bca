// Error and its subclasses: message and name as properties, errorID from the number the
// machine gave it.
#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

Value errorInit(Vm& vm, const Value& self, const Value* args, int argc) {
  if (!self.isObject()) return Value();
  Value msg = argc > 0 && !args[0].isUndefined() ? Value::string(vm.toStr(args[0])) : Value::string("");
  self.o->dyn.set("message", msg);
  self.o->dyn.setDontEnum("message", true);
  Value id = argc > 1 ? Value::integer(vm.toInt(args[1])) : Value::integer(0);
  self.o->dyn.set("__errorID", id);
  self.o->dyn.setDontEnum("__errorID", true);
  // The player's flash.errors classes name their instances plain "Error" (their prototypes
  // keep the class's name).
  for (ClassObject* c = self.o->cls; c; c = c->base)
    if (c->package == "flash.errors") {
      self.o->dyn.set("name", Value::string("Error"));
      self.o->dyn.setDontEnum("name", true);
      break;
    }
  return Value();
}

Value errorCtor(Vm& vm, ClassObject* cls, const Value* args, int argc) {
  Object* o = vm.newInstanceShell(cls);
  Value self = Value::object(o);
  errorInit(vm, self, args, argc);
  return self;
}

Value errorCall(Vm& vm, const Value& self, const Value* args, int argc) {
  return errorCtor(vm, static_cast<ClassObject*>(self.o), args, argc);
}

Value errorToString(Vm& vm, const Value& self, const Value*, int) {
  if (!self.isObject()) return Value::string("Error");
  std::string name = vm.toString(vm.getPublic(self, "name"));
  std::string msg = vm.toString(vm.getPublic(self, "message"));
  return Value::string(msg.empty() ? name : name + ": " + msg);
}

Value errorId(Vm& vm, const Value& self, const Value*, int) {
  if (!self.isObject()) return Value::integer(0);
  return Value::integer(vm.toInt(vm.getDyn(self.o, "__errorID")));
}

Value getStackTrace(Vm&, const Value&, const Value*, int) { return Value::null(); }

// flash.errors.DRMManagerError(message, id, subErrorID): a third number and its own text.
Value drmInit(Vm& vm, const Value& self, const Value* args, int argc) {
  errorInit(vm, self, args, argc);
  if (self.isObject()) {
    self.o->dyn.set("__subErrorID", Value::integer(argc > 2 ? vm.toInt(args[2]) : 0));
    self.o->dyn.setDontEnum("__subErrorID", true);
  }
  return Value();
}
Value drmCtor(Vm& vm, ClassObject* cls, const Value* args, int argc) {
  Value self = Value::object(vm.newInstanceShell(cls));
  drmInit(vm, self, args, argc);
  return self;
}
Value drmSubErrorId(Vm& vm, const Value& self, const Value*, int) {
  return self.isObject() ? Value::integer(vm.toInt(vm.getDyn(self.o, "__subErrorID"))) : Value::integer(0);
}
Value drmToString(Vm& vm, const Value& self, const Value*, int) {
  if (!self.isObject()) return Value::string("DRMManagerError");
  return Value::string("DRMManagerError: '" + vm.toString(vm.getPublic(self, "message")) + "', error ID:'" +
                       vm.toString(errorId(vm, self, nullptr, 0)) + "', subErrorID:'" +
                       vm.toString(drmSubErrorId(vm, self, nullptr, 0)) + "'");
}

}  // namespace

void installErrorClasses(Vm& vm) {
  ClassObject* e = vm.defineClass("", "Error", vm.objectClass, errorCtor, ObjKind::Error, false);
  vm.errorClass = e;
  e->nativeInit = errorInit;
  e->callFn = errorCall;
  e->prototypeObj->dyn.set("name", Value::string("Error"));
  e->prototypeObj->dyn.setDontEnum("name", true);
  e->prototypeObj->dyn.set("message", Value::string("Error"));
  e->prototypeObj->dyn.setDontEnum("message", true);
  vm.protoMethod(e, "toString", errorToString, 0);
  vm.getter(e, "errorID", errorId);
  vm.method(e, "getStackTrace", getStackTrace, 0);
  vm.constant(e, "length", Value::integer(1));
  const char* subs[] = {"DefinitionError", "EvalError",          "RangeError",   "ReferenceError",
                        "SecurityError",   "SyntaxError",        "TypeError",    "URIError",
                        "VerifyError",     "UninitializedError", "ArgumentError"};
  for (const char* name : subs) {
    ClassObject* c = vm.defineClass("", name, e, errorCtor, ObjKind::Error, false);
    c->callFn = errorCall;
    c->prototypeObj->dyn.set("name", Value::string(name));
    c->prototypeObj->dyn.setDontEnum("name", true);
    vm.constant(c, "length", Value::integer(1));
  }
  const char* flashErrors[][2] = {{"flash.errors", "IOError"},
                                  {"flash.errors", "EOFError"},
                                  {"flash.errors", "IllegalOperationError"},
                                  {"flash.errors", "MemoryError"},
                                  {"flash.errors", "StackOverflowError"},
                                  {"flash.errors", "ScriptTimeoutError"},
                                  {"flash.errors", "InvalidSWFError"}};
  for (const auto& fe : flashErrors) {
    ClassObject* c = vm.defineClass(fe[0], fe[1], e, errorCtor, ObjKind::Error, false);
    c->callFn = errorCall;
    c->prototypeObj->dyn.set("name", Value::string(fe[1]));
    c->prototypeObj->dyn.setDontEnum("name", true);
  }
  ClassObject* drm = vm.defineClass("flash.errors", "DRMManagerError", e, drmCtor, ObjKind::Error, false);
  drm->nativeInit = drmInit;
  drm->prototypeObj->dyn.set("name", Value());  // the player's prototype reads undefined here
  drm->prototypeObj->dyn.setDontEnum("name", true);
  vm.getter(drm, "subErrorID", drmSubErrorId);
  vm.method(drm, "toString", drmToString, 0);
}

}  // namespace swf::avm2
