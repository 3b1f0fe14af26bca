// The HTML subset: which characters and formats markup becomes.
#include <gtest/gtest.h>

#include "swf/text/html_text.h"

namespace swf::text {
namespace {

// The text with each span shown as [flags|text], flags from b, i, u, size in px, colour.
std::string describe(const StyledText& t) {
  std::string out;
  size_t begin = 0;
  for (const FormatSpan& s : t.spans) {
    const TextFormat& f = s.format;
    out += "[";
    if (f.bold) out += "b";
    if (f.italic) out += "i";
    if (f.underline) out += "u";
    if (f.size != 240) out += std::to_string(int(f.size / 20));
    if (f.color != Rgba{0, 0, 0, 255}) out += "#" + std::to_string(f.color.r) + "," + std::to_string(f.color.g);
    if (f.align == Align::Center) out += "C";
    if (f.align == Align::Right) out += "R";
    if (!f.url.empty()) out += "@" + f.url;
    if (f.leftMargin) out += "L" + std::to_string(int(f.leftMargin / 20));
    if (f.bullet) out += "*";
    out += "|";
    for (char32_t c : t.text.substr(begin, s.end - begin)) out += c == '\r' ? std::string("\\r") : toUtf8({c});
    out += "]";
    begin = s.end;
  }
  return out;
}

TEST(Html, FormatsTextAndParagraphs) {
  struct Case {
    const char* html;
    const char* expected;
  } cases[] = {
      {"plain", "[|plain]"},
      {"a<b>b</b><i>i<u>u</u></i>", "[|a][b|b][i|i][iu|u]"},
      {"<B>upper</B>", "[b|upper]"},
      {"<font size=\"20\" color=\"#ff8000\">big</font>", "[20#255,128|big]"},
      {"<font size='+4'>rel</font>", "[16|rel]"},
      {"<p>one</p><p>two</p>", "[|one\\rtwo]"},
      {"<p align=\"center\">mid</p>x", "[C|mid\\r][|x]"},
      {"a<br>b<br/>c", "[|a\\rb\\rc]"},
      {"<a href=\"http://x\">link</a>", "[@http://x|link]"},
      {"<li>item</li>", "[*|item]"},
      {"<textformat leftmargin=\"5\">m</textformat>", "[L5|m]"},
      {"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;", "[|<>&\"'AB]"},
      {"&bogus; & &", "[|&bogus; & &]"},
      {"<unknown attr=1>kept</unknown>", "[|kept]"},
      {"unclosed <b>bold", "[|unclosed ][b|bold]"},
      {"stray </i> close", "[|stray  close]"},
      {"<p></p><p>after empty</p>", "[|\\rafter empty]"},
      {"<font", "[]"},
  };
  for (const Case& c : cases) {
    std::string got = describe(parseHtml(c.html, TextFormat{}));
    if (std::string(c.expected) == "[]")
      EXPECT_EQ(got, "") << c.html;
    else
      EXPECT_EQ(got, c.expected) << c.html;
  }
}

TEST(Html, WritesHtmlTextAsFlashPlayerDoes) {
  TextFormat base;
  base.font = "Arial";
  StyledText t =
      parseHtml("<p align=\"center\">a<b>&lt;b</b></p><textformat leading=\"2\"><p>x</p></textformat>", base);
  EXPECT_EQ(toHtml(t, base),
            "<P ALIGN=\"CENTER\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
            "KERNING=\"0\">a<B>&lt;b</B></FONT></P><TEXTFORMAT LEADING=\"2\"><P ALIGN=\"LEFT\"><FONT "
            "FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">x</FONT></P></TEXTFORMAT>");
  // A span whose font differs opens a FONT with only what differs; one that matches an
  // enclosing FONT closes those inside it.
  StyledText nested = parseHtml("a<font face=\"B\">b<font size=\"20\">c</font></font>d", base);
  EXPECT_EQ(toHtml(nested, base),
            "<P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
            "KERNING=\"0\">a<FONT FACE=\"B\">b<FONT SIZE=\"20\">c</FONT></FONT>d</FONT></P>");
  // What it writes reads back to the same text and formats.
  StyledText again = parseHtml(toHtml(t, base), base);
  EXPECT_EQ(again.text, t.text);
  EXPECT_EQ(describe(again), describe(t));
}

TEST(Html, DeepNestingIsBounded) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<b>";
  html += "x";
  StyledText t = parseHtml(html, TextFormat{});
  EXPECT_EQ(toUtf8(t.text), "x");
  EXPECT_TRUE(t.spans.back().format.bold);
}

TEST(Html, Utf8TextAndInvalidBytes) {
  StyledText t = parseHtml("caf\xC3\xA9 \xFF!", TextFormat{});
  EXPECT_EQ(t.text, std::u32string(U"caf\u00e9 \ufffd!"));
}

}  // namespace
}  // namespace swf::text
