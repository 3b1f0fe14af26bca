// flash.utils.Proxy: an object whose property access is answered by its own methods.
//
// Design: a Proxy instance is an object of kind Proxy; the machine's special-property hooks
// for that kind turn every access that its traits do not answer into a call of one of the
// subclass's flash_proxy methods (getProperty, setProperty, hasProperty, deleteProperty,
// nextNameIndex, nextName, nextValue), with the name as a QName. Calls of a missing method
// go to flash_proxy::callProperty (Vm::callProperty asks proxyCall). Proxy's own versions
// of these methods throw the player's "must be overridden" error.
#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

const char* const kProxyUri = "http://www.adobe.com/2006/actionscript/flash/proxy";

NsId proxyNs(Vm& vm) { return vm.internNs(kNsNamespace, kProxyUri); }

// True when the object's traits hold the name: the ordinary rules answer.
bool inTraits(Object* o, const Name& name) {
  if (!o->traits) return false;
  if (name.anyNs) return false;  // p.*::x is always the proxy's
  if (name.set) return o->traits->find(name.local, name.set) != nullptr;
  return o->traits->find(name.local, name.single) != nullptr;
}

// The name as the proxy's methods receive it: a QName in the access's namespace (the public
// one when a namespace set includes it).
Value qnameOf(Vm& vm, const Name& name) {
  if (name.anyNs || name.anyName) {
    Value args[2] = {Value::null(), Value::string(name.anyName || name.local.empty() ? "*" : name.local)};
    return vm.construct(Value::object(vm.qnameClass), args, 2);
  }
  std::string uri;
  if (name.set) {
    bool hasPublic = false;
    for (NsId ns : *name.set) hasPublic |= vm.nsUri(ns).empty() && vm.nsKind(ns) != kNsPrivate;
    if (!hasPublic && !name.set->empty()) uri = vm.nsUri(name.set->front());
  } else {
    uri = vm.nsUri(name.single);
  }
  Value args[2] = {Value::string(uri), Value::string(name.local)};
  return vm.construct(Value::object(vm.qnameClass), args, 2);
}

Value callProxy(Vm& vm, Object* o, const std::string& method, const Value* args, int argc) {
  Name n;
  n.local = method;
  n.single = proxyNs(vm);
  return vm.callProperty(Value::object(o), n, args, argc);
}

bool proxyGet(Vm& vm, Object* o, const Name& name, Value* out) {
  if (inTraits(o, name)) return false;
  Value q = qnameOf(vm, name);
  *out = callProxy(vm, o, "getProperty", &q, 1);
  return true;
}

bool proxySet(Vm& vm, Object* o, const Name& name, const Value& v) {
  if (inTraits(o, name)) return false;
  Value args[2] = {qnameOf(vm, name), v};
  callProxy(vm, o, "setProperty", args, 2);
  return true;
}

// `in` asks the proxy even for its fixed properties, with the name as a string.
int proxyHas(Vm& vm, Object* o, const Name& name) {
  Value q = Value::string(vm.toString(qnameOf(vm, name)));
  return vm.toBoolean(callProxy(vm, o, "hasProperty", &q, 1)) ? 1 : 0;
}

int proxyDelete(Vm& vm, Object* o, const Name& name) {
  if (inTraits(o, name)) return -1;
  Value q = qnameOf(vm, name);
  return vm.toBoolean(callProxy(vm, o, "deleteProperty", &q, 1)) ? 1 : 0;
}

uint32_t proxyEnumNext(Vm& vm, Object* o, uint32_t i) {
  Value index = Value::integer(int32_t(i));
  int32_t next = vm.toInt(callProxy(vm, o, "nextNameIndex", &index, 1));
  return next > 0 ? uint32_t(next) : 0;
}

Value proxyEnumName(Vm& vm, Object* o, uint32_t i) {
  Value index = Value::integer(int32_t(i));
  return callProxy(vm, o, "nextName", &index, 1);
}

Value proxyEnumValue(Vm& vm, Object* o, uint32_t i) {
  Value index = Value::integer(int32_t(i));
  return callProxy(vm, o, "nextValue", &index, 1);
}

Value proxyCtor(Vm& vm, ClassObject* cls, const Value*, int) {
  Object* o = vm.heap.make<Object>();
  o->kind = ObjKind::Proxy;
  o->cls = cls;
  o->traits = &cls->instanceTraits;
  o->proto = cls->prototypeObj;
  return Value::object(o);
}

// Proxy's own flash_proxy methods: each must be overridden.
Value notOverridden(Vm& vm, const Value&, const Value*, int) {
  std::string name = vm.nativeMethod ? vm.nativeMethod->name : "";
  vm.throwError("Error", 2088, "The Proxy class does not implement " + name + ". It must be overridden by a subclass.");
}

// Names reach the proxy without their attribute flag: none is an attribute.
Value isAttribute(Vm&, const Value&, const Value*, int) { return Value::boolean(false); }

}  // namespace

Value proxyCall(Vm& vm, const Value& obj, const Name& name, const Value* args, int argc) {
  std::vector<Value> all;
  all.reserve(size_t(argc) + 1);
  all.push_back(qnameOf(vm, name));
  all.insert(all.end(), args, args + argc);
  return callProxy(vm, obj.o, "callProperty", all.data(), int(all.size()));
}

void installFlashProxy(Vm& vm) {
  ClassObject* c = vm.defineClass("flash.utils", "Proxy", vm.objectClass, proxyCtor, ObjKind::Proxy, false);
  NsId ns = proxyNs(vm);
  for (const char* name : {"getProperty", "setProperty", "callProperty", "hasProperty", "deleteProperty",
                           "getDescendants", "nextNameIndex", "nextName", "nextValue"}) {
    Binding b;
    b.kind = Binding::Method;
    b.ns = ns;
    b.method = vm.addNativeMethod(notOverridden, name, 1);
    b.method->owner = c;
    c->instanceTraits.put(name, b);
  }
  Binding attr;
  attr.kind = Binding::Method;
  attr.ns = ns;
  attr.method = vm.addNativeMethod(isAttribute, "isAttribute", 1);
  attr.method->owner = c;
  c->instanceTraits.put("isAttribute", attr);
  Value uri = Value::string(kProxyUri);
  vm.defineGlobal("flash.utils", "flash_proxy", vm.construct(Value::object(vm.namespaceClass), &uri, 1));
  Vm::SpecialHooks& h = vm.special[size_t(ObjKind::Proxy)];
  h.get = proxyGet;
  h.set = proxySet;
  h.has = proxyHas;
  h.del = proxyDelete;
  h.enumNext = proxyEnumNext;
  h.enumName = proxyEnumName;
  h.enumValue = proxyEnumValue;
}

}  // namespace swf::avm2
