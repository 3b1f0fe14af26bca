// The ActionScript 3 machine: loaded ABC modules, the global definitions, property access,
// calls, conversions and the player's errors.
//
// Script errors travel as C++ exceptions (ScriptThrow) inside the machine only: the
// interpreter catches them at each method to consult its exception table, and the entry
// points (loading, constructing the document class) catch what is left and report it
// through the trace sink as the player's debugger prints an uncaught error. Nothing
// escapes the machine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/avm2/abc.h"
#include "swf/avm2/object.h"
#include "swf/avm2/value.h"

namespace swf::avm2 {

struct ScriptThrow {
  Value value;
  bool uncatchable = false;  // the timeout: no handler may catch it
};

// A property name for one access.
struct Name {
  std::string local;
  const std::vector<NsId>* set = nullptr;  // null: the single namespace
  NsId single = kPublicNs;
  bool anyNs = false;
  bool anyName = false;
  bool attr = false;
  bool isIndex = false;  // local is a canonical array index
  uint32_t index = 0;
  Object* key = nullptr;  // a runtime name that was an object (Dictionary keys)
  bool hasNs(NsId ns) const;
  bool publicOnly() const;
};

// One loaded ABC file and what the machine made of it.
struct AbcModule {
  AbcFile abc;
  std::vector<NsId> ns;                   // per namespace index
  std::vector<std::vector<NsId>> nsSets;  // per set index
  std::vector<std::unique_ptr<Method>> methods;
  std::vector<std::unique_ptr<Prepared>> prepared;
  std::vector<ClassObject*> classes;  // per class index, once newclass has run
  std::vector<Object*> scriptGlobals;
  std::vector<uint8_t> scriptState;  // 0 not run, 1 running, 2 done
  std::vector<Name> names;           // per multiname, the compile-time part
  std::vector<Str> strs;             // per string, shared by pushstring
};

class Vm {
 public:
  Vm();
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // Receives each trace line and each uncaught error's text.
  std::function<void(const std::string&)> traceSink;
  // Work bounds: instructions for one entry from outside, and call depth.
  uint64_t instructionBudget = 200'000'000;
  int maxCallDepth = 1000;
  // Native stack a script may use below its entry point: calls nest on the machine's own
  // stack, so this bounds recursion whatever the frames' sizes (sanitizers make them large).
  size_t maxStackBytes = 384 * 1024;

  // Loads an ABC; runs its last script unless `lazy`. False with *error for a malformed
  // file (reported as the player's VerifyError too).
  bool loadAbc(const uint8_t* data, size_t size, bool lazy, std::string* error);
  // The class of a qualified name ("flash.display.MovieClip", "Test"), running the
  // script that defines it; null when no script defines one (or it threw, reported).
  ClassObject* findClass(const std::string& qualifiedName);
  // Constructs the document class the root timeline links to (reports what it throws).
  void constructRoot(const std::string& qualifiedName);
  // Runs `fn` as an entry from outside: resets the budget and reports an uncaught error.
  bool guard(const std::function<void()>& fn);
  void collect();
  // The player classes' state outside the heap (the stage, timers): marked by collect().
  std::function<void(Heap&)> markHost;
  void* player = nullptr;  // the flash.* runtime (flash_runtime.h) serving this machine

  // ---- inside the machine ----
  Heap heap;
  uint64_t budgetLeft = 0;
  uintptr_t stackBase = 0;  // address near the entry's frame; 0 outside an entry
  double clockMs = 0;       // getTimer: advanced by the host, one frame a tick
  int depth = 0;
  const Method* nativeMethod = nullptr;  // the native being entered (its name serves shared natives)

  // Namespaces
  NsId internNs(uint8_t kind, const std::string& uri);
  NsId privateNs();
  // Every namespace with this URI (a runtime Namespace value names them all).
  const std::vector<NsId>* nsWithUri(const std::string& uri);
  const std::string& nsUri(NsId id) const { return nsUris_[id]; }
  uint8_t nsKind(NsId id) const { return nsKinds_[id]; }
  NsId as3Ns = 0;

  // Conversions
  double toNumber(const Value& v);
  std::string toString(const Value& v);
  Str toStr(const Value& v);
  bool toBoolean(const Value& v) const;
  int32_t toInt(const Value& v) { return v.type == Type::Int ? v.i : toInt32(toNumber(v)); }
  uint32_t toUint(const Value& v) { return v.type == Type::Int ? uint32_t(v.i) : toUint32(toNumber(v)); }
  Value toPrimitive(const Value& v, bool stringHint);
  Value coerceTo(const Value& v, const std::string& typeName);
  Value coerceToClass(const Value& v, ClassObject* cls);
  Value coerceSlot(const Value& v, const std::string& typeName);
  Value coerceReturn(const Prepared& p, const Value& v);
  void setArrayLength(ArrayObject* a, const Value& v);
  std::string typeOf(const Value& v);
  std::string describeForError(const Value& v);  // "Foo", "null", class name for 1034
  std::string className(const Value& v);         // getQualifiedClassName style, "::" form

  // Comparison
  bool strictEquals(const Value& a, const Value& b);
  bool looseEquals(const Value& a, const Value& b);
  // a < b: 1 true, 0 false, -1 undefined (NaN)
  int lessThan(const Value& a, const Value& b);
  Value add(const Value& a, const Value& b);

  // Properties
  ClassObject* classOf(const Value& v);
  const Traits* traitsOf(const Value& v, Object** holder);
  Value getProperty(const Value& obj, const Name& name);
  void setProperty(const Value& obj, const Name& name, const Value& v, bool init = false);
  bool deleteProperty(const Value& obj, const Name& name);
  bool hasProperty(const Value& obj, const Name& name);
  Value callProperty(const Value& obj, const Name& name, const Value* args, int argc, bool lex = false);
  Value constructProperty(const Value& obj, const Name& name, const Value* args, int argc);
  bool hasOwnProperty(Object* o, const std::string& key);
  Value getDyn(Object* o, const std::string& key);  // own or prototype chain, public
  Name publicName(const std::string& local);
  Value getPublic(const Value& obj, const std::string& local) { return getProperty(obj, publicName(local)); }
  void setPublic(const Value& obj, const std::string& local, const Value& v) { setProperty(obj, publicName(local), v); }
  Value callPublic(const Value& obj, const std::string& local, std::initializer_list<Value> args);

  // Calls
  Value call(const Value& fn, const Value& self, const Value* args, int argc);
  Value construct(const Value& ctor, const Value* args, int argc);
  Value invoke(Method* m, Scope* scope, const Value& self, const Value* args, int argc);
  Value constructInstance(ClassObject* cls, const Value* args, int argc);
  void runInitializer(ClassObject* cls, const Value& self, const Value* args, int argc);
  Object* newInstanceShell(ClassObject* cls);
  Value interpret(Method* m, Scope* scope, const Value& self, const Value* args, int argc);

  // Objects
  Object* newObject();
  ArrayObject* newArray(std::vector<Value> items = {});
  FunctionObject* newFunction(Method* m, Scope* scope);
  FunctionObject* newMethodClosure(Method* m, const Value& self);
  FunctionObject* newNative(NativeFn fn, const std::string& name, int length);
  Object* functionPrototype(FunctionObject* f);
  Scope* newScope(Scope* parent, const Value& v, bool with);
  Method* addNativeMethod(NativeFn fn, const std::string& name, int length);

  // Errors: throws an instance of the named error class with "Error #code: text".
  [[noreturn]] void throwError(const std::string& cls, int code, const std::string& text);
  [[noreturn]] void throwNull(const Value& v, const Name* name = nullptr);
  std::string errorText(const Value& error);

  // Definitions
  void defineGlobal(const std::string& package, const std::string& name, const Value& v);
  bool findGlobal(const Name& name, Value* holder);
  ClassObject* findClassByMultiname(AbcModule& m, uint32_t mn);
  ClassObject* specialiseVector(ClassObject* elem);
  Name resolveName(AbcModule& m, uint32_t mn, Value* stack, int* popped, int sp);
  Name nameFromValue(const Value& v, const Name* base);
  Value getOrRunScript(AbcModule& m, size_t script);
  Value makeDefault(AbcModule& m, const AbcConstant& c, uint8_t kindHint);
  std::string multinameText(AbcModule& m, uint32_t mn);
  ClassObject* newClass(AbcModule& m, uint32_t classIndex, ClassObject* base, Scope* scope);
  void buildTraits(AbcModule& m, const std::vector<AbcTrait>& traits, Traits& out, Scope* scope, ClassObject* owner,
                   std::vector<Value>* initialSlots);
  Method* methodOf(AbcModule& m, uint32_t index);
  Prepared* prepare(Method* m);

  // Built-in classes
  ClassObject *objectClass = nullptr, *classClass = nullptr, *functionClass = nullptr, *arrayClass = nullptr,
              *stringClass = nullptr, *numberClass = nullptr, *intClass = nullptr, *uintClass = nullptr,
              *booleanClass = nullptr, *errorClass = nullptr, *namespaceClass = nullptr, *qnameClass = nullptr,
              *vectorClass = nullptr, *dateClass = nullptr, *regexpClass = nullptr, *xmlClass = nullptr,
              *xmlListClass = nullptr, *mathClass = nullptr;
  // The player's base classes, which decide what native state an instance carries.
  ClassObject *displayObjectClass = nullptr, *eventClass = nullptr;
  ClassObject* defineClass(const std::string& package, const std::string& name, ClassObject* base, NativeCtor ctor,
                           ObjKind kind = ObjKind::Plain, bool sealed = false);
  void method(ClassObject* cls, const std::string& name, NativeFn fn, int length, bool isStatic = false);
  void protoMethod(ClassObject* cls, const std::string& name, NativeFn fn, int length);
  void getter(ClassObject* cls, const std::string& name, NativeFn fn, bool isStatic = false);
  void setter(ClassObject* cls, const std::string& name, NativeFn fn, bool isStatic = false);
  void constant(ClassObject* cls, const std::string& name, const Value& v);
  Object* globalObject = nullptr;  // the built-in definitions
  std::vector<std::unique_ptr<AbcModule>> modules;
  std::string lastErrorText;
  // Property hooks of the special built-ins (vectors, XML), by object kind: true / 1 when
  // handled, false / -1 when the ordinary rules apply. Enumeration: the next position and
  // the name and value at one (from 1).
  struct SpecialHooks {
    bool (*get)(Vm&, Object*, const Name&, Value*) = nullptr;
    bool (*set)(Vm&, Object*, const Name&, const Value&) = nullptr;
    int (*has)(Vm&, Object*, const Name&) = nullptr;
    int (*del)(Vm&, Object*, const Name&) = nullptr;
    uint32_t (*enumNext)(Vm&, Object*, uint32_t) = nullptr;  // the position after i; 0 at the end
    Value (*enumName)(Vm&, Object*, uint32_t) = nullptr;
    Value (*enumValue)(Vm&, Object*, uint32_t) = nullptr;
  };
  SpecialHooks special[32];
  const SpecialHooks& hooks(const Object* o) const { return special[size_t(o->kind) & 31]; }
  std::vector<Object*> pinned;  // built-in objects kept alive (prototypes, classes)

  Value lookupTrait(const Value& obj, Object* holder, const Binding& b);

 private:
  void installBuiltins();
  struct GlobalDef {
    Object* holder;
    AbcModule* module;
    size_t script;
  };
  std::unordered_map<std::string, std::vector<std::pair<NsId, GlobalDef>>> globals_;
  std::vector<std::string> nsUris_;
  std::vector<uint8_t> nsKinds_;
  std::unordered_map<std::string, NsId> nsIndex_;
  std::unordered_map<std::string, std::vector<NsId>> nsByUri_;
  std::vector<std::unique_ptr<Method>> natives_;
  std::vector<std::unique_ptr<Traits>> ownedTraits_;
  Value rootObject_;
  std::vector<std::unique_ptr<Traits>> catchTraits_;
};

std::string xmlEscape(const std::string& s, bool attribute);
bool valueIsType(Vm& vm, const Value& v, ClassObject* cls);
uint32_t nextEnumIndex(Vm& vm, Object* o, uint32_t i);
Value enumName(Vm& vm, Object* o, uint32_t i);
Value enumValue(Vm& vm, Object* o, uint32_t i);
inline Value arg(const Value* args, int argc, int i) { return i < argc ? args[i] : Value(); }

// The built-in libraries, each in its own file.
void installObjectClasses(Vm& vm);  // Object, Class, Function, Namespace, QName, global functions
void installNumberClasses(Vm& vm);  // Boolean, Number, int, uint, Math
void installStringClass(Vm& vm);
void installArrayClass(Vm& vm);
void installErrorClasses(Vm& vm);
void installVectorClass(Vm& vm);
// Array's and Vector's toLocaleString: each element's own toLocaleString, joined by commas.
Value listToLocaleString(Vm& vm, const Value& self, const Value* a, int c);
void installMiscClasses(Vm& vm);  // Date, RegExp, JSON, flash.utils
void installFlashClasses(Vm& vm);  // the player's classes: flash.events, flash.display, flash.geom ...

}  // namespace swf::avm2
