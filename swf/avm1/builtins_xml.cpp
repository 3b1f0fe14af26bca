// XMLNode and XML: the node properties scripts read and write, tree editing, parsing,
// serialization, and loading a document through the host's loader.
//
// Loads complete on the next tick (a one-shot interval), so a script sees `loaded` false
// and its onLoad runs later, as with the player's network loads.
#include "swf/avm1/builtins.h"
#include "swf/avm1/xml_node.h"

namespace swf::avm1 {
namespace {

// Gives the native node behind a script value, or null for any other object. The accessors below
// then return undefined, or null for the name lookups.
XmlNode* self(const Value& t) { return asXmlNode(t); }

// Absent neighbours read as null, not undefined.
Value nodeOrNull(XmlNode* n) { return n ? Value(static_cast<Object*>(n)) : Value::null(); }

// Finds the node's index by a linear scan of its parent's children, then steps from it. Gives null
// for a parentless node, past either end, or when the node is not among its parent's children.
XmlNode* sibling(XmlNode* n, int step) {
  if (!n || !n->parent) return nullptr;
  auto& c = n->parent->children;
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i] == n) {
      long j = long(i) + step;
      return j >= 0 && size_t(j) < c.size() ? c[size_t(j)] : nullptr;
    }
  return nullptr;
}

Value getAttributes(Machine&, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  // Returns the node's own attributes object, so edits through it change the node.
  return n ? Value(n->attributes) : Value();
}
Value setAttributes(Machine&, Object*, const Value& t, Args& a) {
  XmlNode* n = self(t);
  // Non-object values are ignored.
  if (n && arg(a, 0).isObject()) n->attributes = a[0].o;
  return Value();
}
Value getChildNodes(Machine&, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  // Returns the node's childArray object itself, not a fresh copy.
  return n ? Value(n->childArray) : Value();
}
Value getFirstChild(Machine&, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  if (!n) return Value();
  return nodeOrNull(n->children.empty() ? nullptr : n->children.front());
}
Value getLastChild(Machine&, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  if (!n) return Value();
  return nodeOrNull(n->children.empty() ? nullptr : n->children.back());
}
Value getNextSibling(Machine&, Object*, const Value& t, Args&) {
  return self(t) ? nodeOrNull(sibling(self(t), 1)) : Value();
}
Value getPreviousSibling(Machine&, Object*, const Value& t, Args&) {
  return self(t) ? nodeOrNull(sibling(self(t), -1)) : Value();
}
Value getParentNode(Machine&, Object*, const Value& t, Args&) {
  return self(t) ? nodeOrNull(self(t)->parent) : Value();
}
Value getNodeType(Machine&, Object*, const Value& t, Args&) { return self(t) ? Value(double(self(t)->type)) : Value(); }
Value getNodeName(Machine&, Object*, const Value& t, Args&) { return self(t) ? self(t)->name : Value(); }
Value setNodeName(Machine& m, Object*, const Value& t, Args& a) {
  // Null or undefined is stored as null; anything else is turned into a string when set, so 5
  // becomes "5".
  if (XmlNode* n = self(t)) n->name = arg(a, 0).isNullish() ? Value::null() : Value(m.toString(a[0]));
  return Value();
}
Value getNodeValue(Machine&, Object*, const Value& t, Args&) { return self(t) ? self(t)->value : Value(); }
Value setNodeValue(Machine& m, Object*, const Value& t, Args& a) {
  if (XmlNode* n = self(t)) n->value = arg(a, 0).isNullish() ? Value::null() : Value(m.toString(a[0]));
  return Value();
}

// The name's parts around its first colon.
bool splitName(Machine& m, XmlNode* n, std::string& prefix, std::string& local) {
  // A null name gives false, so prefix and localName read null. "soap:Body" splits into "soap" and
  // "Body", "a:b:c" into "a" and "b:c", and "Body" into "" and "Body".
  if (!n || n->name.isNull()) return false;
  std::string s = m.toString(n->name);
  size_t colon = s.find(':');
  prefix = colon == std::string::npos ? "" : s.substr(0, colon);
  local = colon == std::string::npos ? s : s.substr(colon + 1);
  return true;
}

Value getPrefix(Machine& m, Object*, const Value& t, Args&) {
  std::string p, l;
  return splitName(m, self(t), p, l) ? Value(p) : Value::null();
}
Value getLocalName(Machine& m, Object*, const Value& t, Args&) {
  std::string p, l;
  return splitName(m, self(t), p, l) ? Value(l) : Value::null();
}

// Checks the node and then each ancestor for xmlns (empty prefix) or xmlns:PREFIX, and the nearest
// match wins. Gives null when no node declares it.
Value namespaceFor(Machine& m, XmlNode* n, const std::string& prefix) {
  std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  for (XmlNode* a = n; a; a = a->parent)
    if (m.hasOwn(a->attributes, attr)) return Value(m.toString(m.getOf(a->attributes, attr)));
  return Value::null();
}

Value getNamespaceUri(Machine& m, Object*, const Value& t, Args&) {
  std::string p, l;
  if (!splitName(m, self(t), p, l)) return Value::null();
  return namespaceFor(m, self(t), p);
}
Value getNamespaceForPrefix(Machine& m, Object*, const Value& t, Args& a) {
  // Gives null when no argument is passed.
  if (!self(t) || a.empty()) return Value::null();
  return namespaceFor(m, self(t), m.toString(a[0]));
}
Value getPrefixForNamespace(Machine& m, Object*, const Value& t, Args& a) {
  if (!self(t) || a.empty()) return Value::null();
  std::string uri = m.toString(a[0]);
  // Searches nearest node first, each node's attributes in enumeration order. "xmlns" maps to "",
  // "xmlns:x" maps to "x", and names such as "xmlnsfoo" are skipped.
  for (XmlNode* n = self(t); n; n = n->parent)
    for (auto& name : m.enumerate(n->attributes)) {
      if (name.compare(0, 5, "xmlns") != 0 || m.toString(m.getOf(n->attributes, name)) != uri) continue;
      if (name.size() == 5) return Value("");
      if (name[5] == ':') return Value(name.substr(6));
    }
  return Value::null();
}

Value appendChild(Machine& m, Object*, const Value& t, Args& a) {
  XmlNode* n = self(t);
  XmlNode* c = asXmlNode(arg(a, 0));
  // A null `before` tells insertXmlChild to append.
  if (n && c) insertXmlChild(m, n, c, nullptr);
  return Value();
}
Value insertBefore(Machine& m, Object*, const Value& t, Args& a) {
  XmlNode* n = self(t);
  XmlNode* c = asXmlNode(arg(a, 0));
  XmlNode* before = asXmlNode(arg(a, 1));
  // A missing or non-node reference node makes the call do nothing rather than append.
  if (n && c && before) insertXmlChild(m, n, c, before);
  return Value();
}
Value removeNode(Machine& m, Object*, const Value& t, Args&) {
  if (XmlNode* n = self(t)) removeXmlChild(m, n);
  return Value();
}
Value hasChildNodes(Machine&, Object*, const Value& t, Args&) { return Value(self(t) && !self(t)->children.empty()); }

XmlNode* clone(Machine& m, XmlNode* n, bool deep, int depth) {
  // The constructor receives the name for elements and the value for other nodes, and both are
  // then copied over directly.
  XmlNode* c = newXmlNode(m, n->proto, n->type, n->type == 1 ? n->name : n->value);
  c->name = n->name;
  c->value = n->value;
  auto names = m.enumerate(n->attributes);
  // Attributes are copied by walking the enumeration order backwards.
  for (auto it = names.rbegin(); it != names.rend(); ++it) m.set(c->attributes, *it, m.getOf(n->attributes, *it));
  // Recursion stops at depth 256, so descendants deeper than that are not copied into the clone.
  if (deep && depth < 256)
    for (auto* child : n->children) insertXmlChild(m, c, clone(m, child, true, depth + 1), nullptr);
  return c;
}

Value cloneNode(Machine& m, Object*, const Value& t, Args& a) {
  XmlNode* n = self(t);
  if (!n) return Value();
  // The deep flag is the boolean of the first argument, so calling with no argument makes a
  // shallow copy.
  return Value(static_cast<Object*>(clone(m, n, m.toBoolean(arg(a, 0)), 0)));
}

Value nodeToString(Machine& m, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  if (!n) return Value("[object Object]");
  std::string head;
  // Only a parentless node is prefixed with its xmlDecl and docTypeDecl. These are read as
  // ordinary properties, and null or undefined ones are skipped.
  if (!n->parent) {
    for (const char* decl : {"xmlDecl", "docTypeDecl"}) {
      Value d = m.getOf(n, decl);
      if (!d.isNullish()) head += m.toString(d);
    }
  }
  return Value(head + xmlToString(m, n));
}

Value nodeCtor(Machine& m, Object* f, const Value&, Args& a) {
  Value p = m.getOf(f, "prototype");
  int type = int(m.toNumber(arg(a, 0)));
  // Type 3 makes a text node and any other value, including a missing one, makes an element. The
  // second argument becomes the name or the value.
  return Value(static_cast<Object*>(newXmlNode(m, p.isObject() ? p.o : m.xmlNodeProto, type == 3 ? 3 : 1, arg(a, 1))));
}

// ---- XML documents -------------------------------------------------------------------------

Value parseXml(Machine& m, Object*, const Value& t, Args& a) {
  XmlNode* n = self(t);
  if (!n) return Value();
  // Documents built some other way get their id map here, before parsing fills it.
  if (!n->idMap) n->idMap = m.newObject();
  // ignoreWhite is read through the prototype chain at parse time, and the parser's result code is
  // stored in status.
  int status = parseXmlInto(m, n, m.toString(arg(a, 0)), m.toBoolean(m.getOf(n, "ignoreWhite")));
  m.set(n, "status", Value(double(status)));
  return Value();
}

Value xmlCtor(Machine& m, Object* f, const Value&, Args& a) {
  Value p = m.getOf(f, "prototype");
  // The document node is an element with a null name, so its prefix and localName read null.
  XmlNode* doc = newXmlNode(m, p.isObject() ? p.o : m.xmlNodeProto, 1, Value::null());
  doc->idMap = m.newObject();
  // Any argument other than undefined is parsed, including null. The call goes through method
  // lookup, so an overridden parseXML runs.
  if (!arg(a, 0).isUndefined()) {
    Args text{a[0]};
    m.callMethod(Value(static_cast<Object*>(doc)), "parseXML", text);
  }
  return Value(static_cast<Object*>(doc));
}

Value createElement(Machine& m, Object*, const Value&, Args& a) {
  // New nodes always use the XMLNode prototype, whatever `this` is, and are attached to no tree.
  return Value(static_cast<Object*>(newXmlNode(m, m.xmlNodeProto, 1, arg(a, 0))));
}
Value createTextNode(Machine& m, Object*, const Value&, Args& a) {
  return Value(static_cast<Object*>(newXmlNode(m, m.xmlNodeProto, 3, arg(a, 0))));
}
Value getIdMap(Machine& m, Object*, const Value& t, Args&) {
  XmlNode* n = self(t);
  if (!n) return Value();
  // Creates the id map lazily on first read.
  if (!n->idMap) n->idMap = m.newObject();
  return Value(n->idMap);
}
Value setIdMap(Machine&, Object*, const Value& t, Args& a) {
  if (XmlNode* n = self(t); n && arg(a, 0).isObject()) n->idMap = a[0].o;
  return Value();
}

// The default onData: parse what came and report to onLoad.
Value xmlOnData(Machine& m, Object*, const Value& t, Args& a) {
  // Undefined text stands for a failed load: loaded is set false, and onLoad runs with false.
  if (arg(a, 0).isUndefined()) {
    m.set(t.o, "loaded", Value(false));
    m.callMethod(t, "onLoad", {Value(false)});
    return Value();
  }
  // Parsing comes before loaded is set and onLoad is called, so the handler sees the finished
  // tree. Calls go through method lookup, so script overrides run.
  m.callMethod(t, "parseXML", {a[0]});
  m.set(t.o, "loaded", Value(true));
  m.callMethod(t, "onLoad", {Value(true)});
  return Value();
}

Value bytesLoaded(Machine& m, Object*, const Value& t, Args&) {
  return t.isObject() ? m.getOf(t.o, "_bytesLoaded") : Value();
}
Value bytesTotal(Machine& m, Object*, const Value& t, Args&) {
  return t.isObject() ? m.getOf(t.o, "_bytesTotal") : Value();
}
Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }

// A finished load, run from a one-shot interval: hand the text (or undefined) to onData.
Value deliverLoad(Machine& m, Object* f, const Value&, Args& a) {
  // scheduleLoad stores the target object in this function's data.
  Value target = Value(f->data);
  Value text = arg(a, 0);
  // Only a string updates the sizes, and both are set to its byte length, so the load reads as
  // complete. A failed load leaves the earlier values in place.
  if (text.isString()) {
    double size = double(text.s.size());
    m.set(f->data, "_bytesLoaded", Value(size));
    m.set(f->data, "_bytesTotal", Value(size));
  }
  m.callMethod(target, "onData", {text});
  return Value();
}

Value xmlLoad(Machine& m, Object*, const Value& t, Args& a) {
  // Resets loaded and _bytesLoaded before scheduling, but not _bytesTotal. Returns true once
  // scheduled even if the fetch fails; that shows up later as onData(undefined).
  if (!t.isObject() || a.empty()) return Value(false);
  m.set(t.o, "loaded", Value(false));
  m.set(t.o, "_bytesLoaded", Value(0.0));
  scheduleLoad(m, t.o, m.toString(a[0]));
  return Value(true);
}

Value xmlSendAndLoad(Machine& m, Object*, const Value&, Args& a) {
  // The second argument is the object that receives the result, and `this` is not read. Only the
  // URL is fetched, and _bytesLoaded is not reset.
  Value target = arg(a, 1);
  if (!target.isObject() || a.empty()) return Value(false);
  m.set(target.o, "loaded", Value(false));
  scheduleLoad(m, target.o, m.toString(a[0]));
  return Value(true);
}

void getter(Machine& m, Object* proto, const char* name, NativeFn get, NativeFn set = nullptr) {
  // Same pattern as the transform accessors: a DontEnum, DontDelete slot with a native getter and
  // an optional setter.
  m.defineOwn(proto, name, Value(), DontEnum | DontDelete);
  Property* p = m.findOwn(proto, name);
  p->getter = m.newFunction(get);
  p->setter = set ? m.newFunction(set) : nullptr;
}

}  // namespace

void scheduleLoad(Machine& m, Object* target, const std::string& url) {
  Value text;
  std::vector<uint8_t> bytes;
  // The fetch itself happens now through the host loader, and only delivery waits. Without a
  // loader, or when the load fails, the text stays undefined.
  if (m.ports().loader && m.ports().loader->load(url, bytes)) text = Value(std::string(bytes.begin(), bytes.end()));
  Object* done = m.newFunction(deliverLoad);
  done->data = target;
  // Queued as an interval entry that calls deliverLoad with the text as its only argument.
  m.intervals.push_back({m.nextIntervalId++, Value(done), Value(), "", {text}, 0, m.nowMs(), true});
}

void installXml(Machine& m) {
  Object* nodeProto = m.newObject();
  // Kept on the machine as the fallback prototype for nodeCtor, xmlCtor, createElement and
  // createTextNode.
  m.xmlNodeProto = nodeProto;
  m.listenerRoots.push_back(nodeProto);
  defineClass(m, "XMLNode", nodeCtor, nodeCtor, nodeProto);
  getter(m, nodeProto, "attributes", getAttributes, setAttributes);
  getter(m, nodeProto, "childNodes", getChildNodes);
  getter(m, nodeProto, "firstChild", getFirstChild);
  getter(m, nodeProto, "lastChild", getLastChild);
  getter(m, nodeProto, "nextSibling", getNextSibling);
  getter(m, nodeProto, "previousSibling", getPreviousSibling);
  getter(m, nodeProto, "parentNode", getParentNode);
  getter(m, nodeProto, "nodeType", getNodeType);
  getter(m, nodeProto, "nodeName", getNodeName, setNodeName);
  getter(m, nodeProto, "nodeValue", getNodeValue, setNodeValue);
  getter(m, nodeProto, "prefix", getPrefix);
  getter(m, nodeProto, "localName", getLocalName);
  getter(m, nodeProto, "namespaceURI", getNamespaceUri);
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"appendChild", appendChild},
                       {"insertBefore", insertBefore},
                       {"removeNode", removeNode},
                       {"hasChildNodes", hasChildNodes},
                       {"cloneNode", cloneNode},
                       {"toString", nodeToString},
                       {"getNamespaceForPrefix", getNamespaceForPrefix},
                       {"getPrefixForNamespace", getPrefixForNamespace}})
    method(m, nodeProto, n, fn);

  // The XML prototype inherits from XMLNode's, so documents get every node accessor and method.
  Object* xmlProto = m.newObject(nodeProto);
  defineClass(m, "XML", xmlCtor, xmlCtor, xmlProto);
  // send and addRequestHeader do nothing, and the default onLoad does nothing either.
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"parseXML", parseXml},
                       {"createElement", createElement},
                       {"createTextNode", createTextNode},
                       {"load", xmlLoad},
                       {"sendAndLoad", xmlSendAndLoad},
                       {"send", nothing},
                       {"addRequestHeader", nothing},
                       {"getBytesLoaded", bytesLoaded},
                       {"getBytesTotal", bytesTotal},
                       {"onData", xmlOnData},
                       {"onLoad", nothing}})
    method(m, xmlProto, n, fn);
  getter(m, xmlProto, "idMap", getIdMap, setIdMap);
  // These defaults live on the prototype, so each document reads them until it sets its own;
  // loaded starts undefined.
  m.defineOwn(xmlProto, "contentType", Value("application/x-www-form-urlencoded"), DontEnum);
  m.defineOwn(xmlProto, "ignoreWhite", Value(false), DontEnum);
  m.defineOwn(xmlProto, "loaded", Value(), DontEnum);
  m.defineOwn(xmlProto, "status", Value(0.0), DontEnum);
}

}  // namespace swf::avm1
