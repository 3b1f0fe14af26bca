#include "swf/text/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace swf::text {

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Tag {
  std::string name;  // lower case, without '/'
  bool closing = false, selfClosing = false;
  std::map<std::string, std::string> attrs;  // lower-case names
};

// Reads the tag that starts at html[i] == '<'; i ends after its '>'.
Tag readTag(const std::string& html, size_t& i) {
  Tag t;
  size_t end = html.find('>', i);
  if (end == std::string::npos) end = html.size();
  std::string body = html.substr(i + 1, end - i - 1);
  i = end < html.size() ? end + 1 : end;
  size_t p = 0;
  auto skipSpace = [&] {
    while (p < body.size() && std::isspace(static_cast<unsigned char>(body[p]))) ++p;
  };
  skipSpace();
  if (p < body.size() && body[p] == '/') {
    t.closing = true;
    ++p;
  }
  size_t nameAt = p;
  while (p < body.size() && !std::isspace(static_cast<unsigned char>(body[p])) && body[p] != '/') ++p;
  t.name = lower(body.substr(nameAt, p - nameAt));
  while (p < body.size()) {
    skipSpace();
    if (p < body.size() && body[p] == '/') {
      t.selfClosing = true;
      ++p;
      continue;
    }
    size_t keyAt = p;
    while (p < body.size() && body[p] != '=' && !std::isspace(static_cast<unsigned char>(body[p])) && body[p] != '/')
      ++p;
    std::string key = lower(body.substr(keyAt, p - keyAt));
    skipSpace();
    std::string value;
    if (p < body.size() && body[p] == '=') {
      ++p;
      skipSpace();
      char quote = p < body.size() && (body[p] == '"' || body[p] == '\'') ? body[p] : 0;
      if (quote) ++p;
      size_t valueAt = p;
      while (p < body.size() && (quote ? body[p] != quote : !std::isspace(static_cast<unsigned char>(body[p])))) ++p;
      value = body.substr(valueAt, p - valueAt);
      if (quote && p < body.size()) ++p;
    }
    if (key.empty()) {
      if (p < body.size()) ++p;  // a stray character: step over it
      continue;
    }
    t.attrs.emplace(key, value);
  }
  return t;
}

// The entity that starts at html[i] == '&'; i ends after it. An unknown one stays text.
char32_t readEntity(const std::string& html, size_t& i) {
  size_t semi = html.find(';', i);
  if (semi == std::string::npos || semi - i > 10) {
    ++i;
    return '&';
  }
  std::string name = html.substr(i + 1, semi - i - 1);
  static const std::map<std::string, char32_t> named = {{"lt", '<'},   {"gt", '>'},    {"amp", '&'},
                                                        {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  char32_t c = 0;
  if (auto it = named.find(lower(name)); it != named.end()) {
    c = it->second;
  } else if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    const char* digits = name.c_str() + (hex ? 2 : 1);
    char* end = nullptr;
    unsigned long v = std::strtoul(digits, &end, hex ? 16 : 10);
    if (*digits && end && *end == 0 && v > 0 && v < 0x110000) c = char32_t(v);
  }
  if (!c) {
    ++i;
    return '&';
  }
  i = semi + 1;
  return c;
}

// Pixel values beyond any stage are clamped, so layout arithmetic stays finite.
bool parseNumber(const std::string& s, float& out) {
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (s.empty() || end == s.c_str() || !(v == v)) return false;
  out = std::clamp(v, -100000.f, 100000.f);
  return true;
}

bool parseColor(const std::string& s, Rgba& out) {
  // Hex digits up to the first other character; of a long run, the last six count.
  if (s.size() < 2 || s[0] != '#') return false;
  uint32_t v = 0;
  size_t i = 1;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t first = i;
  for (; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i)
    v = (v << 4) | uint32_t(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (s[i] | 0x20) - 'a' + 10);
  if (i == first) return false;
  out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  return true;
}

Align parseAlign(const std::string& s, Align fallback) {
  std::string a = lower(s);
  if (a == "left") return Align::Left;
  if (a == "right") return Align::Right;
  if (a == "center") return Align::Center;
  if (a == "justify") return Align::Justify;
  return fallback;
}

class HtmlReader {
 public:
  HtmlReader(const TextFormat& base, bool multiline) : multiline_(multiline) { stack_.push_back({"", base}); }

  StyledText read(const std::string& html) {
    for (size_t i = 0; i < html.size();) {
      char c = html[i];
      if (c == '<') {
        tag(readTag(html, i));
      } else if (c == '&') {
        text(readEntity(html, i));
      } else {
        size_t start = i;
        while (i < html.size() && html[i] != '<' && html[i] != '&') ++i;
        for (char32_t ch : fromUtf8(html.substr(start, i - start))) text(ch == '\n' ? U'\r' : ch);
      }
    }
    return std::move(out_);
  }

 private:
  struct Open {
    std::string name;
    TextFormat format;
  };

  const TextFormat& format() const { return stack_.back().format; }

  void text(char32_t c) {
    if (pendingBreak_) {
      pendingBreak_ = false;
      out_.append(U"\r", breakFormat_);
    }
    out_.append(std::u32string(1, c), format());
  }

  // A paragraph ends: its '\r' is written only when more text follows.
  void endParagraph() {
    if (!multiline_) return;
    if (pendingBreak_) out_.append(U"\r", breakFormat_);
    pendingBreak_ = true;
    // A paragraph's end takes the format of its last character (an empty one's, the next
    // paragraph's).
    breakFromText_ = !out_.text.empty() && out_.text.back() != '\r';
    breakFormat_ = breakFromText_ ? out_.spans.back().format : format();
  }

  void tag(const Tag& t) {
    if (t.closing) return close(t.name);
    if (t.name == "br") return multiline_ ? text('\r') : void();
    if (stack_.size() >= kMaxHtmlNesting) return;
    TextFormat f = format();
    bool paragraph = t.name == "p" || t.name == "li";
    if (paragraph && !out_.text.empty() && out_.text.back() != '\r' && !pendingBreak_) endParagraph();
    apply(t, f);
    if (t.selfClosing) return;
    stack_.push_back({t.name, f});
    if (paragraph && pendingBreak_ && !breakFromText_) breakFormat_ = f;
  }

  void apply(const Tag& t, TextFormat& f) {
    auto attr = [&](const char* name) -> const std::string* {
      auto it = t.attrs.find(name);
      return it == t.attrs.end() ? nullptr : &it->second;
    };
    float v = 0;
    if (t.name == "b")
      f.bold = true;
    else if (t.name == "i")
      f.italic = true;
    else if (t.name == "u")
      f.underline = true;
    else if (t.name == "li")
      f.bullet = true;
    else if (t.name == "p") {
      if (auto a = attr("align")) f.align = parseAlign(*a, f.align);
    } else if (t.name == "a") {
      if (auto a = attr("href")) f.url = *a;
      if (auto a = attr("target")) f.target = *a;
    } else if (t.name == "font") {
      if (auto a = attr("face")) {
        f.font = *a;
        f.fontId = 0;
      }
      if (auto a = attr("size"); a && parseNumber(*a, v)) {
        bool relative = !a->empty() && ((*a)[0] == '+' || (*a)[0] == '-');
        f.size = relative ? f.size + v * 20 : v * 20;
        if (f.size < 0) f.size = 0;
      }
      if (auto a = attr("color")) parseColor(*a, f.color);
      if (auto a = attr("letterspacing"); a && parseNumber(*a, v)) f.letterSpacing = v * 20;
      if (auto a = attr("kerning")) f.kerning = *a == "1" || lower(*a) == "true";
    } else if (t.name == "textformat") {
      if (auto a = attr("leftmargin"); a && parseNumber(*a, v)) f.leftMargin = v * 20;
      if (auto a = attr("rightmargin"); a && parseNumber(*a, v)) f.rightMargin = v * 20;
      if (auto a = attr("indent"); a && parseNumber(*a, v)) f.indent = v * 20;
      if (auto a = attr("blockindent"); a && parseNumber(*a, v)) f.blockIndent = v * 20;
      if (auto a = attr("leading"); a && parseNumber(*a, v)) f.leading = v * 20;
    }
  }

  void close(const std::string& name) {
    for (size_t k = stack_.size(); k-- > 1;) {
      if (stack_[k].name != name) continue;
      if (name == "p" || name == "li") endParagraph();
      stack_.resize(k);
      return;
    }
  }

  bool multiline_;
  std::vector<Open> stack_;
  StyledText out_;
  bool pendingBreak_ = false, breakFromText_ = false;
  TextFormat breakFormat_;
};

}  // namespace

StyledText parseHtml(const std::string& html, const TextFormat& base, bool multiline) {
  return HtmlReader(base, multiline).read(html);
}

namespace {

std::string number(float twips) {
  float px = twips / 20;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(px));
  return buf;
}

std::string escape(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += toUtf8(std::u32string(1, c));
  }
  return out;
}

// The FONT attributes of `f`: all of them, or only those that differ from `outer`.
std::string fontAttributes(const TextFormat& f, const TextFormat* outer) {
  char color[8];
  std::snprintf(color, sizeof color, "%02X%02X%02X", f.color.r, f.color.g, f.color.b);
  std::string out;
  if (!outer || outer->font != f.font) out += " FACE=\"" + escape(fromUtf8(f.font)) + "\"";
  if (!outer || outer->size != f.size) out += " SIZE=\"" + number(f.size) + "\"";
  if (!outer || outer->color != f.color) out += std::string(" COLOR=\"#") + color + "\"";
  if (!outer || outer->letterSpacing != f.letterSpacing) out += " LETTERSPACING=\"" + number(f.letterSpacing) + "\"";
  if (!outer || outer->kerning != f.kerning) out += std::string(" KERNING=\"") + (f.kerning ? "1" : "0") + "\"";
  return out;
}

bool sameFont(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.size == b.size && a.color == b.color && a.letterSpacing == b.letterSpacing &&
         a.kerning == b.kerning;
}

// A span's link and styles around its text.
std::string spanHtml(const std::u32string& text, const TextFormat& f) {
  std::string open, close;
  if (!f.url.empty()) {
    open += "<A HREF=\"" + escape(fromUtf8(f.url)) + "\" TARGET=\"" + escape(fromUtf8(f.target)) + "\">";
    close = "</A>" + close;
  }
  if (f.bold) open += "<B>", close = "</B>" + close;
  if (f.italic) open += "<I>", close = "</I>" + close;
  if (f.underline) open += "<U>", close = "</U>" + close;
  return open + escape(text) + close;
}

// FONT elements nest as the spans change: a span whose font matches an enclosing FONT
// closes those inside it; any other opens a FONT with what differs from the innermost.
std::string paragraphHtml(const StyledText& t, size_t begin, size_t end, const TextFormat& fallback) {
  const TextFormat& pf = t.formatAt(begin, fallback);
  std::string body = "<FONT" + fontAttributes(pf, nullptr) + ">";
  std::vector<const TextFormat*> open{&pf};
  for (size_t i = begin; i < end;) {
    const TextFormat& f = t.formatAt(i, fallback);
    size_t stop = i;
    while (stop < end && &t.formatAt(stop, fallback) == &f) ++stop;
    size_t k = open.size();
    while (k > 0 && !sameFont(*open[k - 1], f)) --k;
    if (k > 0) {
      for (; open.size() > k; open.pop_back()) body += "</FONT>";
    } else {
      body += "<FONT" + fontAttributes(f, open.back()) + ">";
      open.push_back(&f);
    }
    body += spanHtml(t.text.substr(i, stop - i), f);
    i = stop;
  }
  for (; !open.empty(); open.pop_back()) body += "</FONT>";
  std::string html = pf.bullet ? "<LI>" + body + "</LI>"
                               : std::string("<P ALIGN=\"") + upper(alignName(pf.align)) + "\">" + body + "</P>";
  std::string tf;
  if (pf.leftMargin) tf += " LEFTMARGIN=\"" + number(pf.leftMargin) + "\"";
  if (pf.rightMargin) tf += " RIGHTMARGIN=\"" + number(pf.rightMargin) + "\"";
  if (pf.indent) tf += " INDENT=\"" + number(pf.indent) + "\"";
  if (pf.blockIndent) tf += " BLOCKINDENT=\"" + number(pf.blockIndent) + "\"";
  if (pf.leading) tf += " LEADING=\"" + number(pf.leading) + "\"";
  return tf.empty() ? html : "<TEXTFORMAT" + tf + ">" + html + "</TEXTFORMAT>";
}

}  // namespace

std::string toHtml(const StyledText& text, const TextFormat& fallback) {
  std::string out;
  const std::u32string& s = text.text;
  for (size_t p = 0;;) {
    size_t end = p;
    while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
    out += paragraphHtml(text, p, end, fallback);
    if (end >= s.size()) break;
    p = end + 1;
  }
  return out;
}

}  // namespace swf::text
