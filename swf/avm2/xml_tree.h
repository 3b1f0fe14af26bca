// The E4X data: XML nodes (elements, text, comments, processing instructions, attributes)
// and XML lists, with the parser and the printer the XML classes use.
#pragma once

#include <string>
#include <vector>

#include "swf/avm2/object.h"

namespace swf::avm2 {

struct XmlNode : Object {
  enum class Kind : uint8_t { Element, Text, Comment, Instruction, Attribute };
  Kind nodeKind = Kind::Element;
  std::string uri, prefix, local;  // elements, attributes, instruction targets
  std::string text;                // text, comment, attribute value, instruction body
  std::vector<XmlNode*> children, attributes;
  std::vector<std::pair<std::string, std::string>> declarations;  // prefix, uri
  XmlNode* parent = nullptr;
  void trace(Heap& heap) override;
};

struct XmlList : Object {
  std::vector<XmlNode*> items;
  void trace(Heap& heap) override;
};

// Bounds the recursion of the tree walks: trees built by appendChild can be any depth,
// and a walk deeper than this ends the script (as an out-of-memory error) instead of
// overflowing the native stack.
struct XmlDepthGuard {
  XmlDepthGuard();
  ~XmlDepthGuard();
};

struct XmlSettings {
  bool ignoreComments = true, ignoreInstructions = true, ignoreWhitespace = true, prettyPrinting = true;
  int prettyIndent = 2;
};

// Parses markup into top-level nodes (made by `make`); false with the player's error code
// and text for malformed markup.
using MakeNode = XmlNode* (*)(void* ctx);
bool parseXml(const std::string& text, const XmlSettings& settings, MakeNode make, void* ctx,
              std::vector<XmlNode*>& out, int* code, std::string* message);

std::string toXmlString(const XmlNode* node, const XmlSettings& settings, int indent,
                        const std::vector<std::pair<std::string, std::string>>& inScope);
bool hasSimpleContent(const XmlNode* node);
std::string stringValue(const XmlNode* node);
std::string escapeText(const std::string& s);
std::string escapeAttribute(const std::string& s);

}  // namespace swf::avm2
