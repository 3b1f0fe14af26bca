#include "tools/swfscore/toml_lite.h"

#include <cctype>
#include <sstream>

namespace toml_lite {
namespace {

struct Cursor {
  const std::string& s;
  size_t i = 0;
  void skipSpace() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool done() {
    skipSpace();
    return i >= s.size() || s[i] == '#';
  }
  bool eat(char c) {
    skipSpace();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
};

bool readQuoted(Cursor& c, std::string& out) {
  char quote = c.s[c.i++];
  while (c.i < c.s.size() && c.s[c.i] != quote) {
    if (quote == '"' && c.s[c.i] == '\\' && c.i + 1 < c.s.size()) ++c.i;
    out += c.s[c.i++];
  }
  return c.i++ < c.s.size();
}

// A dotted key: bare or quoted segments separated by dots.
bool readKey(Cursor& c, Path& out) {
  do {
    c.skipSpace();
    if (c.i >= c.s.size()) return false;
    std::string seg;
    if (c.s[c.i] == '"' || c.s[c.i] == '\'') {
      if (!readQuoted(c, seg)) return false;
    } else {
      while (c.i < c.s.size() && (std::isalnum(static_cast<unsigned char>(c.s[c.i])) || c.s[c.i] == '_' || c.s[c.i] == '-'))
        seg += c.s[c.i++];
      if (seg.empty()) return false;
    }
    out.push_back(seg);
  } while (c.eat('.'));
  return true;
}

bool readValue(Cursor& c, const Path& at, Document& doc);

bool readInlineTable(Cursor& c, const Path& at, Document& doc) {
  do {
    if (c.eat('}')) return true;  // empty, or after a trailing comma
    Path key = at;
    if (!readKey(c, key) || !c.eat('=') || !readValue(c, key, doc)) return false;
  } while (c.eat(','));
  return c.eat('}');
}

// How far a line opens brackets ({ and [) outside strings and comments; a value that
// spans lines continues until this returns to zero.
int bracketBalance(const std::string& line) {
  int balance = 0;
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    if (quote) {
      if (ch == '\\' && quote == '"') ++i;
      else if (ch == quote) quote = 0;
      continue;
    }
    if (ch == '#') break;
    if (ch == '"' || ch == '\'') quote = ch;
    if (ch == '{' || ch == '[') ++balance;
    if (ch == '}' || ch == ']') --balance;
  }
  return balance;
}

bool readValue(Cursor& c, const Path& at, Document& doc) {
  c.skipSpace();
  if (c.i >= c.s.size()) return false;
  char first = c.s[c.i];
  if (first == '"' || first == '\'') {
    std::string v;
    if (!readQuoted(c, v)) return false;
    doc[at] = v;
    return true;
  }
  if (first == '{') {
    ++c.i;
    return readInlineTable(c, at, doc);
  }
  size_t start = c.i;
  int nesting = 0;
  while (c.i < c.s.size()) {
    char ch = c.s[c.i];
    if (ch == '[') ++nesting;
    if (ch == ']') --nesting;
    if (nesting <= 0 && (ch == ',' || ch == '}' || ch == '#')) break;
    ++c.i;
  }
  std::string v = c.s.substr(start, c.i - start);
  while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.pop_back();
  if (v.empty()) return false;
  doc[at] = v;
  return true;
}

}  // namespace

bool parse(const std::string& text, Document& out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  Path table;
  std::map<Path, int> arrayCounts;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    int open = bracketBalance(line);
    for (std::string more; open > 0 && std::getline(in, more); ++number) {
      open += bracketBalance(more);
      line += ' ' + more;
    }
    Cursor c{line};
    if (c.done()) continue;
    bool ok = true;
    if (c.eat('[')) {
      bool array = c.eat('[');
      Path name;
      ok = readKey(c, name) && c.eat(']') && (!array || c.eat(']')) && c.done();
      if (array && ok) name.push_back("#" + std::to_string(arrayCounts[name]++));
      table = name;
    } else {
      Path key = table;
      ok = readKey(c, key) && c.eat('=') && readValue(c, key, out);
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace toml_lite
