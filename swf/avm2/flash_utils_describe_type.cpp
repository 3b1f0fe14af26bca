// flash.utils.describeType and avmplus.describeTypeJSON: what a class or an instance is made
// of, as the player describes it.
//
// Design: one description (Description below) is gathered from the ABC traits of a script
// class and its bases (names, types, parameters, metadata in declaration order) or, for
// the built-in classes, from what the machine holds of them; describeTypeJSON turns it
// into objects filtered by its flags and describeType into the player's XML (bases,
// interfaces, constructor, variables, accessors, methods, metadata, and for a class its
// instances' description as <factory>).
#include <algorithm>
#include <set>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

// Defines flash.utils.describeType, avmplus.describeType, avmplus.describeTypeJSON and the avmplus
// flag constants. It is declared here, outside the unnamed namespace, so the definition at the end
// has external linkage while the helpers between stay local.
void installDescribeType(Vm& vm);

namespace {

// Bit flags that select what a description includes. describeTypeJSON always reads them from its
// second argument. describeType reads them only when a second argument is passed.
enum Flags : uint32_t {
  kHideNsUriMethods = 0x0001,
  kIncludeBases = 0x0002,
  kIncludeInterfaces = 0x0004,
  kIncludeVariables = 0x0008,
  kIncludeAccessors = 0x0010,
  kIncludeMethods = 0x0020,
  kIncludeMetadata = 0x0040,
  kIncludeConstructor = 0x0080,
  kIncludeTraits = 0x0100,
  kUseItraits = 0x0200,
  kHideObject = 0x0400,
  // 0x01ff is the OR of the nine flags from kHideNsUriMethods through kIncludeTraits, so it leaves
  // out kUseItraits and kHideObject. describeType uses it when no flags are passed.
  kFlash10Flags = 0x01ff,
};

// optional is true only for trailing parameters that have a default value in the method's ABC
// record (see paramsOf).
struct Param {
  std::string type;
  bool optional = false;
};
struct Meta {
  std::string name;
  std::vector<std::pair<std::string, std::string>> args;
};
// One described name. Its kind decides which fields the writers read. access is filled in later by
// finishAccessors. uri is empty for public names. hasGetter and hasSetter matter only for
// Accessor.
struct Member {
  enum Kind { Variable, Constant, Accessor, Method } kind = Variable;
  std::string name, type, access, declaredBy, uri;  // type: a method's return type
  bool hasGetter = false, hasSetter = false;
  std::vector<Param> params;
  std::vector<Meta> metadata;
};
// members are in the order they were gathered, walking from the class toward Object. Because of
// this a subclass's declaration is the one kept.
struct Description {
  std::string name, base;
  bool isDynamic = false, isFinal = false, isStatic = false;
  std::vector<std::string> bases, interfaces;
  bool hasConstructor = false;
  std::vector<Param> constructor;
  std::vector<Member> members;
  std::vector<Meta> metadata;
  std::set<std::string> baseUris;  // namespaces with a URI that the base classes declare members in
};

// Multiname index 0 means any type, shown as "*". A QName whose namespace URI is "a.b" and whose
// local name is "C" becomes "a.b::C". An empty URI or any other multiname kind gives only the
// local name. Type applications recurse into their base and parameters.
std::string typeName(AbcModule& m, uint32_t mn) {
  if (mn == 0) return "*";
  const AbcMultiname& n = m.abc.multinames[mn];
  if (n.kind == kTypeName) {
    std::string s = typeName(m, n.typeBase) + ".<";
    for (size_t i = 0; i < n.typeParams.size(); ++i) s += (i ? "," : "") + typeName(m, n.typeParams[i]);
    return s + ">";
  }
  std::string local = m.abc.strings[n.name];
  if ((n.kind == kQName || n.kind == kQNameA) && n.ns && m.abc.namespaces[n.ns].name) {
    const std::string& uri = m.abc.strings[m.abc.namespaces[n.ns].name];
    if (!uri.empty()) return uri + "::" + local;
  }
  return local;
}

// Linear search over every module's class table. A false result is how callers recognise a
// built-in class that has no ABC definition.
bool abcClass(Vm& vm, ClassObject* cls, AbcModule** module, size_t* index) {
  for (auto& m : vm.modules)
    for (size_t i = 0; i < m->classes.size(); ++i)
      if (m->classes[i] == cls) {
        *module = m.get();
        *index = i;
        return true;
      }
  return false;
}

// Keeps the metadata in the order of indices. Each item's key and value string indices are turned
// into strings.
std::vector<Meta> metadataOf(AbcModule& m, const std::vector<uint32_t>& indices) {
  std::vector<Meta> out;
  for (uint32_t i : indices) {
    const AbcMetadata& md = m.abc.metadata[i];
    Meta meta;
    meta.name = m.abc.strings[md.name];
    if (meta.name.rfind("__go_to", 0) == 0) continue;  // the compiler's own help for debuggers
    for (const auto& kv : md.items) meta.args.push_back({m.abc.strings[kv.first], m.abc.strings[kv.second]});
    out.push_back(std::move(meta));
  }
  return out;
}

// The ABC optional-value list belongs to the last parameters. For 3 parameters and 1 optional
// value, firstOptional is 3 - 1 = 2, so only the third is optional.
std::vector<Param> paramsOf(AbcModule& m, uint32_t method) {
  const AbcMethod& am = m.abc.methods[method];
  std::vector<Param> out;
  // std::min keeps the unsigned subtraction from wrapping when there are more optional values than
  // parameters.
  size_t firstOptional = am.paramTypes.size() - std::min(am.optional.size(), am.paramTypes.size());
  for (size_t i = 0; i < am.paramTypes.size(); ++i) out.push_back({typeName(m, am.paramTypes[i]), i >= firstOptional});
  return out;
}

// The members one class declares in its ABC traits, added to `out` unless a subclass
// already declared them (same name and namespace).
void addTraits(AbcModule& m, const std::vector<AbcTrait>& traits, const std::string& declaredBy,
               std::vector<Member>& out, std::set<std::pair<std::string, std::string>>& seen) {
  // Traits are taken in declaration order. seen is shared across the whole class chain, so a name
  // seen in a subclass blocks the same name in its bases.
  for (const AbcTrait& t : traits) {
    const AbcMultiname& mn = m.abc.multinames[t.name];
    // Only QNames with a namespace are considered. Multinames with namespace sets and anonymous
    // names are skipped.
    if (mn.kind != kQName || !mn.ns) continue;
    const AbcNamespace& ns = m.abc.namespaces[mn.ns];
    std::string uri = ns.name ? m.abc.strings[ns.name] : std::string();
    // A package namespace with an empty URI is the public namespace, and its members are kept with
    // uri "".
    if (ns.kind == kNsPackage) {
      if (!uri.empty()) continue;  // a package-level name, not a member
    } else if (ns.kind != kNsNamespace && ns.kind != kNsExplicit) {
      continue;  // private, protected and internal members are not described
    }
    std::string name = m.abc.strings[mn.name];
    // The key pairs name and URI, so the same local name in two namespaces counts as two members.
    auto key = std::make_pair(name, uri);
    bool accessor = t.kind == kTraitGetter || t.kind == kTraitSetter;
    Member* existing = nullptr;
    // A name seen before is dropped, except a getter or setter whose earlier entry is an accessor
    // with the same name and URI. That case is merged below.
    if (seen.count(key)) {
      if (!accessor) continue;
      for (Member& e : out)
        if (e.name == name && e.uri == uri && e.kind == Member::Accessor) existing = &e;
      if (!existing) continue;
    }
    seen.insert(key);
    if (existing) {  // the other half of an accessor (a half a subclass overrode is not listed)
      bool& half = t.kind == kTraitGetter ? existing->hasGetter : existing->hasSetter;
      // If this half is already recorded, a subclass supplied it. Skipping keeps the subclass's
      // declaredBy, type and metadata.
      if (half) continue;
      half = true;
      // Metadata is read only when the trait's attribute bit 0x4 is set. The second half's
      // metadata is appended after the first half's.
      if (t.attrs & 0x4)
        for (Meta& md : metadataOf(m, t.metadata)) existing->metadata.push_back(std::move(md));
      continue;
    }
    Member e;
    e.name = name;
    e.uri = uri;
    e.declaredBy = declaredBy;
    if (t.attrs & 0x4) e.metadata = metadataOf(m, t.metadata);
    switch (t.kind) {
      case kTraitSlot:
      case kTraitConst:
      case kTraitClass:
        // A class trait is listed as a variable of type "Class".
        e.kind = t.kind == kTraitConst ? Member::Constant : Member::Variable;
        e.type = t.kind == kTraitClass ? "Class" : typeName(m, t.typeName);
        break;
      case kTraitMethod:
      case kTraitFunction:
        e.kind = Member::Method;
        e.type = typeName(m, m.abc.methods[t.index].returnType);
        e.params = paramsOf(m, t.index);
        break;
      // Getters and setters. A setter's type comes from its first parameter, or "*" if it declares
      // none.
      default: {
        e.kind = Member::Accessor;
        const AbcMethod& am = m.abc.methods[t.index];
        if (t.kind == kTraitGetter) {
          e.hasGetter = true;
          e.type = typeName(m, am.returnType);
        } else {
          e.hasSetter = true;
          // A setter seen first fixes the accessor's type. A getter merged later does not change
          // it.
          e.type = am.paramTypes.empty() ? "*" : typeName(m, am.paramTypes[0]);
        }
      }
    }
    out.push_back(std::move(e));
  }
}

// The public members of a built-in class (not in its base), by what the machine knows.
void addNativeTraits(Vm& vm, ClassObject* c, const Traits& traits, const Traits* baseTraits, std::vector<Member>& out,
                     std::set<std::pair<std::string, std::string>>& seen, bool statics) {
  // Walks the machine's name table for the class. The order therefore follows that table, not any
  // declaration order.
  for (const auto& kv : traits.byName)
    for (const Binding& b : kv.second) {
      // Only public bindings are listed, keyed with an empty URI. A name bound more than once in
      // kv.second yields a single member.
      if (b.ns != kPublicNs || seen.count({kv.first, ""})) continue;
      // A name the base also binds publicly is left to the base. When the base is Object this
      // means it is not listed at all, because describeInstances skips Object.
      if (baseTraits && baseTraits->find(kv.first, kPublicNs)) continue;
      seen.insert({kv.first, ""});
      Member e;
      e.name = kv.first;
      e.declaredBy = c->qualifiedName();
      // Native bindings carry no type information, so everything is "*" except static slots below.
      e.type = "*";
      if (b.kind == Binding::Method) {
        e.kind = Member::Method;
        // A native method gets paramCount parameters, each "*" and optional.
        for (int i = 0; b.method && i < b.method->paramCount; ++i) e.params.push_back({"*", true});
      } else if (b.kind == Binding::Accessor) {
        e.kind = Member::Accessor;
        e.hasGetter = b.getter;
        e.hasSetter = b.setter;
      } else {
        e.kind = b.kind == Binding::Const ? Member::Constant : Member::Variable;
        // For statics, the slot's current value names the type. The bounds check covers slots the
        // class object does not hold.
        if (statics && b.slot < c->slots.size()) e.type = vm.className(c->slots[b.slot]);
      }
      out.push_back(std::move(e));
    }
}

// Must run after every half of every accessor has been merged, or a get/set pair would come out
// readonly. Methods get no access value.
void finishAccessors(std::vector<Member>& members) {
  for (Member& e : members)
    if (e.kind == Member::Accessor)
      e.access = e.hasGetter && e.hasSetter ? "readwrite" : e.hasGetter ? "readonly" : "writeonly";
    else if (e.kind == Member::Variable)
      e.access = "readwrite";
    else if (e.kind == Member::Constant)
      e.access = "readonly";
}

// A class in a private namespace without a name (an interface outside the file's package)
// is "::Name" to the player.
std::string nameOf(Vm& vm, ClassObject* c) {
  // Example: an interface declared as Foo with no package in a private namespace is named "::Foo".
  if (c->package.empty() && c->ns != kPublicNs && vm.nsKind(c->ns) == kNsPrivate) return "::" + c->name;
  return c->qualifiedName();
}

// What instances of `cls` are made of.
void describeInstances(Vm& vm, ClassObject* cls, Description& d) {
  // Bases run from the direct base up to Object, nearest first.
  for (ClassObject* b = cls->base; b; b = b->base) d.bases.push_back(nameOf(vm, b));
  // Interfaces are looked up now: a class made before its interfaces holds none of them.
  std::vector<ClassObject*> ifaces;
  // Each class in the chain contributes its own interfaces. For ABC classes, the interface names
  // are resolved now. A name that findClassByMultiname cannot resolve is dropped.
  for (ClassObject* c = cls; c; c = c->base) {
    AbcModule* m = nullptr;
    size_t index = 0;
    if (!abcClass(vm, c, &m, &index)) {
      ifaces.insert(ifaces.end(), c->interfaces.begin(), c->interfaces.end());
      continue;
    }
    for (uint32_t mn : m->abc.instances[index].interfaces)
      if (ClassObject* i = vm.findClassByMultiname(*m, mn)) ifaces.push_back(i);
  }
  // Appends each interface's own interfaces, breadth first. The outer loop stops once the list
  // holds 256 or more entries, which bounds the walk when interfaces repeat.
  for (size_t i = 0; i < ifaces.size() && ifaces.size() < 256; ++i)
    for (ClassObject* more : ifaces[i]->interfaces) ifaces.push_back(more);
  // Duplicates are removed by name, and first-seen order is kept.
  for (ClassObject* i : ifaces)
    if (std::find(d.interfaces.begin(), d.interfaces.end(), nameOf(vm, i)) == d.interfaces.end())
      d.interfaces.push_back(nameOf(vm, i));
  // seen is shared by every class in the chain, so an overridden member appears once, with the
  // most derived declaredBy.
  std::set<std::pair<std::string, std::string>> seen;
  for (ClassObject* c = cls; c; c = c->base) {
    AbcModule* m = nullptr;
    size_t index = 0;
    if (abcClass(vm, c, &m, &index)) {
      const AbcInstance& inst = m->abc.instances[index];
      // Only the described class's own instance initializer gives the constructor. hasConstructor
      // is false when it takes no parameters, so a constructor with no arguments produces no
      // constructor entry.
      if (c == cls) {
        d.constructor = paramsOf(*m, inst.iinit);
        d.hasConstructor = !d.constructor.empty();
      }
      addTraits(*m, inst.traits, nameOf(vm, c), d.members, seen);
    } else if (c != vm.objectClass) {
      addNativeTraits(vm, c, c->instanceTraits, c->base ? &c->base->instanceTraits : nullptr, d.members, seen, false);
    }
  }
  // Object's own methods, in the AS3 namespace.
  if (!cls->isInterface)
    for (const char* name : {"hasOwnProperty", "isPrototypeOf", "propertyIsEnumerable"}) {
      // These are added without consulting seen, for every class that is not an interface. Each
      // returns Boolean and takes one optional "*" parameter.
      Member e;
      e.kind = Member::Method;
      e.name = name;
      e.type = "Boolean";
      e.declaredBy = "Object";
      // Giving them a URI lets hidden() drop them under kHideNsUriMethods.
      e.uri = "http://adobe.com/AS3/2006/builtin";
      e.params.push_back({"*", true});
      d.members.push_back(std::move(e));
    }
  finishAccessors(d.members);
  std::string self = nameOf(vm, cls);
  // Collects the URIs of namespaced members declared by a base class, not by the class itself or
  // by Object. hidden() uses these URIs to hide every member in such a URI, including the class's
  // own members.
  for (const Member& e : d.members)
    if (!e.uri.empty() && e.declaredBy != self && e.declaredBy != "Object") d.baseUris.insert(e.uri);
  AbcModule* m = nullptr;
  size_t index = 0;
  // Class metadata sits on the kTraitClass trait whose index is this class. All scripts of the
  // module are scanned, and a later match replaces an earlier one.
  if (abcClass(vm, cls, &m, &index)) {
    // Class metadata sits on the class's trait in its script.
    for (const AbcScript& s : m->abc.scripts)
      for (const AbcTrait& t : s.traits)
        if (t.kind == kTraitClass && t.index == index && (t.attrs & 0x4)) d.metadata = metadataOf(*m, t.metadata);
  }
}

// What the class object itself is made of (its statics).
void describeStatics(Vm& vm, ClassObject* cls, Description& d) {
  // A class object's bases are always Class then Object.
  d.bases = {"Class", "Object"};
  std::set<std::pair<std::string, std::string>> seen;
  AbcModule* m = nullptr;
  size_t index = 0;
  if (abcClass(vm, cls, &m, &index)) {
    // ABC static traits. A class object has no constructor entry.
    addTraits(*m, m->abc.classes[index].traits, nameOf(vm, cls), d.members, seen);
  } else {
    // statics is true so that slot values give the types of native static constants and variables.
    addNativeTraits(vm, cls, cls->classTraits, nullptr, d.members, seen, true);
    // The top-level classes' constructors are functions of one argument.
    Member length;
    length.kind = Member::Constant;
    length.name = "length";
    length.type = "int";
    // Added only for classes with no package, and only when the class's own statics do not already
    // bind length.
    if (cls->package.empty() && !seen.count({"length", ""})) d.members.push_back(length);
  }
  // Every class object gets a read-only prototype accessor declared by Class, listed after its
  // statics.
  Member proto;
  proto.kind = Member::Accessor;
  proto.name = "prototype";
  proto.type = "*";
  proto.declaredBy = "Class";
  proto.hasGetter = true;
  d.members.push_back(proto);
  finishAccessors(d.members);
}

ClassObject* classValue(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::Class ? static_cast<ClassObject*>(v.o) : nullptr;
}

// Members the flags leave out. kHideNsUriMethods: those in a namespace with a URI that
// Object or a base class already uses (so the AS3 methods of Object and of classes below
// one that declares AS3 members). kHideObject: Object's own.
bool hidden(const Member& e, const Description& d, uint32_t flags) {
  // Example: with kHideNsUriMethods set, Object's hasOwnProperty is hidden. If a base declares
  // members in some URI, a member of this class in that same URI is hidden too. kHideObject drops
  // every member declared by Object.
  if ((flags & kHideNsUriMethods) && !e.uri.empty() && (e.declaredBy == "Object" || d.baseUris.count(e.uri)))
    return true;
  return (flags & kHideObject) && e.declaredBy == "Object";
}

// ---- XML ----

std::string attr(const std::string& name, const std::string& value) {
  // Produces a leading space, the name, and the escaped value in double quotes, ready to append
  // inside a start tag.
  return " " + name + "=\"" + xmlEscape(value, true) + "\"";
}

// Metadata with no arguments becomes a self-closing element.
void xmlMetadata(const std::vector<Meta>& list, std::string& out) {
  for (const Meta& md : list) {
    out += "<metadata" + attr("name", md.name);
    if (md.args.empty()) {
      out += "/>";
      continue;
    }
    out += ">";
    for (const auto& kv : md.args) out += "<arg" + attr("key", kv.first) + attr("value", kv.second) + "/>";
    out += "</metadata>";
  }
}

// Parameter indices in the XML start at 1.
void xmlParams(const std::vector<Param>& params, std::string& out) {
  for (size_t i = 0; i < params.size(); ++i)
    out += "<parameter" + attr("index", std::to_string(i + 1)) + attr("type", params[i].type) +
           attr("optional", params[i].optional ? "true" : "false") + "/>";
}

// Group 0 is variables and constants together, 1 is accessors, and any other number is methods.
// The numbering matches groupFlags in xmlTraits.
bool inGroup(const Member& e, int group) {
  switch (group) {
    case 0:
      return e.kind == Member::Variable || e.kind == Member::Constant;
    case 1:
      return e.kind == Member::Accessor;
    default:
      return e.kind == Member::Method;
  }
}

// The player's order: bases, interfaces, constructor, variables, accessors, methods, metadata.
void xmlTraits(const Description& d, uint32_t flags, std::string& out) {
  if (flags & kIncludeBases)
    for (const auto& b : d.bases) out += "<extendsClass" + attr("type", b) + "/>";
  if (flags & kIncludeInterfaces)
    for (const auto& i : d.interfaces) out += "<implementsInterface" + attr("type", i) + "/>";
  if ((flags & kIncludeConstructor) && d.hasConstructor) {
    out += "<constructor>";
    xmlParams(d.constructor, out);
    out += "</constructor>";
  }
  // Indexed by the same group numbers as inGroup, so each group is written only when its flag is
  // set.
  const uint32_t groupFlags[] = {kIncludeVariables, kIncludeAccessors, kIncludeMethods};
  for (int group = 0; group < 3; ++group) {
    if (!(flags & groupFlags[group])) continue;
    // Each group rescans all members, so within a group the gathered order is kept. Variables and
    // constants stay interleaved.
    for (const Member& e : d.members) {
      if (!inGroup(e, group) || hidden(e, d, flags)) continue;
      std::string tag = e.kind == Member::Variable   ? "variable"
                        : e.kind == Member::Constant ? "constant"
                        : e.kind == Member::Accessor ? "accessor"
                                                     : "method";
      std::string el = "<" + tag + attr("name", e.name);
      // The attribute set and order depend on the kind. Methods put the return type in returnType,
      // and the others put it in type.
      if (e.kind == Member::Accessor)
        el += attr("access", e.access) + attr("type", e.type) + attr("declaredBy", e.declaredBy);
      else if (e.kind == Member::Method)
        el += attr("declaredBy", e.declaredBy) + attr("returnType", e.type);
      else
        el += attr("type", e.type);
      if (!e.uri.empty()) el += attr("uri", e.uri);
      std::string body;
      if (e.kind == Member::Method) xmlParams(e.params, body);
      if (flags & kIncludeMetadata) xmlMetadata(e.metadata, body);
      // A member with no parameters and no written metadata is self-closing, for example a method
      // with no arguments and no metadata.
      out += body.empty() ? el + "/>" : el + ">" + body + "</" + tag + ">";
    }
  }
  // Class-level metadata comes last, after all members.
  if (flags & kIncludeMetadata) xmlMetadata(d.metadata, out);
}

// base is omitted when empty, as for Object, which has no base.
std::string typeAttrs(const Description& d) {
  std::string s = attr("name", d.name);
  if (!d.base.empty()) s += attr("base", d.base);
  return s + attr("isDynamic", d.isDynamic ? "true" : "false") + attr("isFinal", d.isFinal ? "true" : "false") +
         attr("isStatic", d.isStatic ? "true" : "false");
}

// flash.utils.describeType, and avmplus.describeType with its flags.
Value describeType(Vm& vm, const Value&, const Value* a, int c) {
  // The same native serves both registrations. The flags are read only when a second argument is
  // present, otherwise kFlash10Flags applies.
  Value v = arg(a, c, 0);
  uint32_t flags = c > 1 ? vm.toUint(a[1]) : kFlash10Flags;
  std::string text;
  // null and undefined get a fixed element with no traits.
  if (v.isNullish()) {
    text = "<type" + attr("name", v.isNull() ? "null" : "void") +
           " isDynamic=\"false\" isFinal=\"true\" isStatic=\"false\"/>";
  } else if (ClassObject* cls = classValue(v)) {
    Description d;
    d.name = nameOf(vm, cls);
    d.base = "Class";
    d.isDynamic = d.isFinal = d.isStatic = true;
    describeStatics(vm, cls, d);
    Description inst;
    describeInstances(vm, cls, inst);
    text = "<type" + typeAttrs(d) + ">";
    // Without kIncludeTraits only the attributes of the type element are written, and the factory
    // element is left out.
    if (flags & kIncludeTraits) {
      xmlTraits(d, flags, text);
      text += "<factory" + attr("type", d.name) + ">";
      xmlTraits(inst, flags, text);
      text += "</factory>";
    }
    text += "</type>";
  } else {
    // Any other value is described by its class. Object is the fallback when the machine reports
    // none.
    ClassObject* k = vm.classOf(v);
    if (!k) k = vm.objectClass;
    Description d;
    d.name = nameOf(vm, k);
    if (k->base) d.base = nameOf(vm, k->base);
    // Instances are dynamic unless their class is sealed.
    d.isDynamic = !k->sealed;
    d.isFinal = k->isFinal;
    describeInstances(vm, k, d);
    text = "<type" + typeAttrs(d) + ">";
    if (flags & kIncludeTraits) xmlTraits(d, flags, text);
    text += "</type>";
  }
  Value s = Value::string(text);
  // The text is parsed by constructing an XML object from it. The caller receives XML, not a
  // string.
  return vm.construct(Value::object(vm.xmlClass), &s, 1);
}

// ---- JSON ----

Value jsonString(const std::string& s) { return s.empty() ? Value::null() : Value::string(s); }

// Every metadata entry gets a value array, even when it has no arguments.
Value jsonMetadata(Vm& vm, const std::vector<Meta>& list) {
  std::vector<Value> items;
  for (const Meta& md : list) {
    Object* o = vm.newObject();
    o->dyn.set("name", Value::string(md.name));
    std::vector<Value> args;
    for (const auto& kv : md.args) {
      Object* pair = vm.newObject();
      pair->dyn.set("key", Value::string(kv.first));
      pair->dyn.set("value", Value::string(kv.second));
      args.push_back(Value::object(pair));
    }
    o->dyn.set("value", Value::object(vm.newArray(args)));
    items.push_back(Value::object(o));
  }
  return Value::object(vm.newArray(items));
}

// Parameter indices are implied by array position here. Only the type and the optional flag are
// stored.
Value jsonParams(Vm& vm, const std::vector<Param>& params) {
  std::vector<Value> items;
  for (const Param& p : params) {
    Object* o = vm.newObject();
    o->dyn.set("type", Value::string(p.type));
    o->dyn.set("optional", Value::boolean(p.optional));
    items.push_back(Value::object(o));
  }
  return Value::object(vm.newArray(items));
}

Value jsonNames(Vm& vm, const std::vector<std::string>& names) {
  std::vector<Value> items;
  for (const auto& n : names) items.push_back(Value::string(n));
  return Value::object(vm.newArray(items));
}

// Each part that the flags leave out is set to null rather than omitted.
Value jsonTraits(Vm& vm, const Description& d, uint32_t flags) {
  Object* t = vm.newObject();
  auto metadata = [&](const std::vector<Meta>& m) {
    return flags & kIncludeMetadata ? jsonMetadata(vm, m) : Value::null();
  };
  t->dyn.set("bases", flags & kIncludeBases ? jsonNames(vm, d.bases) : Value::null());
  t->dyn.set("interfaces", flags & kIncludeInterfaces ? jsonNames(vm, d.interfaces) : Value::null());
  t->dyn.set("constructor",
             (flags & kIncludeConstructor) && d.hasConstructor ? jsonParams(vm, d.constructor) : Value::null());
  std::vector<Value> variables, accessors, methods;
  for (const Member& e : d.members) {
    // Filtering happens once, before the members are sorted into arrays.
    if (hidden(e, d, flags)) continue;
    Object* o = vm.newObject();
    o->dyn.set("name", Value::string(e.name));
    // jsonString turns an empty URI into null.
    o->dyn.set("uri", jsonString(e.uri));
    o->dyn.set("metadata", metadata(e.metadata));
    if (e.kind == Member::Method) {
      o->dyn.set("declaredBy", Value::string(e.declaredBy));
      o->dyn.set("returnType", Value::string(e.type));
      o->dyn.set("parameters", jsonParams(vm, e.params));
      methods.push_back(Value::object(o));
      continue;
    }
    // Variables, constants and accessors all get access and type. Constants share the variables
    // array and differ only in access.
    o->dyn.set("access", Value::string(e.access));
    o->dyn.set("type", Value::string(e.type));
    if (e.kind == Member::Accessor) {
      o->dyn.set("declaredBy", Value::string(e.declaredBy));
      accessors.push_back(Value::object(o));
    } else {
      variables.push_back(Value::object(o));
    }
  }
  // The arrays are built in full and then dropped when their flag is off.
  t->dyn.set("variables", flags & kIncludeVariables ? Value::object(vm.newArray(variables)) : Value::null());
  t->dyn.set("accessors", flags & kIncludeAccessors ? Value::object(vm.newArray(accessors)) : Value::null());
  t->dyn.set("methods", flags & kIncludeMethods ? Value::object(vm.newArray(methods)) : Value::null());
  t->dyn.set("metadata", metadata(d.metadata));
  return Value::object(t);
}

// Flags come only from the second argument. If it is absent, the conversion decides the value, and
// no default set is applied.
Value describeTypeJSON(Vm& vm, const Value&, const Value* a, int c) {
  Value v = arg(a, c, 0);
  uint32_t flags = vm.toUint(arg(a, c, 1));
  if (v.isNullish()) return Value::null();
  ClassObject* cls = classValue(v);
  // A class with kUseItraits describes its instances. A class without it describes its statics.
  // Any other value describes the instances of its class, unless kUseItraits is set, which returns
  // null below.
  bool instances = !cls || (flags & kUseItraits);
  if (!cls && (flags & kUseItraits)) return Value::null();
  if (!cls) cls = vm.classOf(v);
  if (!cls) return Value::null();
  Description d;
  d.name = nameOf(vm, cls);
  if (instances) {
    d.isDynamic = !cls->sealed;
    d.isFinal = cls->isFinal;
    // Members are gathered only when kIncludeTraits is set. Otherwise only the name and the three
    // booleans are filled.
    if (flags & kIncludeTraits) describeInstances(vm, cls, d);
  } else {
    d.isDynamic = d.isFinal = d.isStatic = true;
    if (flags & kIncludeTraits) describeStatics(vm, cls, d);
  }
  Object* o = vm.newObject();
  o->dyn.set("name", Value::string(d.name));
  o->dyn.set("isDynamic", Value::boolean(d.isDynamic));
  o->dyn.set("isFinal", Value::boolean(d.isFinal));
  o->dyn.set("isStatic", Value::boolean(d.isStatic));
  // traits is null unless kIncludeTraits is set.
  o->dyn.set("traits", flags & kIncludeTraits ? jsonTraits(vm, d, flags) : Value::null());
  return Value::object(o);
}

}  // namespace

void installDescribeType(Vm& vm) {
  // flash.utils.describeType reports length 1 and the avmplus one length 2, but both share one
  // native.
  vm.defineGlobal("flash.utils", "describeType", Value::object(vm.newNative(describeType, "describeType", 1)));
  vm.defineGlobal("avmplus", "describeType", Value::object(vm.newNative(describeType, "describeType", 2)));
  vm.defineGlobal("avmplus", "describeTypeJSON", Value::object(vm.newNative(describeTypeJSON, "describeTypeJSON", 2)));
  const std::pair<const char*, uint32_t> flags[] = {
      {"HIDE_NSURI_METHODS", kHideNsUriMethods},
      {"INCLUDE_BASES", kIncludeBases},
      {"INCLUDE_INTERFACES", kIncludeInterfaces},
      {"INCLUDE_VARIABLES", kIncludeVariables},
      {"INCLUDE_ACCESSORS", kIncludeAccessors},
      {"INCLUDE_METHODS", kIncludeMethods},
      {"INCLUDE_METADATA", kIncludeMetadata},
      {"INCLUDE_CONSTRUCTOR", kIncludeConstructor},
      {"INCLUDE_TRAITS", kIncludeTraits},
      {"USE_ITRAITS", kUseItraits},
      {"HIDE_OBJECT", kHideObject},
      {"FLASH10_FLAGS", kFlash10Flags},
  };
  // Each flag is published as an int constant in the avmplus package.
  for (const auto& f : flags) vm.defineGlobal("avmplus", f.first, Value::integer(int32_t(f.second)));
}

}  // namespace swf::avm2
