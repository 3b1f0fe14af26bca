// XML and XMLNode: parsing with the player's status codes, serialization, tree editing.
#include <gtest/gtest.h>

#include "swf/avm1/tests/movie_scripts.h"

namespace swf::testing {
namespace {

std::vector<std::string> traceOne(const ActionWriter& a) { return traceOf({a}); }

TEST(Xml, ParsedDocumentsPrintBackWithAttributesInOrderAndTextEscaped) {
  ActionWriter a;
  // The source has entities in an attribute, an unknown entity, a CDATA section and a comment, so
  // one parse covers each rule the expected output checks.
  setNew(a, "x", "XML", {"<?xml version='1.0'?><a y='1' z=\"&amp;&#65;\"><b/>t&lt;&thing;<![CDATA[<c>]]><!-- no --></a>"});
  a.push("x").op(Op::GetVariable).op(Op::Trace);
  // Attribute values are stored already decoded, so z reads back as "&A" here, while serialization
  // escapes its ampersand again.
  member(a, "x", "firstChild").push("attributes").op(Op::GetMember).push("z").op(Op::GetMember).op(Op::Trace);
  member(a, "x", "status").op(Op::Trace);
  auto lines = traceOne(a);
  ASSERT_EQ(lines.size(), 3u);
  // The declaration is kept as written, attributes are printed in double quotes in source order,
  // the comment is dropped, CDATA becomes escaped text, and the unknown entity stays literal with
  // its & escaped.
  EXPECT_EQ(lines[0], "<?xml version='1.0'?><a y=\"1\" z=\"&amp;A\"><b />t&lt;&amp;thing;&lt;c&gt;</a>");
  EXPECT_EQ(lines[1], "&A");
  EXPECT_EQ(lines[2], "0");
}

TEST(Xml, BrokenDocumentsReportThePlayersStatusCodes) {
  struct Case {
    const char* text;
    const char* status;
  } cases[] = {{"<a><b></b></a>", "0"}, {"<a>", "-9"},        {"</a>", "-10"},
               {"<a></b>", "-9"},       {"<a", "-6"},         {"<a b='1>", "-8"},
               {"<!-- x", "-5"},        {"<![CDATA[x", "-2"}, {"<?xml", "-3"},
               {"<!DOCTYPE x", "-4"},   {"<a b>", "-6"},      {"text only", "0"}};
  // Each text gets its own script and trace, so a status left by one case cannot show up in the
  // next.
  for (const Case& c : cases) {
    ActionWriter a;
    setNew(a, "x", "XML", {c.text});
    member(a, "x", "status").op(Op::Trace);
    auto lines = traceOne(a);
    // Streaming c.text into the assertion names the input that failed.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_EQ(lines[0], c.status) << c.text;
  }
}

TEST(Xml, IgnoreWhiteDropsOnlyWhitespaceText) {
  ActionWriter a;
  // The flag is set on XML.prototype before the constructor parses, so the new document inherits
  // it while its text is being read.
  a.push("XML").op(Op::GetVariable).push("prototype").op(Op::GetMember).push({"ignoreWhite", true}).op(Op::SetMember);
  setNew(a, "x", "XML", {"<r>  <f> t </f>\n</r>"});
  a.push("x").op(Op::GetVariable).op(Op::Trace);
  // The whitespace-only runs around <f> and the newline disappear, but the spaces inside " t "
  // stay, because that text is not whitespace alone.
  EXPECT_EQ(traceOne(a), std::vector<std::string>{"<r><f> t </f></r>"});
}

TEST(Xml, AppendingMovesANodeAndRefusesCycles) {
  // a = new XML("<p><c/></p><q/>"); p = a.firstChild; q = a.lastChild; c = p.firstChild;
  ActionWriter a;
  setNew(a, "a", "XML", {"<p><c/></p><q/>"});
  a.push("p");
  member(a, "a", "firstChild").op(Op::SetVariable);
  a.push("q");
  member(a, "a", "lastChild").op(Op::SetVariable);
  a.push("c");
  member(a, "p", "firstChild").op(Op::SetVariable);
  a.push("kids");
  // kids holds q's childNodes array before the append, to check that an array taken earlier sees
  // later changes.
  member(a, "q", "childNodes").op(Op::SetVariable);
  // q.appendChild(c): c leaves p; the childNodes array seen before is updated.
  a.push("c")
      .op(Op::GetVariable)
      .push(1)
      .push("q")
      .op(Op::GetVariable)
      .push("appendChild")
      .op(Op::CallMethod)
      .op(Op::Pop);
  a.push("a").op(Op::GetVariable).op(Op::Trace);
  // The trace of 1 shows that the array captured before the append now holds c.
  member(a, "kids", "length").op(Op::Trace);
  // c.appendChild(q) would put q inside itself: nothing changes.
  a.push("q")
      .op(Op::GetVariable)
      .push(1)
      .push("c")
      .op(Op::GetVariable)
      .push("appendChild")
      .op(Op::CallMethod)
      .op(Op::Pop);
  // The document prints as before the refused append, with q still under a and c still under q.
  a.push("a").op(Op::GetVariable).op(Op::Trace);
  // insertBefore and removeNode.
  a.push("q").op(Op::GetVariable).push("c").op(Op::GetVariable).push(2).push("a").op(Op::GetVariable);
  a.push("insertBefore").op(Op::CallMethod).op(Op::Pop);
  a.push("a").op(Op::GetVariable).op(Op::Trace);
  // Removing p leaves "<c /><q />", and p's parentNode then traces null.
  callOn(a, "p", "removeNode", {}).op(Op::Pop);
  a.push("a").op(Op::GetVariable).op(Op::Trace);
  member(a, "p", "parentNode").op(Op::Trace);
  EXPECT_EQ(traceOne(a), (std::vector<std::string>{"<p /><q><c /></q>", "1", "<p /><q><c /></q>", "<p /><c /><q />",
                                                   "<c /><q />", "null"}));
}

TEST(Xml, NodesMadeByScriptsCloneWithoutTheirExpandos) {
  ActionWriter a;
  setNew(a, "n", "XMLNode", {1, "e"});
  a.push("t");
  // NewObject is issued directly here, with the argument list pushed before the class name.
  pushArgs(a, {3, "x<y"}).push("XMLNode").op(Op::NewObject).op(Op::SetVariable);
  a.push("t")
      .op(Op::GetVariable)
      .push(1)
      .push("n")
      .op(Op::GetVariable)
      .push("appendChild")
      .op(Op::CallMethod)
      .op(Op::Pop);
  // This expando is set on the original node only, so the clone shows whether expandos are copied.
  a.push("n").op(Op::GetVariable).push({"extra", 5}).op(Op::SetMember);
  a.push("d");
  callOn(a, "n", "cloneNode", {true}).op(Op::SetVariable);
  a.push("d").op(Op::GetVariable).op(Op::Trace);
  member(a, "d", "extra").op(Op::Trace);
  member(a, "t", "nodeName").op(Op::Trace);
  // The deep clone keeps the child text but not extra, and a text node's nodeName is null.
  EXPECT_EQ(traceOne(a), (std::vector<std::string>{"<e>x&lt;y</e>", "undefined", "null"}));
}

}  // namespace
}  // namespace swf::testing
