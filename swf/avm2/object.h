// Objects on the machine's heap: plain and dynamic objects, arrays, functions, classes,
// scopes, and the traits that give sealed objects their fixed properties.
//
// Every object is allocated by the Heap and freed by its mark-and-sweep collection, never
// by its owner: prototype chains, closures and scopes make cycles everywhere. An object
// lists what it refers to in trace(), which is all the collector needs to know.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/avm2/abc.h"
#include "swf/avm2/value.h"

namespace swf::avm2 {

class Vm;
class Heap;
struct ClassObject;
struct Scope;
struct Prepared;
struct AbcModule;

using NsId = uint32_t;
constexpr NsId kPublicNs = 0;

// A native method: `self` is the receiver, args the arguments.
using NativeFn = Value (*)(Vm& vm, const Value& self, const Value* args, int argc);

// A method: an ABC method_info with its body (prepared on first call), or a native one.
struct Method {
  AbcModule* module = nullptr;
  uint32_t index = 0;
  NativeFn native = nullptr;
  std::string name;
  Scope* scope = nullptr;        // the outer scope of class and script methods
  ClassObject* owner = nullptr;  // the class whose traits hold it (for super)
  Prepared* prepared = nullptr;  // owned by the module
  int paramCount = 0;            // native: the declared count (Function.length)
  int required = -1;             // native: checked argument count from here to paramCount
};

// A fixed property of a sealed object.
struct Binding {
  enum Kind : uint8_t { Slot, Const, Method, Accessor };
  NsId ns = kPublicNs;
  Kind kind = Slot;
  uint32_t slot = 0;
  swf::avm2::Method* method = nullptr;
  swf::avm2::Method* getter = nullptr;
  swf::avm2::Method* setter = nullptr;
};

struct SlotInfo {
  std::string typeName;  // "" = any; "int", "Number", a class name ...
  Value initial;
};

struct Traits {
  std::unordered_map<std::string, std::vector<Binding>> byName;
  std::vector<SlotInfo> slots;
  const Binding* find(const std::string& name, NsId ns) const;
  Binding* findMutable(const std::string& name, NsId ns);
  // The first binding of `name` whose namespace is in `set` (any when set is null).
  const Binding* find(const std::string& name, const std::vector<NsId>* set) const;
  // Adds or overrides (same name and namespace).
  void put(const std::string& name, const Binding& b);
};

// Dynamic properties in insertion order (the order for..in visits them).
class PropMap {
 public:
  Value* find(const std::string& key);
  const Value* find(const std::string& key) const;
  void set(const std::string& key, const Value& v);
  bool erase(const std::string& key);
  bool dontEnum(const std::string& key) const;
  void setDontEnum(const std::string& key, bool on);
  // Visits live entries in order; key order is stable across erasures.
  template <typename F>
  void each(F f) const {
    for (const auto& e : entries_)
      if (e.live) f(e.key, e.value, e.dontEnum);
  }
  size_t size() const { return index_.size(); }
  // Positional access for enumeration: positions stay put until a compaction.
  size_t positions() const { return entries_.size(); }
  bool enumerableAt(size_t i) const { return entries_[i].live && !entries_[i].dontEnum; }
  const std::string& keyAt(size_t i) const { return entries_[i].key; }
  const Value& valueAt(size_t i) const { return entries_[i].value; }

 private:
  struct Entry {
    std::string key;
    Value value;
    bool live = true;
    bool dontEnum = false;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> index_;
};

enum class ObjKind : uint8_t {
  Plain,
  Array,
  Function,
  Class,
  Scope,
  Activation,
  Global,
  Error,
  Namespace,
  QName,
  Date,
  RegExp,
  Vector,
  ByteArray,
  Dictionary,
  XML,
  XMLList,
  Boxed,
  Proxy,
};

// Native state of a player class's instance (an event's fields, a display object's
// children): made on first use by the class's natives, traced with its object.
struct HostData {
  virtual ~HostData() = default;
  virtual void trace(Heap&) {}
};

struct Object {
  virtual ~Object() = default;
  ObjKind kind = ObjKind::Plain;
  ClassObject* cls = nullptr;  // the class it is an instance of
  const Traits* traits = nullptr;
  Object* proto = nullptr;  // where dynamic lookups continue
  std::vector<Value> slots;
  PropMap dyn;
  bool dynamic = true;
  bool marked = false;
  std::unique_ptr<HostData> host;
  virtual void trace(Heap& heap);
};

struct ArrayObject : Object {
  std::vector<Value> items;
  void trace(Heap& heap) override;
};

struct FunctionObject : Object {
  swf::avm2::Method* method = nullptr;
  Scope* scope = nullptr;  // closures' captured scope chain
  Value boundThis;         // method closures: the receiver; undefined otherwise
  bool bound = false;
  Object* prototypeObj = nullptr;  // made on first use of .prototype / new
  void trace(Heap& heap) override;
};

struct Scope : Object {
  Scope* parent = nullptr;
  Value value;
  bool with = false;
  void trace(Heap& heap) override;
};

// Native construction: makes the instance of a built-in class (arrays, errors, dates ...).
using NativeCtor = Value (*)(Vm& vm, ClassObject* cls, const Value* args, int argc);

struct ClassObject : Object {
  std::string name;     // local name
  std::string package;  // package uri, for qualified names
  NsId ns = kPublicNs;
  NsId protectedNs = 0;
  ClassObject* base = nullptr;
  std::vector<ClassObject*> interfaces;
  Traits instanceTraits;
  Traits classTraits;
  Object* prototypeObj = nullptr;
  swf::avm2::Method* iinit = nullptr;
  NativeCtor nativeCtor = nullptr;  // built-ins: makes the instance
  NativeFn callFn = nullptr;        // built-ins: called as a function (String(x), int(x))
  NativeFn nativeInit = nullptr;    // built-ins: initialises an instance (super() from a subclass)
  bool sealed = true;
  bool isInterface = false;
  bool isFinal = false;
  ObjKind instanceKind = ObjKind::Plain;
  ClassObject* vectorOf = nullptr;                   // Vector.<T> specialisations: T (null for *)
  std::map<ClassObject*, ClassObject*> vectorSpecs;  // Vector: its specialisations
  std::string qualifiedName() const { return package.empty() ? name : package + "::" + name; }
  bool isSubclassOf(const ClassObject* other) const;
  void trace(Heap& heap) override;
};

struct ErrorObject : Object {
  std::string stack;
};

struct NamespaceObject : Object {
  std::string prefix;
  bool hasPrefix = false;
  std::string uri;
};

struct QNameObject : Object {
  std::string uri, local;
  bool anyUri = false;
};

class Heap {
 public:
  ~Heap();
  // Objects alive at once, at most: past this a script's allocation fails (the machine
  // reports the player's out-of-memory error) until a collection frees some.
  static constexpr size_t kMaxObjects = 4u << 20;

  template <typename T>
  T* make() {
    if (objects_.size() >= kMaxObjects) throw std::bad_alloc();
    T* o = new T();
    objects_.push_back(o);
    return o;
  }
  void mark(Object* o);
  void mark(const Value& v) {
    if (v.type == Type::Object) mark(v.o);
  }
  // Frees everything not marked since the last collection, then clears the marks.
  void sweep();
  size_t count() const { return objects_.size(); }

 private:
  std::vector<Object*> objects_;
  std::vector<Object*> pending_;
  bool draining_ = false;
};

}  // namespace swf::avm2
