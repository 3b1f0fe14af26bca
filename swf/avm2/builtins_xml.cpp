// XML and XMLList (E4X): construction from markup, child and attribute access by name,
// the common methods, assignment of simple values, and enumeration for for-each loops.
#include <algorithm>
#include <cmath>

#include "swf/avm2/vm.h"
#include "swf/avm2/xml_tree.h"

namespace swf::avm2 {
namespace {

XmlSettings settings;

using Kind = XmlNode::Kind;

XmlNode* newNode(Vm& vm) {
  auto* n = vm.heap.make<XmlNode>();
  n->kind = ObjKind::XML;
  n->cls = vm.xmlClass;
  n->traits = &vm.xmlClass->instanceTraits;
  n->proto = vm.xmlClass->prototypeObj;
  n->dynamic = false;
  return n;
}

XmlNode* makeForParser(void* ctx) { return newNode(*static_cast<Vm*>(ctx)); }

XmlList* newList(Vm& vm, std::vector<XmlNode*> items = {}) {
  auto* l = vm.heap.make<XmlList>();
  l->kind = ObjKind::XMLList;
  l->cls = vm.xmlListClass;
  l->traits = &vm.xmlListClass->instanceTraits;
  l->proto = vm.xmlListClass->prototypeObj;
  l->dynamic = false;
  l->items = std::move(items);
  return l;
}

XmlNode* asNode(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::XML ? static_cast<XmlNode*>(v.o) : nullptr;
}
XmlList* asList(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::XMLList ? static_cast<XmlList*>(v.o) : nullptr;
}

std::vector<XmlNode*> parse(Vm& vm, const std::string& text) {
  std::vector<XmlNode*> out;
  int code = 0;
  std::string message;
  if (!parseXml(text, settings, makeForParser, &vm, out, &code, &message)) vm.throwError("TypeError", code, message);
  return out;
}

XmlNode* copyNode(Vm& vm, const XmlNode* n, XmlNode* parent) {
  XmlDepthGuard guard;
  XmlNode* c = newNode(vm);
  c->nodeKind = n->nodeKind;
  c->uri = n->uri;
  c->prefix = n->prefix;
  c->local = n->local;
  c->text = n->text;
  c->declarations = n->declarations;
  c->parent = parent;
  for (const XmlNode* a : n->attributes) c->attributes.push_back(copyNode(vm, a, c));
  for (const XmlNode* k : n->children) c->children.push_back(copyNode(vm, k, c));
  return c;
}

XmlNode* textNode(Vm& vm, const std::string& s) {
  XmlNode* t = newNode(vm);
  t->nodeKind = Kind::Text;
  t->text = s;
  return t;
}

// A value to nodes: XML as itself, a list's items, anything else parsed as markup.
std::vector<XmlNode*> toNodes(Vm& vm, const Value& v) {
  if (XmlNode* n = asNode(v)) return {n};
  if (XmlList* l = asList(v)) return l->items;
  if (v.isNullish()) return {};
  std::string s = vm.toString(v);
  return parse(vm, s);
}

XmlNode* toXml(Vm& vm, const Value& v) {
  if (XmlNode* n = asNode(v)) return n;
  if (XmlList* l = asList(v)) {
    if (l->items.size() == 1) return l->items[0];
    vm.throwError("TypeError", 1088, "The markup in the document following the root element must be well-formed.");
  }
  if (v.isNullish())
    vm.throwError("TypeError", 1088, "The markup in the document following the root element must be well-formed.");
  std::string s = vm.toString(v);
  std::vector<XmlNode*> nodes = parse(vm, s);
  if (nodes.empty()) return textNode(vm, "");
  if (nodes.size() > 1)
    vm.throwError("TypeError", 1088, "The markup in the document following the root element must be well-formed.");
  return nodes[0];
}

std::string listString(const XmlList* l);

std::string nodeString(const XmlNode* n) {
  // Comments and processing instructions have no simple content: they print as markup.
  if (n->nodeKind == Kind::Comment || n->nodeKind == Kind::Instruction) return toXmlString(n, settings, 0, {});
  if (n->nodeKind == Kind::Element && !hasSimpleContent(n)) return toXmlString(n, settings, 0, {});
  return stringValue(n);
}

std::string listString(const XmlList* l) {
  // One item is as simple as it is; more are simple only when none is an element.
  if (l->items.size() == 1) return nodeString(l->items[0]);
  bool simple = true;
  for (const XmlNode* n : l->items)
    if (n->nodeKind == Kind::Element) simple = false;
  std::string s;
  if (simple) {
    for (const XmlNode* n : l->items)
      if (n->nodeKind != Kind::Comment && n->nodeKind != Kind::Instruction) s += stringValue(n);
    return s;
  }
  for (size_t i = 0; i < l->items.size(); ++i) s += (i ? "\n" : "") + toXmlString(l->items[i], settings, 0, {});
  return s;
}

bool nameMatches(const Name& n, const XmlNode* node) {
  if (!n.anyName && n.local != "*" && n.local != node->local) return false;
  if (n.anyNs || n.hasNs(kPublicNs)) return true;
  return true;
}

// The name an XML access uses: "@x" forms are attributes too.
Name attributeAware(const Name& n) {
  Name r = n;
  if (!r.local.empty() && r.local[0] == '@') {
    r.attr = true;
    r.local = r.local.substr(1);
  }
  if (r.local == "*") r.anyName = true;
  return r;
}

std::vector<XmlNode*> select(const XmlNode* n, const Name& name) {
  std::vector<XmlNode*> out;
  if (name.attr) {
    for (XmlNode* a : n->attributes)
      if (nameMatches(name, a)) out.push_back(a);
    return out;
  }
  for (XmlNode* c : n->children)
    if ((name.anyName || name.local == "*") ? true : (c->nodeKind == Kind::Element && nameMatches(name, c)))
      out.push_back(c);
  return out;
}

void descendants(const XmlNode* n, const Name& name, std::vector<XmlNode*>& out) {
  XmlDepthGuard guard;
  if (name.attr) {
    for (XmlNode* c : n->children) {
      for (XmlNode* a : c->attributes)
        if (nameMatches(name, a)) out.push_back(a);
      descendants(c, name, out);
    }
    return;
  }
  for (XmlNode* c : n->children) {
    if ((name.anyName || name.local == "*") || (c->nodeKind == Kind::Element && nameMatches(name, c))) out.push_back(c);
    descendants(c, name, out);
  }
}

bool xmlGet(Vm& vm, Object* o, const Name& raw, Value* out) {
  Name name = attributeAware(raw);
  if (o->kind == ObjKind::XMLList) {
    auto* l = static_cast<XmlList*>(o);
    if (name.isIndex && !name.attr) {
      *out = name.index < l->items.size() ? Value::object(l->items[name.index]) : Value();
      return true;
    }
    std::vector<XmlNode*> all;
    for (XmlNode* n : l->items) {
      auto part = select(n, name);
      all.insert(all.end(), part.begin(), part.end());
    }
    *out = Value::object(newList(vm, std::move(all)));
    return true;
  }
  auto* n = static_cast<XmlNode*>(o);
  if (name.isIndex && !name.attr) {
    *out = name.index == 0 ? Value::object(n) : Value();
    return true;
  }
  *out = Value::object(newList(vm, select(n, name)));
  return true;
}

void setChildren(Vm& vm, XmlNode* target, const Value& v) {
  for (XmlNode* c : target->children) c->parent = nullptr;
  target->children.clear();
  if (asNode(v) || asList(v)) {
    for (XmlNode* c : toNodes(vm, v)) {
      XmlNode* copy = copyNode(vm, c, target);
      target->children.push_back(copy);
    }
    return;
  }
  XmlNode* t = textNode(vm, vm.toString(v));
  t->parent = target;
  target->children.push_back(t);
}

bool xmlSet(Vm& vm, Object* o, const Name& raw, const Value& v) {
  Name name = attributeAware(raw);
  if (o->kind == ObjKind::XMLList) {
    auto* l = static_cast<XmlList*>(o);
    if (name.isIndex) {
      std::vector<XmlNode*> nodes = toNodes(vm, v);
      if (name.index >= l->items.size()) {
        for (XmlNode* n : nodes) l->items.push_back(n);
      } else if (!nodes.empty()) {
        XmlNode* old = l->items[name.index];
        if (old->parent && asNode(v)) {
          auto& sib = old->parent->children;
          auto it = std::find(sib.begin(), sib.end(), old);
          if (it != sib.end()) *it = nodes[0], nodes[0]->parent = old->parent;
        } else if (!asNode(v) && old->nodeKind == Kind::Element) {
          setChildren(vm, old, v);
          return true;
        }
        l->items[name.index] = nodes[0];
      }
      return true;
    }
    if (l->items.size() != 1)
      vm.throwError("TypeError", 1089, "Assignment to lists with more than one item is not supported.");
    return xmlSet(vm, l->items[0], raw, v);
  }
  auto* n = static_cast<XmlNode*>(o);
  if (name.isIndex) vm.throwError("TypeError", 1087, "Assignment to indexed XML is not allowed.");
  if (name.attr) {
    std::string value;
    if (XmlList* l = asList(v)) {
      for (size_t i = 0; i < l->items.size(); ++i) value += (i ? " " : "") + stringValue(l->items[i]);
    } else {
      value = vm.toString(v);
    }
    for (XmlNode* a : n->attributes)
      if (a->local == name.local) {
        a->text = value;
        return true;
      }
    XmlNode* a = newNode(vm);
    a->nodeKind = Kind::Attribute;
    a->local = name.local;
    a->text = value;
    a->parent = n;
    n->attributes.push_back(a);
    return true;
  }
  std::vector<XmlNode*> matches = select(n, name);
  if (matches.empty()) {
    XmlNode* e = newNode(vm);
    e->local = name.local;
    e->parent = n;
    n->children.push_back(e);
    setChildren(vm, e, v);
    return true;
  }
  // The first match takes the value; the others go.
  XmlNode* first = matches[0];
  for (size_t i = 1; i < matches.size(); ++i) {
    auto& sib = n->children;
    sib.erase(std::remove(sib.begin(), sib.end(), matches[i]), sib.end());
  }
  if (XmlNode* x = asNode(v)) {
    XmlNode* copy = copyNode(vm, x, n);
    std::replace(n->children.begin(), n->children.end(), first, copy);
  } else {
    setChildren(vm, first, v);
  }
  return true;
}

int xmlHas(Vm&, Object* o, const Name& raw) {
  Name name = attributeAware(raw);
  if (o->kind == ObjKind::XMLList) {
    auto* l = static_cast<XmlList*>(o);
    if (name.isIndex) return name.index < l->items.size();
    for (XmlNode* n : l->items)
      if (!select(n, name).empty()) return 1;
    return 0;
  }
  auto* n = static_cast<XmlNode*>(o);
  if (name.isIndex) return name.index == 0;
  return select(n, name).empty() ? 0 : 1;
}

int xmlDelete(Vm& vm, Object* o, const Name& raw) {
  Name name = attributeAware(raw);
  if (o->kind == ObjKind::XMLList) {
    auto* l = static_cast<XmlList*>(o);
    if (name.isIndex) {
      if (name.index < l->items.size()) {
        XmlNode* victim = l->items[name.index];
        if (victim->parent) {
          auto& sib = victim->nodeKind == Kind::Attribute ? victim->parent->attributes : victim->parent->children;
          sib.erase(std::remove(sib.begin(), sib.end(), victim), sib.end());
        }
        l->items.erase(l->items.begin() + long(name.index));
      }
      return 1;
    }
    for (XmlNode* n : l->items) xmlDelete(vm, n, raw);
    return 1;
  }
  auto* n = static_cast<XmlNode*>(o);
  auto& list = name.attr ? n->attributes : n->children;
  std::vector<XmlNode*> victims = select(n, name);
  for (XmlNode* v : victims) list.erase(std::remove(list.begin(), list.end(), v), list.end());
  return 1;
}

uint32_t xmlEnumNext(Vm&, Object* o, uint32_t i) {
  uint32_t count = o->kind == ObjKind::XMLList ? uint32_t(static_cast<XmlList*>(o)->items.size()) : 1;
  return i < count ? i + 1 : 0;
}
Value xmlEnumName(Vm&, Object*, uint32_t i) { return Value::string(std::to_string(i - 1)); }
Value xmlEnumValue(Vm&, Object* o, uint32_t i) {
  if (o->kind == ObjKind::XMLList) {
    auto* l = static_cast<XmlList*>(o);
    return i >= 1 && i <= l->items.size() ? Value::object(l->items[i - 1]) : Value();
  }
  return Value::object(o);
}

// ---- constructors ----

Value xmlCtor(Vm& vm, ClassObject*, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (c == 0 || v.isNullish()) return Value::object(textNode(vm, ""));
  if (XmlNode* n = asNode(v)) return Value::object(copyNode(vm, n, nullptr));
  return Value::object(toXml(vm, v));
}

Value xmlCall(Vm& vm, const Value&, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (asNode(v)) return v;
  if (c == 0 || v.isNullish()) return Value::object(textNode(vm, ""));
  return Value::object(toXml(vm, v));
}

Value listCtor(Vm& vm, ClassObject*, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (c == 0 || v.isNullish()) return Value::object(newList(vm));
  return Value::object(newList(vm, toNodes(vm, v)));
}

Value listCall(Vm& vm, const Value&, const Value* a, int c) {
  Value v = arg(a, c, 0);
  if (asList(v)) return v;
  return listCtor(vm, nullptr, a, c);
}

// ---- methods ----

// The node a method works on: an XML, or a list of exactly one.
XmlNode* self1(Vm& vm, const Value& self, const char* method) {
  if (XmlNode* n = asNode(self)) return n;
  if (XmlList* l = asList(self)) {
    if (l->items.size() == 1) return l->items[0];
    vm.throwError("TypeError", 1086, std::string("The ") + method + " method only works on lists containing one item.");
  }
  vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.className(self) + " to XML.");
}

std::vector<XmlNode*> selfItems(const Value& self) {
  if (XmlNode* n = asNode(self)) return {n};
  if (XmlList* l = asList(self)) return l->items;
  return {};
}

Value toStringFn(Vm&, const Value& self, const Value*, int) {
  if (XmlNode* n = asNode(self)) return Value::string(nodeString(n));
  if (XmlList* l = asList(self)) return Value::string(listString(l));
  return Value::string("");
}

Value toXMLStringFn(Vm&, const Value& self, const Value*, int) {
  std::vector<XmlNode*> items = selfItems(self);
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? "\n" : "") + toXmlString(items[i], settings, 0, {});
  return Value::string(s);
}

Value valueOfFn(Vm&, const Value& self, const Value*, int) { return self; }

Value lengthFn(Vm&, const Value& self, const Value*, int) {
  return Value::integer(asList(self) ? int32_t(asList(self)->items.size()) : 1);
}

Name nameArg(Vm& vm, const Value& v) {
  if (v.isObject() && v.o->kind == ObjKind::QName) return vm.nameFromValue(v, nullptr);
  Name n = vm.publicName(vm.toString(v));
  n.anyName = n.local == "*";
  return n;
}

Value childFn(Vm& vm, const Value& self, const Value* a, int c) {
  Value key = arg(a, c, 0);
  std::vector<XmlNode*> out;
  for (XmlNode* n : selfItems(self)) {
    if (key.isNumber()) {
      double d = key.num();
      if (d >= 0 && d < double(n->children.size())) out.push_back(n->children[size_t(d)]);
      continue;
    }
    auto part = select(n, nameArg(vm, key));
    out.insert(out.end(), part.begin(), part.end());
  }
  return Value::object(newList(vm, std::move(out)));
}

Value childrenFn(Vm& vm, const Value& self, const Value*, int) {
  std::vector<XmlNode*> out;
  for (XmlNode* n : selfItems(self)) out.insert(out.end(), n->children.begin(), n->children.end());
  return Value::object(newList(vm, std::move(out)));
}

Value elementsFn(Vm& vm, const Value& self, const Value* a, int c) {
  Name n = c > 0 ? nameArg(vm, a[0]) : vm.publicName("*");
  if (c == 0) n.anyName = true;
  std::vector<XmlNode*> out;
  for (XmlNode* x : selfItems(self))
    for (XmlNode* k : x->children)
      if (k->nodeKind == Kind::Element && (n.anyName || k->local == n.local)) out.push_back(k);
  return Value::object(newList(vm, std::move(out)));
}

template <Kind K>
Value kindFilter(Vm& vm, const Value& self, const Value*, int) {
  std::vector<XmlNode*> out;
  for (XmlNode* x : selfItems(self))
    for (XmlNode* k : x->children)
      if (k->nodeKind == K) out.push_back(k);
  return Value::object(newList(vm, std::move(out)));
}

Value attributesFn(Vm& vm, const Value& self, const Value*, int) {
  std::vector<XmlNode*> out;
  for (XmlNode* x : selfItems(self)) out.insert(out.end(), x->attributes.begin(), x->attributes.end());
  return Value::object(newList(vm, std::move(out)));
}

Value attributeFn(Vm& vm, const Value& self, const Value* a, int c) {
  Name n = nameArg(vm, arg(a, c, 0));
  n.attr = true;
  std::vector<XmlNode*> out;
  for (XmlNode* x : selfItems(self)) {
    auto part = select(x, n);
    out.insert(out.end(), part.begin(), part.end());
  }
  return Value::object(newList(vm, std::move(out)));
}

Value descendantsFn(Vm& vm, const Value& self, const Value* a, int c) {
  Name n = c > 0 ? attributeAware(nameArg(vm, a[0])) : vm.publicName("*");
  if (n.local == "*") n.anyName = true;
  std::vector<XmlNode*> out;
  for (XmlNode* x : selfItems(self)) descendants(x, n, out);
  return Value::object(newList(vm, std::move(out)));
}

Value nameFn(Vm& vm, const Value& self, const Value*, int) {
  XmlNode* n = self1(vm, self, "name");
  if (n->nodeKind == Kind::Text || n->nodeKind == Kind::Comment) return Value::null();
  Value args[2] = {Value::string(n->uri), Value::string(n->local)};
  return vm.construct(Value::object(vm.qnameClass), args, 2);
}

Value localNameFn(Vm& vm, const Value& self, const Value*, int) {
  XmlNode* n = self1(vm, self, "localName");
  if (n->nodeKind == Kind::Text || n->nodeKind == Kind::Comment) return Value::null();
  return Value::string(n->local);
}

Value nodeKindFn(Vm& vm, const Value& self, const Value*, int) {
  static const char* names[] = {"element", "text", "comment", "processing-instruction", "attribute"};
  return Value::string(names[int(self1(vm, self, "nodeKind")->nodeKind)]);
}

Value parentFn(Vm& vm, const Value& self, const Value*, int) {
  if (XmlList* l = asList(self)) {
    if (l->items.empty()) return Value();
    XmlNode* p = l->items[0]->parent;
    for (XmlNode* n : l->items)
      if (n->parent != p) return Value();
    return p ? Value::object(p) : Value();
  }
  XmlNode* n = self1(vm, self, "parent");
  return n->parent ? Value::object(n->parent) : Value();
}

Value hasSimpleFn(Vm&, const Value& self, const Value*, int) {
  for (XmlNode* n : selfItems(self))
    if (n->nodeKind == Kind::Element && !hasSimpleContent(n)) return Value::boolean(false);
  if (asList(self) && asList(self)->items.size() > 1) {
    for (XmlNode* n : asList(self)->items)
      if (n->nodeKind == Kind::Element) return Value::boolean(false);
  }
  return Value::boolean(true);
}

Value hasComplexFn(Vm& vm, const Value& self, const Value* a, int c) {
  return Value::boolean(!hasSimpleFn(vm, self, a, c).b);
}

Value copyFn(Vm& vm, const Value& self, const Value*, int) {
  if (XmlList* l = asList(self)) {
    std::vector<XmlNode*> items;
    for (XmlNode* n : l->items) items.push_back(copyNode(vm, n, nullptr));
    return Value::object(newList(vm, std::move(items)));
  }
  return Value::object(copyNode(vm, self1(vm, self, "copy"), nullptr));
}

void insertAt(Vm& vm, XmlNode* n, size_t at, const Value& v) {
  std::vector<XmlNode*> nodes;
  if (asNode(v) || asList(v))
    nodes = toNodes(vm, v);
  else {
    std::string s = vm.toString(v);
    nodes = s.find('<') != std::string::npos ? parse(vm, s) : std::vector<XmlNode*>{textNode(vm, s)};
  }
  for (XmlNode* x : nodes) {
    for (XmlNode* p = n; p; p = p->parent)
      if (p == x) vm.throwError("TypeError", 1118, "Illegal cyclical loop between nodes.");
    x->parent = n;
    n->children.insert(n->children.begin() + long(std::min(at, n->children.size())), x);
    ++at;
  }
}

Value appendChildFn(Vm& vm, const Value& self, const Value* a, int c) {
  XmlNode* n = self1(vm, self, "appendChild");
  insertAt(vm, n, n->children.size(), arg(a, c, 0));
  return self;
}

Value prependChildFn(Vm& vm, const Value& self, const Value* a, int c) {
  insertAt(vm, self1(vm, self, "prependChild"), 0, arg(a, c, 0));
  return self;
}

Value insertRelative(Vm& vm, const Value& self, const Value* a, int c, bool after) {
  XmlNode* n = self1(vm, self, after ? "insertChildAfter" : "insertChildBefore");
  Value ref = arg(a, c, 0);
  if (ref.isNullish()) {
    insertAt(vm, n, after ? 0 : n->children.size(), arg(a, c, 1));
    return self;
  }
  XmlNode* r = asNode(ref);
  if (!r && asList(ref) && !asList(ref)->items.empty()) r = asList(ref)->items[0];
  auto it = std::find(n->children.begin(), n->children.end(), r);
  if (it == n->children.end()) return Value();
  insertAt(vm, n, size_t(it - n->children.begin()) + (after ? 1 : 0), arg(a, c, 1));
  return self;
}
Value insertAfterFn(Vm& vm, const Value& s, const Value* a, int c) { return insertRelative(vm, s, a, c, true); }
Value insertBeforeFn(Vm& vm, const Value& s, const Value* a, int c) { return insertRelative(vm, s, a, c, false); }

Value setChildrenFn(Vm& vm, const Value& self, const Value* a, int c) {
  setChildren(vm, self1(vm, self, "setChildren"), arg(a, c, 0));
  return self;
}

Value childIndexFn(Vm& vm, const Value& self, const Value*, int) {
  XmlNode* n = self1(vm, self, "childIndex");
  if (!n->parent || n->nodeKind == Kind::Attribute) return Value::integer(-1);
  auto& sib = n->parent->children;
  auto it = std::find(sib.begin(), sib.end(), n);
  return Value::integer(it == sib.end() ? -1 : int32_t(it - sib.begin()));
}

Value setNameFn(Vm& vm, const Value& self, const Value* a, int c) {
  XmlNode* n = self1(vm, self, "setName");
  Value v = arg(a, c, 0);
  if (v.isObject() && v.o->kind == ObjKind::QName)
    n->local = vm.toString(vm.getPublic(v, "localName"));
  else
    n->local = vm.toString(v);
  return Value();
}

Value namespaceFn(Vm& vm, const Value& self, const Value* a, int c) {
  XmlNode* n = self1(vm, self, "namespace");
  if (c > 0) {
    std::string prefix = vm.toString(a[0]);
    for (XmlNode* p = n; p; p = p->parent)
      for (const auto& d : p->declarations)
        if (d.first == prefix) {
          Value args[2] = {Value::string(d.first), Value::string(d.second)};
          return vm.construct(Value::object(vm.namespaceClass), args, 2);
        }
    return Value();
  }
  Value args[2] = {Value::string(n->prefix), Value::string(n->uri)};
  return vm.construct(Value::object(vm.namespaceClass), args, 2);
}

Value hasOwnPropertyFn(Vm& vm, const Value& self, const Value* a, int c) {
  if (!self.isObject()) return Value::boolean(false);
  return Value::boolean(xmlHas(vm, self.o, nameArg(vm, arg(a, c, 0))) == 1);
}

Value containsFn(Vm& vm, const Value& self, const Value* a, int c) {
  Value v = arg(a, c, 0);
  for (XmlNode* n : selfItems(self))
    if (vm.looseEquals(Value::object(n), v)) return Value::boolean(true);
  return Value::boolean(false);
}

// x + y of two XML values: a list of both.
Value concatFn(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<XmlNode*> items = selfItems(self);
  for (XmlNode* n : selfItems(arg(a, c, 0))) items.push_back(n);
  return Value::object(newList(vm, std::move(items)));
}

Value normalizeFn(Vm&, const Value& self, const Value*, int) { return self; }

Value settingsFn(Vm& vm, const Value&, const Value*, int) {
  Object* o = vm.newObject();
  o->dyn.set("ignoreComments", Value::boolean(settings.ignoreComments));
  o->dyn.set("ignoreProcessingInstructions", Value::boolean(settings.ignoreInstructions));
  o->dyn.set("ignoreWhitespace", Value::boolean(settings.ignoreWhitespace));
  o->dyn.set("prettyPrinting", Value::boolean(settings.prettyPrinting));
  o->dyn.set("prettyIndent", Value::integer(settings.prettyIndent));
  return Value::object(o);
}

Value setSettingsFn(Vm& vm, const Value&, const Value* a, int c) {
  Value s = arg(a, c, 0);
  if (!s.isObject()) {
    settings = XmlSettings{};
    return Value();
  }
  auto flag = [&](const char* name, bool& out) {
    Value v = vm.getPublic(s, name);
    if (v.type == Type::Boolean) out = v.b;
  };
  flag("ignoreComments", settings.ignoreComments);
  flag("ignoreProcessingInstructions", settings.ignoreInstructions);
  flag("ignoreWhitespace", settings.ignoreWhitespace);
  flag("prettyPrinting", settings.prettyPrinting);
  Value indent = vm.getPublic(s, "prettyIndent");
  if (indent.isNumber()) settings.prettyIndent = vm.toInt(indent);
  return Value();
}

#define SETTING(NAME, FIELD, CONVERT)                                                                             \
  Value get_##NAME(Vm&, const Value&, const Value*, int) { return CONVERT(settings.FIELD); }                      \
  Value set_##NAME(Vm& vm, const Value&, const Value* a, int c) {                                                 \
    settings.FIELD = decltype(settings.FIELD)(                                                                    \
        c > 0 ? (std::is_same<decltype(settings.FIELD), bool>::value ? vm.toBoolean(a[0]) : vm.toInt(a[0])) : 0); \
    return Value();                                                                                               \
  }
SETTING(ignoreComments, ignoreComments, Value::boolean)
SETTING(ignoreProcessingInstructions, ignoreInstructions, Value::boolean)
SETTING(ignoreWhitespace, ignoreWhitespace, Value::boolean)
SETTING(prettyPrinting, prettyPrinting, Value::boolean)
SETTING(prettyIndent, prettyIndent, Value::integer)
#undef SETTING

}  // namespace

void installXmlClasses(Vm& vm) {
  ClassObject* x = vm.defineClass("", "XML", vm.objectClass, xmlCtor, ObjKind::XML, true);
  ClassObject* l = vm.defineClass("", "XMLList", vm.objectClass, listCtor, ObjKind::XMLList, true);
  vm.xmlClass = x;
  vm.xmlListClass = l;
  x->callFn = xmlCall;
  l->callFn = listCall;
  x->isFinal = l->isFinal = true;
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } both[] = {
      {"toString", toStringFn, 0},
      {"toXMLString", toXMLStringFn, 0},
      {"valueOf", valueOfFn, 0},
      {"length", lengthFn, 0},
      {"child", childFn, 1},
      {"children", childrenFn, 0},
      {"elements", elementsFn, 1},
      {"text", kindFilter<Kind::Text>, 0},
      {"comments", kindFilter<Kind::Comment>, 0},
      {"processingInstructions", kindFilter<Kind::Instruction>, 1},
      {"attributes", attributesFn, 0},
      {"attribute", attributeFn, 1},
      {"descendants", descendantsFn, 1},
      {"name", nameFn, 0},
      {"localName", localNameFn, 0},
      {"nodeKind", nodeKindFn, 0},
      {"parent", parentFn, 0},
      {"hasSimpleContent", hasSimpleFn, 0},
      {"hasComplexContent", hasComplexFn, 0},
      {"copy", copyFn, 0},
      {"appendChild", appendChildFn, 1},
      {"prependChild", prependChildFn, 1},
      {"insertChildAfter", insertAfterFn, 2},
      {"insertChildBefore", insertBeforeFn, 2},
      {"setChildren", setChildrenFn, 1},
      {"childIndex", childIndexFn, 0},
      {"setName", setNameFn, 1},
      {"setLocalName", setNameFn, 1},
      {"namespace", namespaceFn, 1},
      {"hasOwnProperty", hasOwnPropertyFn, 1},
      {"contains", containsFn, 1},
      {"normalize", normalizeFn, 0},
      {"__concat", concatFn, 1},
  };
  for (ClassObject* c : {x, l})
    for (const auto& f : both) vm.method(c, f.name, f.fn, f.len);
  vm.method(x, "settings", settingsFn, 0, true);
  vm.method(
      x, "defaultSettings",
      [](Vm& v, const Value& s, const Value*, int) {
        XmlSettings saved = settings;
        settings = XmlSettings{};
        Value r = settingsFn(v, s, nullptr, 0);
        settings = saved;
        return r;
      },
      0, true);
  vm.method(x, "setSettings", setSettingsFn, 1, true);
  vm.getter(x, "ignoreComments", get_ignoreComments, true);
  vm.setter(x, "ignoreComments", set_ignoreComments, true);
  vm.getter(x, "ignoreProcessingInstructions", get_ignoreProcessingInstructions, true);
  vm.setter(x, "ignoreProcessingInstructions", set_ignoreProcessingInstructions, true);
  vm.getter(x, "ignoreWhitespace", get_ignoreWhitespace, true);
  vm.setter(x, "ignoreWhitespace", set_ignoreWhitespace, true);
  vm.getter(x, "prettyPrinting", get_prettyPrinting, true);
  vm.setter(x, "prettyPrinting", set_prettyPrinting, true);
  vm.getter(x, "prettyIndent", get_prettyIndent, true);
  vm.setter(x, "prettyIndent", set_prettyIndent, true);
  vm.constant(x, "length", Value::integer(1));
  vm.constant(l, "length", Value::integer(1));
  for (ObjKind k : {ObjKind::XML, ObjKind::XMLList}) {
    Vm::SpecialHooks& h = vm.special[size_t(k)];
    h.get = xmlGet;
    h.set = xmlSet;
    h.has = xmlHas;
    h.del = xmlDelete;
    h.enumNext = xmlEnumNext;
    h.enumName = xmlEnumName;
    h.enumValue = xmlEnumValue;
  }
}

}  // namespace swf::avm2
