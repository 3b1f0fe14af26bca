// Object, Class, Function, Namespace, QName and the global functions.
#include <cmath>
#include <cstring>

#include "swf/avm2/strings.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

Value objectCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  if (argc > 0 && !args[0].isNullish()) return args[0];
  return Value::object(vm.newObject());
}

Value objectInit(Vm&, const Value&, const Value*, int) { return Value(); }

Value objectToString(Vm& vm, const Value& self, const Value*, int) {
  if (self.isObject() && self.o->kind == ObjKind::Class)
    return Value::string("[class " + static_cast<ClassObject*>(self.o)->name + "]");
  if (self.isObject() && self.o->kind == ObjKind::Function) return Value::string("function Function() {}");
  if (self.isObject() && self.o->kind == ObjKind::Global) return Value::string("[object global]");
  ClassObject* c = vm.classOf(self);
  return Value::string("[object " + (c ? c->name : std::string("Object")) + "]");
}

Value objectValueOf(Vm&, const Value& self, const Value*, int) { return self; }

Value hasOwnProperty(Vm& vm, const Value& self, const Value* args, int argc) {
  if (self.isNullish()) vm.throwNull(self);
  Name n = vm.nameFromValue(arg(args, argc, 0), nullptr);
  if (!self.isObject()) {
    Object* h;
    const Traits* t = vm.traitsOf(self, &h);
    return Value::boolean(t && t->find(n.local, kPublicNs));
  }
  return Value::boolean(vm.hasOwnProperty(self.o, n.local));
}

Value propertyIsEnumerable(Vm& vm, const Value& self, const Value* args, int argc) {
  if (!self.isObject()) return Value::boolean(false);
  std::string key = vm.toString(arg(args, argc, 0));
  Object* o = self.o;
  if (o->dyn.find(key)) return Value::boolean(!o->dyn.dontEnum(key));
  if (o->kind == ObjKind::Array || o->kind == ObjKind::Vector) {
    Name n = vm.nameFromValue(arg(args, argc, 0), nullptr);
    return Value::boolean(n.isIndex && vm.hasOwnProperty(o, key));
  }
  return Value::boolean(false);
}

Value setPropertyIsEnumerable(Vm& vm, const Value& self, const Value* args, int argc) {
  if (!self.isObject()) return Value();
  std::string key = vm.toString(arg(args, argc, 0));
  self.o->dyn.setDontEnum(key, !vm.toBoolean(arg(args, argc, 1)));
  return Value();
}

Value isPrototypeOf(Vm&, const Value& self, const Value* args, int argc) {
  Value v = arg(args, argc, 0);
  if (!self.isObject() || !v.isObject()) return Value::boolean(false);
  for (Object* o = v.o->proto; o; o = o->proto)
    if (o == self.o) return Value::boolean(true);
  return Value::boolean(false);
}

// ---- Function ----

Value functionCtor(Vm& vm, ClassObject*, const Value*, int argc) {
  if (argc > 0) vm.throwError("EvalError", 1066, "The form function('function body') is not supported.");
  return Value::object(vm.newNative([](Vm&, const Value&, const Value*, int) { return Value(); }, "", 0));
}

Value functionCall(Vm& vm, const Value& self, const Value* args, int argc) {
  return vm.call(self, arg(args, argc, 0), argc > 1 ? args + 1 : nullptr, argc > 1 ? argc - 1 : 0);
}

std::vector<Value> arrayItems(Vm& vm, const Value& v) {
  if (v.isNullish()) return {};
  if (!v.isObject() || (v.o->kind != ObjKind::Array && v.o->kind != ObjKind::Vector))
    vm.throwError("TypeError", 1116, "second argument to Function.prototype.apply must be an array.");
  std::vector<Value> out = static_cast<ArrayObject*>(v.o)->items;
  for (auto& x : out)
    if (x.isHole()) x = Value();
  return out;
}

Value functionApply(Vm& vm, const Value& self, const Value* args, int argc) {
  std::vector<Value> list = arrayItems(vm, arg(args, argc, 1));
  return vm.call(self, arg(args, argc, 0), list.data(), int(list.size()));
}

Value functionLength(Vm& vm, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::Function) return Value::integer(0);
  Method* m = static_cast<FunctionObject*>(self.o)->method;
  (void)vm;
  return Value::integer(m->paramCount);
}

Value functionPrototypeGet(Vm& vm, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::Function) return Value();
  if (const Value* v = self.o->dyn.find("prototype")) return *v;
  return Value::object(vm.functionPrototype(static_cast<FunctionObject*>(self.o)));
}

Value functionPrototypeSet(Vm&, const Value& self, const Value* args, int argc) {
  if (self.isObject()) self.o->dyn.set("prototype", arg(args, argc, 0));
  if (self.isObject()) self.o->dyn.setDontEnum("prototype", true);
  return Value();
}

// ---- Class ----

Value classPrototype(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::Class) return Value();
  return Value::object(static_cast<ClassObject*>(self.o)->prototypeObj);
}

// ---- Namespace and QName ----

NamespaceObject* newNamespace(Vm& vm, const std::string& prefix, bool hasPrefix, const std::string& uri) {
  auto* ns = vm.heap.make<NamespaceObject>();
  ns->kind = ObjKind::Namespace;
  ns->cls = vm.namespaceClass;
  ns->traits = &vm.namespaceClass->instanceTraits;
  ns->proto = vm.namespaceClass->prototypeObj;
  ns->prefix = prefix;
  ns->hasPrefix = hasPrefix;
  ns->uri = uri;
  ns->dynamic = false;
  return ns;
}

Value namespaceCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  if (argc == 0) return Value::object(newNamespace(vm, "", true, ""));
  auto uriOf = [&](const Value& v) {
    if (v.isObject() && v.o->kind == ObjKind::Namespace) return static_cast<NamespaceObject*>(v.o)->uri;
    if (v.isObject() && v.o->kind == ObjKind::QName) return static_cast<QNameObject*>(v.o)->uri;
    return vm.toString(v);
  };
  if (argc == 1) {
    const Value& v = args[0];
    if (v.isObject() && v.o->kind == ObjKind::Namespace) {
      auto* n = static_cast<NamespaceObject*>(v.o);
      return Value::object(newNamespace(vm, n->prefix, n->hasPrefix, n->uri));
    }
    std::string uri = uriOf(v);
    return Value::object(newNamespace(vm, "", uri.empty(), uri));
  }
  std::string uri = uriOf(args[1]);
  Value p = args[0];
  if (p.isUndefined()) return Value::object(newNamespace(vm, "", false, uri));
  std::string prefix = vm.toString(p);
  if (uri.empty() && !prefix.empty())
    vm.throwError("TypeError", 1098, "Illegal prefix " + prefix + " for no namespace.");
  return Value::object(newNamespace(vm, prefix, true, uri));
}

Value namespaceUri(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::Namespace) return Value::string("");
  return Value::string(static_cast<NamespaceObject*>(self.o)->uri);
}

Value namespacePrefix(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::Namespace) return Value();
  auto* n = static_cast<NamespaceObject*>(self.o);
  return n->hasPrefix ? Value::string(n->prefix) : Value();
}

Value qnameCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  auto* q = vm.heap.make<QNameObject>();
  q->kind = ObjKind::QName;
  q->cls = vm.qnameClass;
  q->traits = &vm.qnameClass->instanceTraits;
  q->proto = vm.qnameClass->prototypeObj;
  q->dynamic = false;
  Value nameV = argc >= 2 ? args[1] : arg(args, argc, 0);
  if (nameV.isObject() && nameV.o->kind == ObjKind::QName) {
    auto* src = static_cast<QNameObject*>(nameV.o);
    q->local = src->local;
    q->uri = src->uri;
    q->anyUri = src->anyUri;
    if (argc < 2) return Value::object(q);
  } else {
    q->local = nameV.isUndefined() ? "" : vm.toString(nameV);
  }
  if (argc >= 2) {
    const Value& ns = args[0];
    if (ns.isNull())
      q->anyUri = true;
    else if (ns.isObject() && ns.o->kind == ObjKind::Namespace)
      q->uri = static_cast<NamespaceObject*>(ns.o)->uri;
    else if (!ns.isUndefined())
      q->uri = vm.toString(ns);
  }
  if (q->local == "*") q->anyUri = argc < 2 ? true : q->anyUri;
  return Value::object(q);
}

Value qnameLocal(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::QName) return Value();
  return Value::string(static_cast<QNameObject*>(self.o)->local);
}

Value qnameUri(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::QName) return Value();
  auto* q = static_cast<QNameObject*>(self.o);
  return q->anyUri ? Value::null() : Value::string(q->uri);
}

Value qnameToString(Vm&, const Value& self, const Value*, int) {
  if (!self.isObject() || self.o->kind != ObjKind::QName) return Value::string("");
  auto* q = static_cast<QNameObject*>(self.o);
  if (q->anyUri) return Value::string("*::" + q->local);
  return Value::string(q->uri.empty() ? q->local : q->uri + "::" + q->local);
}

// ---- global functions ----

Value traceFn(Vm& vm, const Value&, const Value* args, int argc) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i) line += ' ';
    line += vm.toString(args[i]);
  }
  if (vm.traceSink) vm.traceSink(line);
  return Value();
}

int digitOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

Value parseIntFn(Vm& vm, const Value&, const Value* args, int argc) {
  std::string s = vm.toString(arg(args, argc, 0));
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int radix = argc > 1 ? vm.toInt(args[1]) : 0;
  if (radix != 0 && (radix < 2 || radix > 36)) return Value::number(std::nan(""));
  if ((radix == 0 || radix == 16) && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
    radix = 16;
  }
  if (radix == 0) radix = 10;
  double v = 0;
  size_t start = i;
  while (i < s.size() && digitOf(s[i]) < radix) v = v * radix + digitOf(s[i++]);
  if (i == start) return Value::number(std::nan(""));
  if (radix == 10 && i - start > 15) v = std::strtod(s.substr(start, i - start).c_str(), nullptr);
  return Value::number(neg ? -v : v);
}

Value parseFloatFn(Vm& vm, const Value&, const Value* args, int argc) {
  std::string s = vm.toString(arg(args, argc, 0));
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
  size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  if (s.compare(j, 8, "Infinity") == 0) return Value::number(s[i] == '-' ? -HUGE_VAL : HUGE_VAL);
  size_t digitsStart = j;
  bool any = false;
  while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) ++j, any = true;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && isdigit(static_cast<unsigned char>(s[j]))) ++j, any = true;
  }
  if (!any) return Value::number(std::nan(""));
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && isdigit(static_cast<unsigned char>(s[k]))) {
      while (k < s.size() && isdigit(static_cast<unsigned char>(s[k]))) ++k;
      j = k;
    }
  }
  (void)digitsStart;
  return Value::number(std::strtod(s.substr(i, j - i).c_str(), nullptr));
}

Value isNaNFn(Vm& vm, const Value&, const Value* args, int argc) {
  return Value::boolean(std::isnan(vm.toNumber(arg(args, argc, 0))));
}

Value isFiniteFn(Vm& vm, const Value&, const Value* args, int argc) {
  return Value::boolean(std::isfinite(vm.toNumber(arg(args, argc, 0))));
}

Value escapeFn(Vm& vm, const Value&, const Value* args, int argc) {
  if (argc == 0) return Value::string("undefined");
  if (args[0].isUndefined()) return Value::null();
  std::string s = vm.toString(args[0]), out;
  const char* safe = "@-_.*+/";
  char buf[8];
  for (uint32_t c : codePoints(s)) {
    if (c < 128 && (isalnum(int(c)) || std::strchr(safe, int(c))))
      out += char(c);
    else if (c < 256) {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "%%u%04X", c & 0xFFFF);
      out += buf;
    }
  }
  return Value::string(out);
}

Value unescapeFn(Vm& vm, const Value&, const Value* args, int argc) {
  if (argc > 0 && args[0].isUndefined()) return Value::null();
  std::string s = vm.toString(arg(args, argc, 0));
  std::vector<uint32_t> in = codePoints(s), out;
  auto hex = [](uint32_t c) { return digitOf(char(c)) < 16 ? digitOf(char(c)) : -1; };
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 5 < in.size() + 0 && in[i + 1] == 'u' && hex(in[i + 2]) >= 0 && hex(in[i + 3]) >= 0 &&
        hex(in[i + 4]) >= 0 && hex(in[i + 5]) >= 0) {
      out.push_back(uint32_t(hex(in[i + 2]) << 12 | hex(in[i + 3]) << 8 | hex(in[i + 4]) << 4 | hex(in[i + 5])));
      i += 5;
    } else if (in[i] == '%' && i + 2 < in.size() && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
      out.push_back(uint32_t(hex(in[i + 1]) << 4 | hex(in[i + 2])));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  return Value::string(fromCodePoints(out));
}

const char* kUriReserved = ";/?:@&=+$,#";
const char* kUriUnescaped = "-_.!~*'()";

Value encodeWith(Vm& vm, const Value* args, int argc, bool component) {
  std::string s = vm.toString(arg(args, argc, 0)), out;
  char buf[8];
  for (unsigned char c : s) {
    bool keep =
        c < 128 && (isalnum(c) || std::strchr(kUriUnescaped, c) || (!component && std::strchr(kUriReserved, c)));
    if (keep && c)
      out += char(c);
    else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return Value::string(out);
}

Value decodeWith(Vm& vm, const Value* args, int argc, bool component) {
  std::string s = vm.toString(arg(args, argc, 0)), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size() || digitOf(s[i + 1]) > 15 || digitOf(s[i + 2]) > 15)
      vm.throwError(
          "URIError", 1052,
          "Invalid URI passed to " + std::string(component ? "decodeURIComponent" : "decodeURI") + " function.");
    char c = char(digitOf(s[i + 1]) * 16 + digitOf(s[i + 2]));
    if (!component && c > 0 && std::strchr(kUriReserved, c))
      out += s.substr(i, 3);
    else
      out += c;
    i += 2;
  }
  return Value::string(out);
}

Value encodeURIFn(Vm& vm, const Value&, const Value* a, int n) { return encodeWith(vm, a, n, false); }
Value encodeURIComponentFn(Vm& vm, const Value&, const Value* a, int n) { return encodeWith(vm, a, n, true); }
Value decodeURIFn(Vm& vm, const Value&, const Value* a, int n) { return decodeWith(vm, a, n, false); }
Value decodeURIComponentFn(Vm& vm, const Value&, const Value* a, int n) { return decodeWith(vm, a, n, true); }

Value isXMLNameFn(Vm& vm, const Value&, const Value* args, int argc) {
  if (argc == 0) return Value::boolean(false);
  std::string s = vm.toString(args[0]);
  if (s.empty()) return Value::boolean(false);
  auto start = [](unsigned char c) { return isalpha(c) || c == '_' || c >= 0x80; };
  if (!start(static_cast<unsigned char>(s[0]))) return Value::boolean(false);
  for (unsigned char c : s)
    if (!(start(c) || isdigit(c) || c == '.' || c == '-')) return Value::boolean(false);
  return Value::boolean(true);
}

void global(Vm& vm, const std::string& name, NativeFn fn, int length) {
  vm.defineGlobal("", name, Value::object(vm.newNative(fn, name, length)));
}

}  // namespace

std::vector<uint32_t> codePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c >= 0x80 && c < 0xC0) len = 1;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && i + size_t(k) < s.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    out.push_back(cp);
    i += size_t(len);
  }
  return out;
}

std::string fromCodePoints(const std::vector<uint32_t>& cps) {
  std::string out;
  for (uint32_t c : cps) {
    if (c < 0x80)
      out += char(c);
    else if (c < 0x800) {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12);
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18);
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void installObjectClasses(Vm& vm) {
  Object* saved = vm.globalObject;
  vm.globalObject = nullptr;  // defined once Class exists
  vm.objectClass = vm.defineClass("", "Object", nullptr, objectCtor);
  vm.objectClass->nativeInit = objectInit;
  vm.objectClass->callFn = [](Vm& vm, const Value&, const Value* args, int argc) {
    return objectCtor(vm, nullptr, args, argc);
  };
  vm.classClass = vm.defineClass("", "Class", vm.objectClass, nullptr, ObjKind::Plain, true);
  vm.functionClass = vm.defineClass("", "Function", vm.objectClass, functionCtor, ObjKind::Function);
  vm.globalObject = saved;
  for (ClassObject* c : {vm.objectClass, vm.classClass, vm.functionClass}) {
    c->cls = vm.classClass;
    c->proto = vm.classClass->prototypeObj;
    c->prototypeObj->cls = vm.objectClass;
    vm.defineGlobal("", c->name, Value::object(c));
  }
  vm.objectClass->prototypeObj->dynamic = true;
  ClassObject* o = vm.objectClass;
  vm.protoMethod(o, "hasOwnProperty", hasOwnProperty, 1);
  vm.protoMethod(o, "propertyIsEnumerable", propertyIsEnumerable, 1);
  vm.protoMethod(o, "setPropertyIsEnumerable", setPropertyIsEnumerable, 2);
  vm.protoMethod(o, "isPrototypeOf", isPrototypeOf, 1);
  vm.protoMethod(o, "toString", objectToString, 0);
  vm.protoMethod(o, "toLocaleString", objectToString, 0);
  vm.protoMethod(o, "valueOf", objectValueOf, 0);
  // Inherited by every class through its instance traits.
  vm.constant(o, "length", Value::integer(1));
  vm.getter(vm.classClass, "prototype", classPrototype);
  ClassObject* f = vm.functionClass;
  // Function.prototype is itself a function (that does nothing).
  FunctionObject* fp = vm.newNative([](Vm&, const Value&, const Value*, int) { return Value(); }, "", 0);
  fp->proto = vm.objectClass->prototypeObj;
  fp->dyn = f->prototypeObj->dyn;
  f->prototypeObj = fp;
  vm.protoMethod(f, "call", functionCall, 1);
  vm.protoMethod(f, "apply", functionApply, 2);
  vm.getter(f, "length", functionLength);
  vm.getter(f, "prototype", functionPrototypeGet);
  vm.setter(f, "prototype", functionPrototypeSet);
  vm.protoMethod(
      f, "toString", [](Vm&, const Value&, const Value*, int) { return Value::string("function Function() {}"); }, 0);
  vm.constant(f, "length", Value::integer(1));

  vm.namespaceClass = vm.defineClass("", "Namespace", o, namespaceCtor, ObjKind::Namespace, true);
  vm.getter(vm.namespaceClass, "uri", namespaceUri);
  vm.getter(vm.namespaceClass, "prefix", namespacePrefix);
  vm.protoMethod(vm.namespaceClass, "toString", namespaceUri, 0);
  vm.protoMethod(vm.namespaceClass, "valueOf", namespaceUri, 0);
  vm.constant(vm.namespaceClass, "length", Value::integer(2));
  vm.qnameClass = vm.defineClass("", "QName", o, qnameCtor, ObjKind::QName, true);
  vm.getter(vm.qnameClass, "localName", qnameLocal);
  vm.getter(vm.qnameClass, "uri", qnameUri);
  vm.protoMethod(vm.qnameClass, "toString", qnameToString, 0);
  vm.protoMethod(
      vm.qnameClass, "valueOf", [](Vm&, const Value& self, const Value*, int) { return self; }, 0);
  vm.constant(vm.qnameClass, "length", Value::integer(2));

  global(vm, "trace", traceFn, 1);
  global(vm, "parseInt", parseIntFn, 2);
  global(vm, "parseFloat", parseFloatFn, 1);
  global(vm, "isNaN", isNaNFn, 1);
  global(vm, "isFinite", isFiniteFn, 1);
  global(vm, "escape", escapeFn, 1);
  global(vm, "unescape", unescapeFn, 1);
  global(vm, "encodeURI", encodeURIFn, 1);
  global(vm, "encodeURIComponent", encodeURIComponentFn, 1);
  global(vm, "decodeURI", decodeURIFn, 1);
  global(vm, "decodeURIComponent", decodeURIComponentFn, 1);
  global(vm, "isXMLName", isXMLNameFn, 1);
  vm.defineGlobal("", "NaN", Value::number(std::nan("")));
  vm.defineGlobal("", "Infinity", Value::number(HUGE_VAL));
  vm.defineGlobal("", "undefined", Value());
  vm.defineGlobal("", "AS3", Value::object(newNamespace(vm, "", false, "http://adobe.com/AS3/2006/builtin")));
}

}  // namespace swf::avm2
