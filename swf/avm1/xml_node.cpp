// XML nodes: linking, the lenient parser of the player's XML class, and serialization.
//
// The parser accepts what the player accepts: several top-level nodes, text between them,
// unknown entities kept as written. It stops at the first error with the player's status
// code and keeps the nodes it had made. Nesting is capped so no document can exhaust the
// native stack of the serializer or the collector.
#include "swf/avm1/xml_node.h"

#include <cstring>

namespace swf::avm1 {
namespace {

constexpr size_t kMaxXmlDepth = 256;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool allWhite(const std::string& s) {
  for (char c : s)
    if (!isWhite(c)) return false;
  return true;
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c == 0 || c > 0x10FFFF) return;
  out += text::toUtf8(std::u32string(1, char32_t(c)));
}

void syncChildArray(Machine& m, XmlNode* n) {
  if (!n->childArray) n->childArray = m.newArray();
  n->childArray->elems.assign(n->children.begin(), n->children.end());
  n->childArray->elemOrder.clear();
}

struct Parser {
  Machine& m;
  XmlNode* doc;
  const std::string& s;
  bool ignoreWhite;
  Object* proto;
  size_t pos = 0;
  std::vector<XmlNode*> open;
  std::vector<std::pair<std::string, std::string>> attrs;  // of the element being read

  bool startsWith(const char* lit) const { return s.compare(pos, std::strlen(lit), lit) == 0; }

  XmlNode* top() { return open.empty() ? doc : open.back(); }

  void addText(const std::string& raw, bool decode) {
    if (raw.empty()) return;
    if (ignoreWhite && allWhite(raw)) return;
    XmlNode* t = newXmlNode(m, proto, 3, Value(decode ? xmlUnescape(raw) : raw));
    insertXmlChild(m, top(), t, nullptr);
  }

  // `<!--`, `<![CDATA[`, `<?` and `<!` sections: their text up to the closing mark.
  int section(const char* opening, const char* closing, int errorCode, std::string* body) {
    size_t start = pos + std::strlen(opening);
    size_t end = s.find(closing, start);
    if (end == std::string::npos) return errorCode;
    if (body) *body = s.substr(start, end - start);
    pos = end + std::strlen(closing);
    return kXmlOk;
  }

  int doctype() {
    // An internal subset in brackets may hold '>'.
    size_t i = pos + 2;
    int bracket = 0;
    for (; i < s.size(); ++i) {
      if (s[i] == '[') ++bracket;
      if (s[i] == ']') --bracket;
      if (s[i] == '>' && bracket <= 0) break;
    }
    if (i >= s.size()) return kXmlDoctypeOpen;
    m.set(doc, "docTypeDecl", Value(s.substr(pos, i + 1 - pos)));
    pos = i + 1;
    return kXmlOk;
  }

  std::string name() {
    size_t start = pos;
    while (pos < s.size() && !isWhite(s[pos]) && s[pos] != '>' && s[pos] != '/' && s[pos] != '=') ++pos;
    return s.substr(start, pos - start);
  }

  void skipWhite() {
    while (pos < s.size() && isWhite(s[pos])) ++pos;
  }

  int endTag() {
    pos += 2;
    std::string n = name();
    skipWhite();
    if (pos >= s.size() || s[pos] != '>') return kXmlMalformed;
    ++pos;
    if (open.empty()) return kXmlUnmatchedEnd;
    if (m.toString(open.back()->name) != n) return kXmlUnclosedElement;
    open.pop_back();
    return kXmlOk;
  }

  int element() {
    ++pos;
    std::string n = name();
    if (n.empty()) return kXmlMalformed;
    XmlNode* e = newXmlNode(m, proto, 1, Value(n));
    insertXmlChild(m, top(), e, nullptr);
    for (;;) {
      skipWhite();
      if (pos >= s.size()) return kXmlMalformed;
      if (s[pos] == '>') {
        ++pos;
        setAttributes(e);
        if (open.size() >= kMaxXmlDepth) return kXmlMalformed;
        open.push_back(e);
        return kXmlOk;
      }
      if (startsWith("/>")) {
        pos += 2;
        setAttributes(e);
        return kXmlOk;
      }
      std::string attr = name();
      if (attr.empty()) return kXmlMalformed;
      skipWhite();
      if (pos >= s.size() || s[pos] != '=') return kXmlMalformed;
      ++pos;
      skipWhite();
      if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\'')) return kXmlMalformed;
      size_t end = s.find(s[pos], pos + 1);
      if (end == std::string::npos) return kXmlAttributeOpen;
      attrs.emplace_back(attr, xmlUnescape(s.substr(pos + 1, end - pos - 1)));
      pos = end + 1;
    }
  }

  // The player keeps attributes newest first, so scripts enumerate them in document order.
  void setAttributes(XmlNode* e) {
    for (auto it = attrs.rbegin(); it != attrs.rend(); ++it) {
      m.set(e->attributes, it->first, Value(it->second));
      if (it->first == "id" && doc->idMap) m.set(doc->idMap, it->second, Value(static_cast<Object*>(e)));
    }
    attrs.clear();
  }

  int markup() {
    std::string body;
    if (startsWith("<!--")) return section("<!--", "-->", kXmlCommentOpen, nullptr);
    if (startsWith("<![CDATA[")) {
      int r = section("<![CDATA[", "]]>", kXmlCdataOpen, &body);
      if (r == kXmlOk) addText(body, false);
      return r;
    }
    if (startsWith("<?")) {
      size_t start = pos;
      int r = section("<?", "?>", kXmlDeclOpen, nullptr);
      if (r == kXmlOk) m.set(doc, "xmlDecl", Value(s.substr(start, pos - start)));
      return r;
    }
    if (startsWith("<!")) return doctype();
    if (startsWith("</")) return endTag();
    return element();
  }

  int run() {
    while (pos < s.size()) {
      m.charge(1);
      if (!m.budgetLeft()) return kXmlOk;
      if (s[pos] != '<') {
        size_t end = s.find('<', pos);
        if (end == std::string::npos) end = s.size();
        addText(s.substr(pos, end - pos), true);
        pos = end;
        continue;
      }
      int r = markup();
      if (r != kXmlOk) return r;
    }
    return open.empty() ? kXmlOk : kXmlUnclosedElement;
  }
};

}  // namespace

XmlNode* asXmlNode(const Value& v) {
  if (!v.isObject() || v.o->kind != Kind::Xml) return nullptr;
  return static_cast<XmlNode*>(v.o);
}

XmlNode* newXmlNode(Machine& m, Object* proto, int type, const Value& nameOrValue) {
  auto* n = static_cast<XmlNode*>(m.adopt(std::make_unique<XmlNode>(), proto));
  n->type = type;
  if (type == 1)
    n->name = nameOrValue.isNullish() ? Value::null() : Value(m.toString(nameOrValue));
  else
    n->value = nameOrValue.isNullish() ? Value::null() : Value(m.toString(nameOrValue));
  n->attributes = m.newObject();
  syncChildArray(m, n);
  return n;
}

void removeXmlChild(Machine& m, XmlNode* child) {
  XmlNode* p = child->parent;
  if (!p) return;
  for (size_t i = 0; i < p->children.size(); ++i)
    if (p->children[i] == child) {
      p->children.erase(p->children.begin() + long(i));
      break;
    }
  child->parent = nullptr;
  syncChildArray(m, p);
}

bool insertXmlChild(Machine& m, XmlNode* parent, XmlNode* child, XmlNode* before) {
  if (child == before) return false;
  for (XmlNode* a = parent; a; a = a->parent)
    if (a == child) return false;
  if (before && before->parent != parent) return false;
  // The player leaves a node where it is when it already belongs to this parent.
  if (child->parent == parent) return false;
  removeXmlChild(m, child);
  auto at = parent->children.end();
  if (before)
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it)
      if (*it == before) at = it;
  parent->children.insert(at, child);
  child->parent = parent;
  syncChildArray(m, parent);
  return true;
}

std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string xmlUnescape(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool matched = false;
    if (s.compare(i, 2, "&#") == 0) {
      size_t semi = s.find(';', i);
      bool hex = i + 2 < s.size() && (s[i + 2] == 'x' || s[i + 2] == 'X');
      std::string digits = semi == std::string::npos ? "" : s.substr(i + (hex ? 3 : 2), semi - i - (hex ? 3 : 2));
      if (!digits.empty() && digits.size() < 8 &&
          digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos) {
        appendUtf8(out, uint32_t(std::stoul(digits, nullptr, hex ? 16 : 10)));
        i = semi + 1;
        continue;
      }
    }
    if (s[i] == '&')
      for (auto& [ent, c] : kEntities)
        if (s.compare(i, std::strlen(ent), ent) == 0) {
          out += c;
          i += std::strlen(ent);
          matched = true;
          break;
        }
    if (!matched) out += s[i++];
  }
  return out;
}

// Parsed nodes take XMLNode's prototype as the movie has left it.
static Object* nodeProto(Machine& m) {
  Value ctor = m.getOf(m.global(), "XMLNode");
  Value p = ctor.isObject() ? m.getOf(ctor.o, "prototype") : Value();
  return p.isObject() ? p.o : m.xmlNodeProto;
}

int parseXmlInto(Machine& m, XmlNode* doc, const std::string& text, bool ignoreWhite) {
  while (!doc->children.empty()) removeXmlChild(m, doc->children.back());
  Parser p{m, doc, text, ignoreWhite, nodeProto(m), 0, {}, {}};
  return p.run();
}

std::string xmlToString(Machine& m, XmlNode* n, int depth) {
  if (depth > int(kMaxXmlDepth)) return "";
  if (n->type != 1) return n->value.isNull() ? "" : xmlEscape(m.toString(n->value));
  std::string inner;
  for (auto* c : n->children) inner += xmlToString(m, c, depth + 1);
  if (n->name.isNull()) return inner;
  std::string name = m.toString(n->name);
  std::string out = "<" + name;
  // In the order a script's for-in lists them: document order for parsed attributes.
  std::vector<std::string> names = m.enumerate(n->attributes);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::string& a = *it;
    out += " " + a + "=\"" + xmlEscape(m.toString(m.getOf(n->attributes, a))) + "\"";
  }
  if (n->children.empty()) return out + " />";
  return out + ">" + inner + "</" + name + ">";
}

}  // namespace swf::avm1
