// flash.utils functions, and the installation of the remaining built-in libraries.
#include <cmath>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

void installRegExpClass(Vm& vm);
void installDateClass(Vm& vm);
void installJsonClass(Vm& vm);
void installDictionaryClass(Vm& vm);
void installXmlClasses(Vm& vm);
void installDescribeType(Vm& vm);

namespace {

Value noop(Vm&, const Value&, const Value*, int) { return Value(); }

std::string qualifiedClassName(Vm& vm, const Value& v) {
  if (v.isNull()) return "null";
  if (v.isUndefined()) return "void";
  if (v.isObject() && v.o->kind == ObjKind::Class) return static_cast<ClassObject*>(v.o)->qualifiedName();
  if (v.isObject() && v.o->kind == ObjKind::Global) return "global";
  if (v.type == Type::Int) return "int";
  if (v.type == Type::Number) {
    ClassObject* c = vm.classOf(v);
    return c == vm.uintClass ? "int" : "Number";
  }
  ClassObject* c = vm.classOf(v);
  return c ? c->qualifiedName() : "Object";
}

Value getQualifiedClassName(Vm& vm, const Value&, const Value* a, int c) {
  return Value::string(qualifiedClassName(vm, arg(a, c, 0)));
}

Value getQualifiedSuperclassName(Vm& vm, const Value&, const Value* a, int c) {
  Value v = arg(a, c, 0);
  ClassObject* cls = v.isObject() && v.o->kind == ObjKind::Class ? static_cast<ClassObject*>(v.o) : vm.classOf(v);
  if (!cls || !cls->base) return Value::null();
  return Value::string(cls->base->qualifiedName());
}

Value getDefinitionByName(Vm& vm, const Value&, const Value* a, int c) {
  std::string name = vm.toString(arg(a, c, 0));
  if (ClassObject* cls = vm.findClass(name)) return Value::object(cls);
  Name n = vm.publicName(name);
  Value holder;
  if (vm.findGlobal(n, &holder)) return vm.getProperty(holder, n);
  vm.throwError("ReferenceError", 1065, "Variable " + name + " is not defined.");
}

Value getTimer(Vm& vm, const Value&, const Value*, int) { return Value::integer(int32_t(vm.clockMs)); }

void fn(Vm& vm, const std::string& package, const std::string& name, NativeFn f, int len) {
  vm.defineGlobal(package, name, Value::object(vm.newNative(f, name, len)));
}

}  // namespace

void installMiscClasses(Vm& vm) {
  fn(vm, "flash.utils", "getQualifiedClassName", getQualifiedClassName, 1);
  fn(vm, "avmplus", "getQualifiedClassName", getQualifiedClassName, 1);
  fn(vm, "avmplus", "getQualifiedSuperclassName", getQualifiedSuperclassName, 1);
  fn(vm, "flash.utils", "getQualifiedSuperclassName", getQualifiedSuperclassName, 1);
  fn(vm, "flash.utils", "getDefinitionByName", getDefinitionByName, 1);
  fn(vm, "flash.utils", "getTimer", getTimer, 0);
  fn(vm, "flash.net", "navigateToURL", noop, 2);
  fn(vm, "flash.system", "fscommand", noop, 2);

  installRegExpClass(vm);
  installDateClass(vm);
  installJsonClass(vm);
  installDictionaryClass(vm);
  installXmlClasses(vm);
  installDescribeType(vm);
  installFlashClasses(vm);
}

}  // namespace swf::avm2
