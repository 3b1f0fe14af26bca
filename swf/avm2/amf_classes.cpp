// What AMF0 and AMF3 share: the byte readers and writers over a ByteArray, the class
// aliases (flash.net.registerClassAlias, getClassByAlias), ObjectEncoding, and the members a
// typed object is written with.
//
// The alias table lives on the ObjectEncoding class object (a built-in, never collected),
// so each machine has its own and the collector sees the classes it holds.
#include <algorithm>
#include <cstring>
#include <map>

#include "swf/avm2/amf.h"

namespace swf::avm2 {

namespace {

// Upper bound on the total byte length AmfOut::raw may grow a ByteArray to; 256u << 20 is
// 268435456 bytes.
constexpr size_t kMaxBytes = 256u << 20;  // as ByteArray's own cap

// Per-machine AMF state, held as the host data of the ObjectEncoding class. It keeps two maps that
// registerClassAlias keeps in step, the defaultObjectEncoding value and the dynamicPropertyWriter.
struct AliasData : HostData {
  // Alias to class; registering the same alias again replaces the class it resolves to.
  std::map<std::string, ClassObject*> byAlias;
  // Class to alias; a class registered under two aliases maps to the latest one, while both
  // aliases still resolve to it through byAlias.
  std::map<ClassObject*, std::string> byClass;
  // Only ever 0 or 3, since setDefaultEncoding stores nothing else.
  uint32_t defaultEncoding = 3;
  Value propertyWriter;  // ObjectEncoding.dynamicPropertyWriter
  // Marks the classes reachable by alias and the writer object, so the collector keeps them alive
  // while they are registered.
  void trace(Heap& heap) override {
    for (auto& kv : byAlias) heap.mark(kv.second);
    heap.mark(propertyWriter);
  }
};

// Finds the table through the class registry on every call, so any caller after
// installClassAliases reaches the same instance.
AliasData& aliases(Vm& vm) {
  ClassObject* holder = vm.findClass("flash.net.ObjectEncoding");
  auto* d = holder ? dynamic_cast<AliasData*>(holder->host.get()) : nullptr;
  // The dynamic_cast also gives null, and so this error, when the ObjectEncoding class carries
  // host data of another type.
  if (!d) vm.throwError("Error", 1000, "The system is out of memory.");  // not installed: cannot happen
  return *d;
}

// Gives a ClassObject only for an object of kind Class; functions, plain objects and primitives
// give null.
ClassObject* classArg(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::Class ? static_cast<ClassObject*>(v.o) : nullptr;
}

// Rejects a nullish name or class with 2007 and a non-class with 1034, then records the pair in
// both maps. The name goes through toString, so registerClassAlias(5, K) registers the alias "5".
Value registerClassAlias(Vm& vm, const Value&, const Value* a, int c) {
  Value name = arg(a, c, 0), cls = arg(a, c, 1);
  if (name.isNullish()) vm.throwError("TypeError", 2007, "Parameter aliasName must be non-null.");
  if (cls.isNullish()) vm.throwError("TypeError", 2007, "Parameter classObject must be non-null.");
  ClassObject* k = classArg(cls);
  if (!k)
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.describeForError(cls) + " to Class.");
  AliasData& d = aliases(vm);
  std::string alias = vm.toString(name);
  d.byAlias[alias] = k;
  d.byClass[k] = alias;
  return Value();
}

// The alias is converted with toString before the lookup; an unregistered alias throws
// ReferenceError 1014 rather than returning null.
Value getClassByAlias(Vm& vm, const Value&, const Value* a, int c) {
  Value name = arg(a, c, 0);
  if (name.isNullish()) vm.throwError("TypeError", 2007, "Parameter aliasName must be non-null.");
  std::string alias = vm.toString(name);
  ClassObject* k = classByAlias(vm, alias);
  if (!k) vm.throwError("ReferenceError", 1014, "Class " + alias + " could not be found.");
  return Value::object(k);
}

// The ABC class a script class came from: its module and index.
bool abcClassOf(Vm& vm, ClassObject* cls, AbcModule** module, size_t* index) {
  // Linear scan over every loaded module's class table; a class found in none of them, such as a
  // built-in, gives false.
  for (auto& m : vm.modules)
    for (size_t i = 0; i < m->classes.size(); ++i)
      if (m->classes[i] == cls) {
        *module = m.get();
        *index = i;
        return true;
      }
  return false;
}

}  // namespace

// Multi-byte values are written big-endian: u16(0x1234) appends 0x12 then 0x34.
void AmfOut::u16(uint16_t v) {
  uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
  raw(b, 2);
}
void AmfOut::u32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  raw(b, 4);
}
// Copies the IEEE-754 bit pattern and emits its most significant byte first, so 1.0 writes 3F F0
// followed by six zero bytes.
void AmfOut::f64(double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (56 - 8 * i));
  raw(b, 8);
}
// Writes at the current position, overwriting existing bytes and growing the buffer only past its
// end, then advances position by n. An end beyond kMaxBytes throws before anything changes.
void AmfOut::raw(const uint8_t* p, size_t n) {
  size_t end = size_t(d_.position) + n;
  if (end > kMaxBytes) vm.throwError("Error", 1000, "The system is out of memory.");
  if (end > d_.bytes.size()) d_.bytes.resize(end);
  if (n) std::memmove(d_.bytes.data() + d_.position, p, n);
  d_.position = uint32_t(end);
}

// Throws EOFError 2030 when n exceeds left(), leaving position unmoved. The returned pointer
// points into the buffer and stays valid only until the bytes are resized.
const uint8_t* AmfIn::take(size_t n) {
  if (n > left()) vm.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
  const uint8_t* p = d_.bytes.data() + d_.position;
  d_.position += uint32_t(n);
  return p;
}
uint16_t AmfIn::u16() {
  const uint8_t* p = take(2);
  return uint16_t(p[0] << 8 | p[1]);
}
uint32_t AmfIn::u32() {
  const uint8_t* p = take(4);
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// Rebuilds the 64-bit pattern most significant byte first, the inverse of AmfOut::f64.
double AmfIn::f64() {
  const uint8_t* p = take(8);
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u = u << 8 | p[i];
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

// A built-in class's members (its traits keep no order): by name.
std::vector<std::string> nativeMembers(ClassObject* cls) {
  // Collects public slots, and public accessors that have both a getter and a setter, so read-only
  // and write-only properties are left out; the sort then gives a fixed order.
  std::vector<std::string> names;
  for (const auto& kv : cls->instanceTraits.byName)
    for (const Binding& b : kv.second)
      if (b.ns == kPublicNs && (b.kind == Binding::Slot || (b.kind == Binding::Accessor && b.getter && b.setter)))
        names.push_back(kv.first);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> sealedMembers(Vm& vm, ClassObject* cls) {
  AbcModule* module = nullptr;
  size_t at = 0;
  // A class not defined in ABC falls back to the built-in member list when sealed; a dynamic
  // built-in yields no sealed members.
  if (!abcClassOf(vm, cls, &module, &at)) return cls->sealed ? nativeMembers(cls) : std::vector<std::string>();
  std::vector<ClassObject*> chain;
  // Walks the base chain, inserting at the front so the root class comes first; the cap of 256
  // bounds an over-long chain.
  for (ClassObject* c = cls; c && chain.size() < 256; c = c->base) chain.insert(chain.begin(), c);
  std::vector<std::string> names;
  // Members come base class first, each class's traits in declaration order; a base declaring x
  // and a subclass declaring y give [x, y].
  for (ClassObject* c : chain) {
    AbcModule* m = nullptr;
    size_t index = 0;
    if (!abcClassOf(vm, c, &m, &index)) continue;
    for (const AbcTrait& t : m->abc.instances[index].traits) {
      const AbcMultiname& mn = m->abc.multinames[t.name];
      if (mn.kind != kQName || m->ns[mn.ns] != kPublicNs) continue;
      const std::string& name = m->abc.strings[mn.name];
      // Each trait is checked against the most derived class's bindings, so an accessor counts
      // when the final class has both getter and setter.
      const Binding* b = cls->instanceTraits.find(name, kPublicNs);
      bool member = b && (b->kind == Binding::Slot || (b->kind == Binding::Accessor && b->getter && b->setter));
      // A name that is declared again, as an override, appears once, at the position of its first
      // declaration.
      if (member && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

std::string aliasOf(Vm& vm, ClassObject* cls) {
  AliasData& d = aliases(vm);
  auto it = d.byClass.find(cls);
  // Empty string when the class has no alias.
  return it == d.byClass.end() ? std::string() : it->second;
}

ClassObject* classByAlias(Vm& vm, const std::string& alias) {
  AliasData& d = aliases(vm);
  auto it = d.byAlias.find(alias);
  return it == d.byAlias.end() ? nullptr : it->second;
}

bool isExternalizable(Vm& vm, ClassObject* cls) {
  ClassObject* ext = vm.findClass("flash.utils.IExternalizable");
  // False when cls is null or IExternalizable has not been defined yet; installClassAliases
  // defines it.
  return cls && ext && cls->isSubclassOf(ext);
}

void setReadMember(Vm& vm, const Value& obj, const std::string& name, const Value& v) {
  // Assigns a decoded member by its public name. A script exception raised here is turned into
  // text for traceSink, when one is set, instead of propagating; uncatchable throws still
  // propagate.
  try {
    vm.setProperty(obj, vm.nameFromValue(Value::string(name), nullptr), v);
  } catch (const ScriptThrow& t) {
    if (t.uncatchable) throw;
    std::string text = vm.toString(t.value);  // what this throws ends the read
    if (vm.traceSink) vm.traceSink(text);
  }
}

Value newReadInstance(Vm& vm, const std::string& alias) {
  // An empty or unregistered alias yields a plain Object; a registered class is constructed with
  // zero arguments.
  ClassObject* cls = alias.empty() ? nullptr : classByAlias(vm, alias);
  if (!cls) return Value::object(vm.newObject());
  return vm.construct(Value::object(cls), nullptr, 0);
}

uint32_t defaultObjectEncoding(Vm& vm) { return aliases(vm).defaultEncoding; }

Value dynamicPropertyWriter(Vm& vm) { return aliases(vm).propertyWriter; }

namespace {

Value getDefaultEncoding(Vm& vm, const Value&, const Value*, int) {
  return Value::integer(int32_t(aliases(vm).defaultEncoding));
}
Value setDefaultEncoding(Vm& vm, const Value&, const Value* a, int c) {
  // Any nonzero value selects AMF3: setting 1 or 7 stores 3, and only 0 stores 0.
  aliases(vm).defaultEncoding = vm.toUint(arg(a, c, 0)) == 0 ? 0 : 3;
  return Value();
}
Value getPropertyWriter(Vm& vm, const Value&, const Value*, int) {
  Value w = aliases(vm).propertyWriter;
  // Reports null for anything that is not an object.
  return w.isObject() ? w : Value::null();
}
Value setPropertyWriter(Vm& vm, const Value&, const Value* a, int c) {
  Value w = arg(a, c, 0);
  // A non-object argument clears the writer to null.
  aliases(vm).propertyWriter = w.isObject() ? w : Value::null();
  return Value();
}

// ByteArray's methods answer through the IDataInput and IDataOutput namespaces too, as
// calls on a value of those types name them.
void implementDataInterfaces(Vm& vm, ClassObject* ba) {
  // Public bindings are copied first, so the loop below does not walk byName while put adds to it,
  // and the second interface receives only the original public bindings.
  std::vector<std::pair<std::string, Binding>> publicOnes;
  for (const auto& kv : ba->instanceTraits.byName)
    for (const Binding& b : kv.second)
      if (b.ns == kPublicNs) publicOnes.push_back({kv.first, b});
  for (const char* name : {"IDataInput", "IDataOutput"}) {
    // Each interface is defined in flash.utils, marked as an interface and added to ByteArray's
    // interfaces, so type checks against it succeed.
    ClassObject* i = vm.defineClass("flash.utils", name, nullptr, nullptr, ObjKind::Plain, true);
    i->isInterface = true;
    ba->interfaces.push_back(i);
    NsId ns = vm.internNs(kNsNamespace, std::string("flash.utils:") + name);
    // Every public binding is duplicated under the interface namespace, so a public method m is
    // also bound as flash.utils:IDataInput::m and flash.utils:IDataOutput::m.
    for (auto b : publicOnes) {
      b.second.ns = ns;
      ba->instanceTraits.put(b.first, b.second);
    }
  }
}

}  // namespace

void installClassAliases(Vm& vm) {
  // ObjectEncoding and its AliasData must exist first, because every alias and encoding accessor
  // reaches the table through this class.
  ClassObject* encoding = vm.defineClass("flash.net", "ObjectEncoding", vm.objectClass, nullptr);
  encoding->host = std::make_unique<AliasData>();
  vm.constant(encoding, "AMF0", Value::integer(0));
  vm.constant(encoding, "AMF3", Value::integer(3));
  vm.constant(encoding, "DEFAULT", Value::integer(3));
  vm.getter(encoding, "dynamicPropertyWriter", getPropertyWriter, true);
  vm.setter(encoding, "dynamicPropertyWriter", setPropertyWriter, true);
  // ByteArray is found only if it was installed earlier; without it there are no
  // defaultObjectEncoding accessors and no data interfaces.
  ClassObject* ba = vm.findClass("flash.utils.ByteArray");
  if (ba) {
    vm.getter(ba, "defaultObjectEncoding", getDefaultEncoding, true);
    vm.setter(ba, "defaultObjectEncoding", setDefaultEncoding, true);
    implementDataInterfaces(vm, ba);
  }
  // Defined here so isExternalizable can find it.
  vm.defineClass("flash.utils", "IExternalizable", nullptr, nullptr, ObjKind::Plain, true)->isInterface = true;
  for (const char* name : {"IDynamicPropertyWriter", "IDynamicPropertyOutput"})
    vm.defineClass("flash.net", name, nullptr, nullptr, ObjKind::Plain, true)->isInterface = true;
  installPropertyOutput(vm);
  vm.defineGlobal("flash.net", "registerClassAlias",
                  Value::object(vm.newNative(registerClassAlias, "registerClassAlias", 2)));
  vm.defineGlobal("flash.net", "getClassByAlias", Value::object(vm.newNative(getClassByAlias, "getClassByAlias", 1)));
}

}  // namespace swf::avm2
