// XML markup to nodes and back, with the player's settings (white space and comments
// dropped by default, two-space pretty printing).
#include "swf/avm2/xml_tree.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace swf::avm2 {

void XmlNode::trace(Heap& heap) {
  Object::trace(heap);
  for (XmlNode* c : children) heap.mark(c);
  for (XmlNode* a : attributes) heap.mark(a);
  heap.mark(parent);
}

void XmlList::trace(Heap& heap) {
  Object::trace(heap);
  for (XmlNode* n : items) heap.mark(n);
}

namespace {
thread_local int walkDepth = 0;
constexpr int kMaxWalkDepth = 1000;
}  // namespace

XmlDepthGuard::XmlDepthGuard() {
  if (++walkDepth > kMaxWalkDepth) {
    --walkDepth;
    throw std::length_error("XML tree too deep");
  }
}
XmlDepthGuard::~XmlDepthGuard() { --walkDepth; }

std::string escapeText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

std::string escapeAttribute(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else if (c == '\n')
      out += "&#xA;";
    else if (c == '\r')
      out += "&#xD;";
    else if (c == '\t')
      out += "&#x9;";
    else
      out += c;
  }
  return out;
}

std::string xmlEscape(const std::string& s, bool attribute) { return attribute ? escapeAttribute(s) : escapeText(s); }

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

void appendUtf8(std::string& out, uint32_t c) {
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

class Parser {
 public:
  Parser(const std::string& s, const XmlSettings& st, MakeNode make, void* ctx)
      : s_(s), st_(st), make_(make), ctx_(ctx) {}

  bool run(std::vector<XmlNode*>& out) {
    std::vector<XmlNode*> stack;
    std::vector<std::vector<std::pair<std::string, std::string>>> scopes;
    while (pos_ < s_.size() && !failed()) {
      if (s_[pos_] != '<') {
        size_t end = s_.find('<', pos_);
        if (end == std::string::npos) end = s_.size();
        addText(decode(s_.substr(pos_, end - pos_)), stack, out, false);
        pos_ = end;
        continue;
      }
      if (s_.compare(pos_, 4, "<!--") == 0) {
        size_t end = s_.find("-->", pos_ + 4);
        if (end == std::string::npos) return fail(1094, "Unterminated comment.");
        if (!st_.ignoreComments) add(node(XmlNode::Kind::Comment, "", s_.substr(pos_ + 4, end - pos_ - 4)), stack, out);
        pos_ = end + 3;
      } else if (s_.compare(pos_, 9, "<![CDATA[") == 0) {
        size_t end = s_.find("]]>", pos_ + 9);
        if (end == std::string::npos) return fail(1091, "Unterminated CDATA section.");
        addText(s_.substr(pos_ + 9, end - pos_ - 9), stack, out, true);
        pos_ = end + 3;
      } else if (s_.compare(pos_, 9, "<!DOCTYPE") == 0) {
        size_t end = s_.find('>', pos_);
        if (end == std::string::npos) return fail(1093, "Unterminated DOCTYPE declaration.");
        pos_ = end + 1;
      } else if (s_.compare(pos_, 5, "<?xml") == 0 && pos_ + 5 < s_.size() && isSpace(s_[pos_ + 5])) {
        size_t end = s_.find("?>", pos_);
        if (end == std::string::npos) return fail(1092, "Unterminated XML declaration.");
        pos_ = end + 2;
      } else if (s_.compare(pos_, 2, "<?") == 0) {
        size_t end = s_.find("?>", pos_);
        if (end == std::string::npos) return fail(1097, "Unterminated processing instruction.");
        std::string body = s_.substr(pos_ + 2, end - pos_ - 2);
        size_t sp = 0;
        while (sp < body.size() && !isSpace(body[sp])) ++sp;
        if (!st_.ignoreInstructions) {
          XmlNode* pi = node(XmlNode::Kind::Instruction, body.substr(0, sp), trim(body.substr(sp)));
          add(pi, stack, out);
        }
        pos_ = end + 2;
      } else if (s_.compare(pos_, 2, "</") == 0) {
        size_t end = s_.find('>', pos_);
        if (end == std::string::npos) return fail(1090, "XML parser failure: element is malformed.");
        std::string name = trim(s_.substr(pos_ + 2, end - pos_ - 2));
        if (stack.empty() || qualified(stack.back()) != name)
          return fail(1085, "The element type \"" + (stack.empty() ? name : qualified(stack.back())) +
                                "\" must be terminated by the matching end-tag \"</" +
                                (stack.empty() ? name : qualified(stack.back())) + ">\".");
        stack.pop_back();
        scopes.pop_back();
        pos_ = end + 1;
      } else {
        if (!element(stack, scopes, out)) return false;
      }
    }
    if (failed()) return false;
    if (!stack.empty())
      return fail(1085, "The element type \"" + qualified(stack.back()) +
                            "\" must be terminated by the matching end-tag \"</" + qualified(stack.back()) + ">\".");
    return true;
  }

  int code = 0;
  std::string message;

 private:
  bool failed() const { return code != 0; }
  bool fail(int c, const std::string& m) {
    if (!code) {
      code = c;
      message = m;
    }
    return false;
  }

  static std::string qualified(const XmlNode* n) { return n->prefix.empty() ? n->local : n->prefix + ":" + n->local; }

  XmlNode* node(XmlNode::Kind k, const std::string& local, const std::string& text) {
    XmlNode* n = make_(ctx_);
    n->nodeKind = k;
    n->local = local;
    n->text = text;
    return n;
  }

  void add(XmlNode* n, std::vector<XmlNode*>& stack, std::vector<XmlNode*>& out) {
    if (stack.empty()) {
      out.push_back(n);
    } else {
      n->parent = stack.back();
      stack.back()->children.push_back(n);
    }
  }

  void addText(const std::string& text, std::vector<XmlNode*>& stack, std::vector<XmlNode*>& out, bool cdata) {
    std::string t = st_.ignoreWhitespace && !cdata ? trim(text) : text;
    if (t.empty() && !cdata) return;
    add(node(XmlNode::Kind::Text, "", t), stack, out);
  }

  std::string decode(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      size_t semi = raw.find(';', i);
      if (semi == std::string::npos) {
        out += raw[i];
        continue;
      }
      std::string ent = raw.substr(i + 1, semi - i - 1);
      if (ent == "lt")
        out += '<';
      else if (ent == "gt")
        out += '>';
      else if (ent == "amp")
        out += '&';
      else if (ent == "quot")
        out += '"';
      else if (ent == "apos")
        out += '\'';
      else if (!ent.empty() && ent[0] == '#') {
        uint32_t c = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X')
                         ? uint32_t(std::strtoul(ent.c_str() + 2, nullptr, 16))
                         : uint32_t(std::strtoul(ent.c_str() + 1, nullptr, 10));
        appendUtf8(out, c);
      } else {
        out += raw.substr(i, semi - i + 1);
      }
      i = semi;
    }
    return out;
  }

  static bool nameChar(char c) {
    return !isSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
  }

  std::string readName() {
    size_t a = pos_;
    while (pos_ < s_.size() && nameChar(s_[pos_])) ++pos_;
    return s_.substr(a, pos_ - a);
  }

  static void split(const std::string& q, std::string& prefix, std::string& local) {
    size_t colon = q.find(':');
    if (colon == std::string::npos) {
      prefix.clear();
      local = q;
    } else {
      prefix = q.substr(0, colon);
      local = q.substr(colon + 1);
    }
  }

  static bool lookup(const std::vector<std::vector<std::pair<std::string, std::string>>>& scopes,
                     const std::vector<std::pair<std::string, std::string>>& own, const std::string& prefix,
                     std::string& uri) {
    for (const auto& d : own)
      if (d.first == prefix) {
        uri = d.second;
        return true;
      }
    for (size_t i = scopes.size(); i-- > 0;)
      for (const auto& d : scopes[i])
        if (d.first == prefix) {
          uri = d.second;
          return true;
        }
    if (prefix.empty()) {
      uri.clear();
      return true;
    }
    if (prefix == "xml") {
      uri = "http://www.w3.org/XML/1998/namespace";
      return true;
    }
    return false;
  }

  bool element(std::vector<XmlNode*>& stack, std::vector<std::vector<std::pair<std::string, std::string>>>& scopes,
               std::vector<XmlNode*>& out) {
    ++pos_;  // '<'
    std::string qname = readName();
    if (qname.empty()) return fail(1090, "XML parser failure: element is malformed.");
    XmlNode* e = node(XmlNode::Kind::Element, "", "");
    split(qname, e->prefix, e->local);
    std::vector<std::pair<std::string, std::string>> rawAttrs;
    for (;;) {
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) return fail(1090, "XML parser failure: element is malformed.");
      if (s_[pos_] == '>' || s_.compare(pos_, 2, "/>") == 0) break;
      std::string an = readName();
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (an.empty() || pos_ >= s_.size() || s_[pos_] != '=')
        return fail(1090, "XML parser failure: element is malformed.");
      ++pos_;
      while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
        return fail(1090, "XML parser failure: element is malformed.");
      char quote = s_[pos_++];
      size_t end = s_.find(quote, pos_);
      if (end == std::string::npos) return fail(1095, "Unterminated attribute.");
      std::string value = decode(s_.substr(pos_, end - pos_));
      pos_ = end + 1;
      for (const auto& a : rawAttrs)
        if (a.first == an)
          return fail(1104, "Attribute \"" + an + "\" was already specified for element \"" + qname + "\".");
      if (an == "xmlns")
        e->declarations.push_back({"", value});
      else if (an.compare(0, 6, "xmlns:") == 0)
        e->declarations.push_back({an.substr(6), value});
      else
        rawAttrs.push_back({an, value});
    }
    if (!lookup(scopes, e->declarations, e->prefix, e->uri))
      return fail(1083, "The prefix \"" + e->prefix + "\" for element \"" + e->local + "\" is not bound.");
    for (const auto& [an, value] : rawAttrs) {
      XmlNode* a = node(XmlNode::Kind::Attribute, "", value);
      split(an, a->prefix, a->local);
      if (!a->prefix.empty() && !lookup(scopes, e->declarations, a->prefix, a->uri))
        return fail(1083, "The prefix \"" + a->prefix + "\" for attribute \"" + a->local + "\" is not bound.");
      a->parent = e;
      e->attributes.push_back(a);
    }
    add(e, stack, out);
    if (s_[pos_] == '/') {
      pos_ += 2;
      return true;
    }
    ++pos_;
    stack.push_back(e);
    scopes.push_back(e->declarations);
    if (stack.size() > 1000) return fail(1090, "XML parser failure: element is malformed.");
    return true;
  }

  const std::string& s_;
  const XmlSettings& st_;
  MakeNode make_;
  void* ctx_;
  size_t pos_ = 0;
};

}  // namespace

bool parseXml(const std::string& text, const XmlSettings& settings, MakeNode make, void* ctx,
              std::vector<XmlNode*>& out, int* code, std::string* message) {
  Parser p(text, settings, make, ctx);
  if (p.run(out)) return true;
  *code = p.code;
  *message = p.message;
  return false;
}

bool hasSimpleContent(const XmlNode* n) {
  if (n->nodeKind == XmlNode::Kind::Comment || n->nodeKind == XmlNode::Kind::Instruction) return false;
  for (const XmlNode* c : n->children)
    if (c->nodeKind == XmlNode::Kind::Element) return false;
  return true;
}

std::string stringValue(const XmlNode* n) {
  XmlDepthGuard guard;
  if (n->nodeKind != XmlNode::Kind::Element) return n->text;
  std::string s;
  for (const XmlNode* c : n->children)
    if (c->nodeKind == XmlNode::Kind::Text)
      s += c->text;
    else if (c->nodeKind == XmlNode::Kind::Element)
      s += stringValue(c);
  return s;
}

std::string toXmlString(const XmlNode* n, const XmlSettings& st, int indent,
                        const std::vector<std::pair<std::string, std::string>>& inScope) {
  XmlDepthGuard guard;
  const bool pretty = st.prettyPrinting && st.prettyIndent >= 0;
  std::string pad = pretty && indent > 0 ? std::string(size_t(std::min(indent, 4096)), ' ') : "";
  switch (n->nodeKind) {
    case XmlNode::Kind::Text:
      return pad + escapeText(pretty ? trim(n->text) : n->text);
    case XmlNode::Kind::Attribute:
      return escapeAttribute(n->text);
    case XmlNode::Kind::Comment:
      return pad + "<!--" + n->text + "-->";
    case XmlNode::Kind::Instruction:
      return pad + "<?" + n->local + (n->text.empty() ? "" : " " + n->text) + "?>";
    case XmlNode::Kind::Element:
      break;
  }
  std::string name = n->prefix.empty() ? n->local : n->prefix + ":" + n->local;
  std::string s = pad + "<" + name;
  auto scope = inScope;
  for (const auto& d : n->declarations) {
    bool known = false;
    for (const auto& o : inScope)
      if (o == d) known = true;
    if (known) continue;
    s += d.first.empty() ? " xmlns=\"" + escapeAttribute(d.second) + "\""
                         : " xmlns:" + d.first + "=\"" + escapeAttribute(d.second) + "\"";
    scope.push_back(d);
  }
  for (const XmlNode* a : n->attributes)
    s += " " + (a->prefix.empty() ? a->local : a->prefix + ":" + a->local) + "=\"" + escapeAttribute(a->text) + "\"";
  if (n->children.empty()) return s + "/>";
  s += ">";
  bool indentChildren = n->children.size() > 1 || n->children[0]->nodeKind != XmlNode::Kind::Text;
  if (pretty && indentChildren) {
    for (const XmlNode* c : n->children) s += "\n" + toXmlString(c, st, indent + st.prettyIndent, scope);
    s += "\n" + pad;
  } else {
    for (const XmlNode* c : n->children) s += toXmlString(c, st, 0, scope);
  }
  return s + "</" + name + ">";
}

}  // namespace swf::avm2
