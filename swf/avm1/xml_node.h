// The native state of XMLNode and XML objects: a node of a small DOM.
//
// A node's script object is the node itself (an Object subclass), so its children, parent
// and attributes travel with it and the collection reaches them through references().
// The childNodes array scripts see is kept in step with the children after every change,
// and stays the same array object for the node's life, as the player's does.
#pragma once

#include <string>
#include <vector>

#include "swf/avm1/machine.h"

namespace swf::avm1 {

class XmlNode : public Object {
 public:
  XmlNode() : Object(Kind::Xml) {}

  int type = 1;  // 1: element, 3: text
  Value name = Value::null();
  Value value = Value::null();
  XmlNode* parent = nullptr;
  std::vector<XmlNode*> children;
  Object* attributes = nullptr;
  Object* childArray = nullptr;
  Object* idMap = nullptr;  // documents: nodes by their id attribute

  void references(std::vector<Object*>& out) const override {
    out.push_back(parent);
    for (auto* c : children) out.push_back(c);
    out.push_back(attributes);
    out.push_back(childArray);
    out.push_back(idMap);
  }
};

// Parse status codes of XML.status.
enum XmlStatus : int {
  kXmlOk = 0,
  kXmlCdataOpen = -2,
  kXmlDeclOpen = -3,
  kXmlDoctypeOpen = -4,
  kXmlCommentOpen = -5,
  kXmlMalformed = -6,
  kXmlAttributeOpen = -8,
  kXmlUnclosedElement = -9,
  kXmlUnmatchedEnd = -10,
};

XmlNode* asXmlNode(const Value& v);
XmlNode* newXmlNode(Machine& m, Object* proto, int type, const Value& nameOrValue);
// Links `child` as the child of `parent` before `before` (null: at the end), taking it
// from its old parent first. False when that would put a node inside itself.
bool insertXmlChild(Machine& m, XmlNode* parent, XmlNode* child, XmlNode* before);
void removeXmlChild(Machine& m, XmlNode* child);
std::string xmlEscape(const std::string& s);
std::string xmlUnescape(const std::string& s);
// Parses `text` into `doc`'s children (replacing them); the status code.
int parseXmlInto(Machine& m, XmlNode* doc, const std::string& text, bool ignoreWhite);
std::string xmlToString(Machine& m, XmlNode* n, int depth = 0);

}  // namespace swf::avm1
