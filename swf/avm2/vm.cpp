// The machine's definitions: namespaces, loading ABC modules, scripts, classes and traits.
#include "swf/avm2/vm.h"

#include "swf/avm2/interpreter.h"

namespace swf::avm2 {

Vm::Vm() {
  nsUris_.push_back("");
  nsKinds_.push_back(kNsPackage);
  nsIndex_["p:"] = kPublicNs;
  nsByUri_[""].push_back(kPublicNs);
  as3Ns = internNs(kNsNamespace, "http://adobe.com/AS3/2006/builtin");
  installBuiltins();
}

Vm::~Vm() = default;

NsId Vm::internNs(uint8_t kind, const std::string& uri) {
  // Public-like namespaces compare by URI alone; the others also by their kind.
  char group = 'p';
  if (kind == kNsPackageInternal)
    group = 'i';
  else if (kind == kNsProtected)
    group = 't';
  else if (kind == kNsStaticProtected)
    group = 's';
  else if (kind == kNsPrivate)
    return privateNs();
  std::string key = std::string(1, group) + ":" + uri;
  auto it = nsIndex_.find(key);
  if (it != nsIndex_.end()) return it->second;
  NsId id = NsId(nsUris_.size());
  nsUris_.push_back(uri);
  nsKinds_.push_back(kind);
  nsIndex_[key] = id;
  nsByUri_[uri].push_back(id);
  return id;
}

const std::vector<NsId>* Vm::nsWithUri(const std::string& uri) {
  internNs(kNsNamespace, uri);
  return &nsByUri_[uri];
}

NsId Vm::privateNs() {
  NsId id = NsId(nsUris_.size());
  nsUris_.push_back("");
  nsKinds_.push_back(kNsPrivate);
  return id;
}

bool Name::hasNs(NsId ns) const {
  if (anyNs) return true;
  if (!set) return single == ns;
  for (NsId n : *set)
    if (n == ns) return true;
  return false;
}

bool Name::publicOnly() const { return hasNs(kPublicNs); }

Name Vm::publicName(const std::string& local) {
  Name n;
  n.local = local;
  n.single = kPublicNs;
  return n;
}

Method* Vm::methodOf(AbcModule& m, uint32_t index) {
  auto& slot = m.methods[index];
  if (!slot) {
    slot = std::make_unique<Method>();
    slot->module = &m;
    slot->index = index;
    slot->name = m.abc.strings[m.abc.methods[index].name];
    slot->paramCount = int(m.abc.methods[index].paramTypes.size());
  }
  return slot.get();
}

Method* Vm::addNativeMethod(NativeFn fn, const std::string& name, int length) {
  natives_.push_back(std::make_unique<Method>());
  Method* m = natives_.back().get();
  m->native = fn;
  m->name = name;
  m->paramCount = length;
  return m;
}

bool Vm::loadAbc(const uint8_t* data, size_t size, bool lazy, std::string* error) {
  auto mod = std::make_unique<AbcModule>();
  std::string why;
  if (!decodeAbc(data, size, mod->abc, &why)) {
    if (error) *error = why;
    if (traceSink) traceSink("VerifyError: Error #1107: The ABC data is corrupt, attempt to read out of bounds.");
    return false;
  }
  AbcModule& m = *mod;
  const AbcFile& f = m.abc;
  for (const auto& ns : f.namespaces) m.ns.push_back(internNs(ns.kind, f.strings[ns.name]));
  for (const auto& set : f.nsSets) {
    std::vector<NsId> ids;
    for (uint32_t n : set) ids.push_back(m.ns[n]);
    m.nsSets.push_back(std::move(ids));
  }
  for (const auto& str : f.strings) m.strs.push_back(makeStr(str));
  m.names.resize(f.multinames.size());
  for (size_t i = 1; i < f.multinames.size(); ++i) {
    const AbcMultiname& mn = f.multinames[i];
    Name& n = m.names[i];
    n.attr = mn.attribute();
    if (mn.kind == kTypeName) {
      n.local = f.strings[f.multinames[mn.typeBase].name];
      n.set = nullptr;
      n.single = m.ns[f.multinames[mn.typeBase].ns];
      continue;
    }
    n.local = f.strings[mn.name];
    n.anyName = mn.name == 0 && !mn.runtimeName();
    if (mn.kind == kQName || mn.kind == kQNameA) {
      n.single = m.ns[mn.ns];
      n.anyNs = mn.ns == 0;
    } else if (mn.nsSet) {
      n.set = &m.nsSets[mn.nsSet];
    }
  }
  m.methods.resize(f.methods.size());
  m.prepared.resize(f.bodies.size());
  m.classes.assign(f.classes.size(), nullptr);
  m.scriptGlobals.assign(f.scripts.size(), nullptr);
  m.scriptState.assign(f.scripts.size(), 0);
  modules.push_back(std::move(mod));
  // Each script's global object, its traits visible to every other script.
  for (size_t s = 0; s < f.scripts.size(); ++s) {
    Object* g = heap.make<Object>();
    g->kind = ObjKind::Global;
    g->proto = objectClass->prototypeObj;
    g->cls = objectClass;
    auto* traits = new Traits();
    ownedTraits_.emplace_back(traits);
    g->traits = traits;
    m.scriptGlobals[s] = g;
    Scope* scope = newScope(nullptr, Value::object(g), false);
    buildTraits(m, f.scripts[s].traits, *traits, scope, nullptr, &g->slots);
    methodOf(m, f.scripts[s].init)->scope = nullptr;
    for (const auto& t : f.scripts[s].traits) {
      const AbcMultiname& mn = f.multinames[t.name];
      globals_[f.strings[mn.name]].push_back({m.ns[mn.ns], GlobalDef{g, &m, s}});
    }
  }
  if (!lazy && !f.scripts.empty()) guard([&] { getOrRunScript(m, f.scripts.size() - 1); });
  return true;
}

Value Vm::getOrRunScript(AbcModule& m, size_t s) {
  Object* g = m.scriptGlobals[s];
  if (m.scriptState[s] != 0) return Value::object(g);
  m.scriptState[s] = 1;
  Method* init = methodOf(m, m.abc.scripts[s].init);
  invoke(init, nullptr, Value::object(g), nullptr, 0);
  m.scriptState[s] = 2;
  return Value::object(g);
}

bool Vm::findGlobal(const Name& name, Value* holder) {
  auto it = globals_.find(name.local);
  if (it == globals_.end()) return false;
  for (auto& [ns, def] : it->second) {
    if (!name.hasNs(ns)) continue;
    if (def.module && def.module->scriptState[def.script] == 0) getOrRunScript(*def.module, def.script);
    *holder = Value::object(def.holder);
    return true;
  }
  return false;
}

void Vm::defineGlobal(const std::string& package, const std::string& name, const Value& v) {
  NsId ns = internNs(kNsPackage, package);
  auto* traits = const_cast<Traits*>(globalObject->traits);
  Binding b;
  b.ns = ns;
  b.kind = Binding::Const;
  b.slot = uint32_t(globalObject->slots.size());
  globalObject->slots.push_back(v);
  traits->put(name, b);
  globals_[name].push_back({ns, GlobalDef{globalObject, nullptr, 0}});
  // The avmplus package's definitions (describeTypeJSON and its flags) are internal to it in
  // the player: code compiled into that package names them through its internal namespace.
  if (package == "avmplus") {
    b.ns = internNs(kNsPackageInternal, package);
    traits->put(name, b);
    globals_[name].push_back({b.ns, GlobalDef{globalObject, nullptr, 0}});
  }
}

ClassObject* Vm::findClass(const std::string& qualified) {
  size_t dot = qualified.rfind('.');
  size_t colons = qualified.rfind("::");
  std::string package, local = qualified;
  if (colons != std::string::npos) {
    package = qualified.substr(0, colons);
    local = qualified.substr(colons + 2);
  } else if (dot != std::string::npos) {
    package = qualified.substr(0, dot);
    local = qualified.substr(dot + 1);
  }
  Name n = publicName(local);
  n.single = internNs(kNsPackage, package);
  Value holder;
  if (!findGlobal(n, &holder)) return nullptr;
  Value v = getProperty(holder, n);
  return v.isObject() && v.o->kind == ObjKind::Class ? static_cast<ClassObject*>(v.o) : nullptr;
}

ClassObject* Vm::findClassByMultiname(AbcModule& m, uint32_t mn) {
  if (mn == 0) return nullptr;
  const AbcMultiname& name = m.abc.multinames[mn];
  if (name.kind == kTypeName) {
    ClassObject* base = findClassByMultiname(m, name.typeBase);
    if (base != vectorClass || name.typeParams.size() != 1) return base;
    return specialiseVector(findClassByMultiname(m, name.typeParams[0]));
  }
  if (name.runtimeName() || name.runtimeNs()) return nullptr;
  Name n;
  n.local = m.abc.strings[name.name];
  if (name.kind == kQName || name.kind == kQNameA)
    n.single = m.ns[name.ns];
  else
    n.set = &m.nsSets[name.nsSet];
  Value holder;
  if (!findGlobal(n, &holder)) return nullptr;
  Value v = getProperty(holder, n);
  return v.isObject() && v.o->kind == ObjKind::Class ? static_cast<ClassObject*>(v.o) : nullptr;
}

std::string Vm::multinameText(AbcModule& m, uint32_t mn) {
  const AbcMultiname& name = m.abc.multinames[mn];
  if (name.kind == kTypeName) {
    std::string s = multinameText(m, name.typeBase) + ".<";
    for (size_t i = 0; i < name.typeParams.size(); ++i)
      s += (i ? "," : "") + (name.typeParams[i] ? multinameText(m, name.typeParams[i]) : std::string("*"));
    return s + ">";
  }
  return m.abc.strings[name.name];
}

Value Vm::makeDefault(AbcModule& m, const AbcConstant& c, uint8_t) {
  const AbcFile& f = m.abc;
  switch (c.kind) {
    case 0x03:
      return Value::integer(f.ints[c.index]);
    case 0x04:
      return Value::number(f.uints[c.index]);
    case 0x06:
      return Value::number(f.doubles[c.index]);
    case 0x01:
      return Value::string(f.strings[c.index]);
    case 0x0A:
      return Value::boolean(false);
    case 0x0B:
      return Value::boolean(true);
    case 0x0C:
      return Value::null();
    case 0x08:
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1A:
    case 0x05: {
      auto* ns = heap.make<NamespaceObject>();
      ns->kind = ObjKind::Namespace;
      ns->cls = namespaceClass;
      ns->proto = namespaceClass->prototypeObj;
      ns->uri = f.strings[f.namespaces[c.index].name];
      return Value::object(ns);
    }
    default:
      return Value();
  }
}

// The default of a typed slot without an initial value.
static Value slotDefault(const std::string& type) {
  if (type == "int" || type == "uint" || type == "Number")
    return type == "Number" ? Value::number(std::nan("")) : Value::integer(0);
  if (type == "Boolean") return Value::boolean(false);
  if (type.empty() || type == "*") return Value();
  return Value::null();
}

void Vm::buildTraits(AbcModule& m, const std::vector<AbcTrait>& traits, Traits& out, Scope* scope, ClassObject* owner,
                     std::vector<Value>* initialSlots) {
  const AbcFile& f = m.abc;
  for (const auto& t : traits) {
    const AbcMultiname& mn = f.multinames[t.name];
    const std::string& name = f.strings[mn.name];
    Binding b;
    b.ns = m.ns[mn.ns];
    switch (t.kind) {
      case kTraitSlot:
      case kTraitConst:
      case kTraitClass:
      case kTraitFunction: {
        b.kind = t.kind == kTraitConst ? Binding::Const : Binding::Slot;
        uint32_t slot = t.slotId ? t.slotId - 1 : uint32_t(out.slots.size());
        if (slot > 65535) slot = uint32_t(out.slots.size());
        if (out.slots.size() <= slot) out.slots.resize(slot + 1);
        b.slot = slot;
        SlotInfo& info = out.slots[slot];
        if (t.kind == kTraitSlot || t.kind == kTraitConst) {
          info.typeName = t.typeName ? multinameText(m, t.typeName) : "";
          if (info.typeName == "*") info.typeName.clear();
          info.initial = t.value.kind || t.value.index ? makeDefault(m, t.value, 0) : slotDefault(info.typeName);
          if (t.value.kind == 0 && t.value.index != 0) info.initial = slotDefault(info.typeName);
        }
        if (t.kind == kTraitFunction) {
          Method* meth = methodOf(m, t.index);
          meth->scope = scope;
          info.initial = Value::object(newFunction(meth, scope));
        }
        break;
      }
      case kTraitMethod:
      case kTraitGetter:
      case kTraitSetter: {
        Method* meth = methodOf(m, t.index);
        meth->scope = scope;
        meth->owner = owner;
        if (meth->name.empty()) meth->name = name;
        Binding* old = out.findMutable(name, b.ns);
        if (t.kind == kTraitMethod) {
          b.kind = Binding::Method;
          b.method = meth;
        } else {
          b.kind = Binding::Accessor;
          if (old && old->kind == Binding::Accessor) b = *old;
          b.kind = Binding::Accessor;
          (t.kind == kTraitGetter ? b.getter : b.setter) = meth;
        }
        break;
      }
    }
    out.put(name, b);
  }
  if (initialSlots) {
    initialSlots->resize(out.slots.size());
    for (size_t i = 0; i < out.slots.size(); ++i) (*initialSlots)[i] = out.slots[i].initial;
  }
}

ClassObject* Vm::newClass(AbcModule& m, uint32_t index, ClassObject* base, Scope* scope) {
  const AbcFile& f = m.abc;
  const AbcInstance& inst = f.instances[index];
  const AbcMultiname& qn = f.multinames[inst.name];
  auto* c = heap.make<ClassObject>();
  c->kind = ObjKind::Class;
  c->cls = classClass;
  c->proto = classClass ? classClass->prototypeObj : nullptr;
  c->name = f.strings[qn.name];
  c->ns = qn.kind == kQName || qn.kind == kQNameA ? m.ns[qn.ns] : kPublicNs;
  c->package = nsUri(c->ns);
  // A class private to its file keeps its namespace's name ("Test.as$38") for its qualified name.
  if (c->package.empty() && (qn.kind == kQName || qn.kind == kQNameA) && qn.ns < f.namespaces.size() &&
      f.namespaces[qn.ns].kind == kNsPrivate && f.namespaces[qn.ns].name)
    c->package = f.strings[f.namespaces[qn.ns].name];
  c->base = base;
  c->sealed = inst.sealed();
  c->isInterface = inst.isInterface();
  c->isFinal = inst.flags & 0x2;
  if (base) {
    c->instanceKind = base->instanceKind;
    c->nativeCtor = base->nativeCtor;
    c->instanceTraits = base->instanceTraits;
  }
  if (inst.flags & 0x8) c->protectedNs = m.ns[inst.protectedNs];
  // The base's protected members are reached through this class's protected namespace too.
  if (base && base->protectedNs && c->protectedNs) {
    std::vector<std::pair<std::string, Binding>> extra;
    for (const auto& kv : c->instanceTraits.byName)
      for (const auto& b : kv.second)
        if (b.ns == base->protectedNs) {
          Binding copy = b;
          copy.ns = c->protectedNs;
          extra.push_back({kv.first, copy});
        }
    for (auto& e : extra) c->instanceTraits.put(e.first, e.second);
  }
  for (uint32_t i : inst.interfaces) {
    ClassObject* ic = findClassByMultiname(m, i);
    if (ic) c->interfaces.push_back(ic);
  }
  Scope* classScope = newScope(scope, Value::object(c), false);
  buildTraits(m, inst.traits, c->instanceTraits, classScope, c, nullptr);
  // Interface methods (of the interfaces and the ones they extend) are reached through
  // the public name too.
  std::vector<ClassObject*> all;
  for (size_t i = 0; i < c->interfaces.size(); ++i) all.push_back(c->interfaces[i]);
  for (size_t i = 0; i < all.size() && all.size() < 256; ++i)
    for (ClassObject* more : all[i]->interfaces) all.push_back(more);
  for (ClassObject* ic : all)
    for (const auto& kv : ic->instanceTraits.byName) {
      const Binding* pub = c->instanceTraits.find(kv.first, kPublicNs);
      if (!pub) continue;
      for (const auto& b : kv.second) {
        Binding copy = *pub;
        copy.ns = b.ns;
        if (!c->instanceTraits.find(kv.first, b.ns)) c->instanceTraits.put(kv.first, copy);
      }
    }
  c->traits = &c->classTraits;
  buildTraits(m, f.classes[index].traits, c->classTraits, classScope, c, &c->slots);
  c->iinit = methodOf(m, inst.iinit);
  c->iinit->scope = classScope;
  c->iinit->owner = c;
  c->prototypeObj = newObject();
  if (base && base->prototypeObj) c->prototypeObj->proto = base->prototypeObj;
  c->prototypeObj->dyn.set("constructor", Value::object(c));
  c->prototypeObj->dyn.setDontEnum("constructor", true);
  m.classes[index] = c;
  Method* cinit = methodOf(m, f.classes[index].cinit);
  cinit->scope = classScope;
  cinit->owner = c;
  invoke(cinit, classScope, Value::object(c), nullptr, 0);
  return c;
}

Scope* Vm::newScope(Scope* parent, const Value& v, bool with) {
  auto* s = heap.make<Scope>();
  s->kind = ObjKind::Scope;
  s->parent = parent;
  s->value = v;
  s->with = with;
  return s;
}

bool Vm::guard(const std::function<void()>& fn) {
  budgetLeft = instructionBudget;
  depth = 0;
  char here;
  uintptr_t savedBase = stackBase;
  if (!stackBase) stackBase = reinterpret_cast<uintptr_t>(&here);
  struct Restore {
    uintptr_t& base;
    uintptr_t saved;
    ~Restore() { base = saved; }
  } restore{stackBase, savedBase};
  try {
    fn();
    return true;
  } catch (const ScriptThrow& t) {
    std::string text;
    try {
      text = errorText(t.value);
    } catch (const ScriptThrow&) {
      text = "Error";
    }
    lastErrorText = text;
    if (traceSink) traceSink(text);
  } catch (const std::exception&) {
    // A host allocation failed (a script asked for too much): the script ends as the
    // player's out-of-memory error, and the movie goes on.
    lastErrorText = "Error: Error #1000: The system is out of memory.";
    if (traceSink) traceSink(lastErrorText);
  }
  return false;
}

std::string Vm::errorText(const Value& v) {
  if (v.isObject() && v.o->kind == ObjKind::Error) {
    std::string s = toString(getPublic(v, "name"));
    std::string msg = toString(getPublic(v, "message"));
    return msg.empty() ? s : s + ": " + msg;
  }
  return toString(v);
}

void Vm::constructRoot(const std::string& qualifiedName) {
  guard([&] {
    ClassObject* cls = findClass(qualifiedName);
    if (!cls) return;
    ClassObject* sprite = findClass("flash.display.Sprite");
    if (sprite && !cls->isSubclassOf(sprite))
      throwError("TypeError", 2023,
                 "Class " + cls->qualifiedName() + "$ must inherit from Sprite to link to the root.");
    rootObject_ = constructInstance(cls, nullptr, 0);
  });
}

void Vm::collect() {
  heap.mark(globalObject);
  heap.mark(rootObject_);
  for (auto& m : modules) {
    for (Object* g : m->scriptGlobals) heap.mark(g);
    for (ClassObject* c : m->classes) heap.mark(c);
    for (auto& meth : m->methods)
      if (meth) heap.mark(meth->scope);
  }
  for (auto& meth : natives_) heap.mark(meth->scope);
  for (Object* o : pinned) heap.mark(o);
  if (markHost) markHost(heap);
  heap.sweep();
}

}  // namespace swf::avm2
