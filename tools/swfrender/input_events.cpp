#include "tools/swfrender/input_events.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

namespace swfrender {
namespace {

// Just enough JSON: objects, arrays, strings, numbers, literals.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  double number = 0;
  std::string string;
  std::vector<Json> items;
  std::map<std::string, Json> fields;
  const Json* get(const std::string& k) const {
    auto it = fields.find(k);
    return it == fields.end() ? nullptr : &it->second;
  }
};

struct Parser {
  const std::string& s;
  size_t i = 0;
  int depth = 0;

  void space() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  bool parse(Json& out) {
    if (++depth > 64) return false;
    space();
    if (i >= s.size()) return false;
    char c = s[i];
    bool ok = false;
    if (c == '{')
      ok = object(out);
    else if (c == '[')
      ok = array(out);
    else if (c == '"') {
      out.type = Json::Type::String;
      ok = string(out.string);
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      char* end = nullptr;
      out.type = Json::Type::Number;
      out.number = std::strtod(s.c_str() + i, &end);
      i = size_t(end - s.c_str());
      ok = true;
    } else {
      for (const char* lit : {"true", "false", "null"})
        if (s.compare(i, std::string(lit).size(), lit) == 0) {
          i += std::string(lit).size();
          out.type = lit[0] == 'n' ? Json::Type::Null : Json::Type::Bool;
          out.number = lit[0] == 't';
          ok = true;
        }
    }
    --depth;
    return ok;
  }
  bool string(std::string& out) {
    ++i;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\' && i + 1 < s.size()) {
        ++i;
        char e = s[i];
        if (e == 'u' && i + 4 < s.size()) {
          unsigned cp = unsigned(std::strtoul(s.substr(i + 1, 4).c_str(), nullptr, 16));
          i += 4;
          if (cp < 0x80)
            out += char(cp);
          else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
          } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
          }
        } else {
          out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        }
      } else {
        out += s[i];
      }
      ++i;
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
  bool array(Json& out) {
    out.type = Json::Type::Array;
    ++i;
    space();
    if (i < s.size() && s[i] == ']') return ++i, true;
    for (;;) {
      Json item;
      if (!parse(item)) return false;
      out.items.push_back(std::move(item));
      space();
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == ']') return ++i, true;
      return false;
    }
  }
  bool object(Json& out) {
    out.type = Json::Type::Object;
    ++i;
    space();
    if (i < s.size() && s[i] == '}') return ++i, true;
    for (;;) {
      space();
      std::string key;
      if (i >= s.size() || s[i] != '"' || !string(key)) return false;
      space();
      if (i >= s.size() || s[i] != ':') return false;
      ++i;
      Json value;
      if (!parse(value)) return false;
      out.fields[key] = std::move(value);
      space();
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      if (i < s.size() && s[i] == '}') return ++i, true;
      return false;
    }
  }
};

// The player's key code and character for a key as input.json names it.
void keyOf(const Json& key, InputEvent& e) {
  if (key.type == Json::Type::Object) {
    if (const Json* c = key.get("Char"); c && !c->string.empty()) {
      unsigned char ch = static_cast<unsigned char>(c->string[0]);
      e.charCode = ch;
      e.keyCode = std::isalpha(ch) ? std::toupper(ch) : ch;
      static const std::map<char, int> punctuation = {{';', 186},
                                                      {'=', 187},
                                                      {',', 188},
                                                      {'-', 189},
                                                      {'.', 190},
                                                      {'/', 191},
                                                      {'`', 192},
                                                      {'[', 219},
                                                      {'\\', 220},
                                                      {']', 221},
                                                      {'\'', 222},
                                                      // The same keys with Shift held, and the digits' row.
                                                      {':', 186},
                                                      {'+', 187},
                                                      {'<', 188},
                                                      {'_', 189},
                                                      {'>', 190},
                                                      {'?', 191},
                                                      {'~', 192},
                                                      {'{', 219},
                                                      {'|', 220},
                                                      {'}', 221},
                                                      {'"', 222},
                                                      {')', 48},
                                                      {'!', 49},
                                                      {'@', 50},
                                                      {'#', 51},
                                                      {'$', 52},
                                                      {'%', 53},
                                                      {'^', 54},
                                                      {'&', 55},
                                                      {'*', 56},
                                                      {'(', 57}};
      auto p = punctuation.find(char(ch));
      if (p != punctuation.end()) e.keyCode = p->second;
    } else if (const Json* n = key.get("Numpad"); n && !n->string.empty()) {
      e.keyCode = 96 + (n->string[0] - '0');
      e.charCode = static_cast<unsigned char>(n->string[0]);
    }
    return;
  }
  static const std::map<std::string, std::pair<int, uint32_t>> named = {
      {"ArrowLeft", {37, 0}}, {"ArrowUp", {38, 0}},     {"ArrowRight", {39, 0}},   {"ArrowDown", {40, 0}},
      {"Enter", {13, 13}},    {"Space", {32, 32}},      {"LeftShift", {16, 0}},    {"RightShift", {16, 0}},
      {"Shift", {16, 0}},     {"LeftControl", {17, 0}}, {"RightControl", {17, 0}}, {"Control", {17, 0}},
      {"LeftAlt", {18, 0}},   {"RightAlt", {18, 0}},    {"Alt", {18, 0}},          {"Tab", {9, 9}},
      {"Backspace", {8, 8}},  {"Delete", {46, 127}},    {"Escape", {27, 27}},      {"CapsLock", {20, 0}},
      {"Home", {36, 0}},      {"End", {35, 0}},         {"PageUp", {33, 0}},       {"PageDown", {34, 0}},
      {"Insert", {45, 0}},
  };
  auto it = named.find(key.string);
  if (it != named.end()) {
    e.keyCode = it->second.first;
    e.charCode = it->second.second;
  } else if (key.string.size() >= 2 && key.string[0] == 'F') {
    e.keyCode = 111 + std::atoi(key.string.c_str() + 1);
  }
}

// The first character of UTF-8 text; 0 for none or a broken sequence.
uint32_t firstCodepoint(const std::string& s) {
  if (s.empty()) return 0;
  auto byte = [&](size_t i) { return i < s.size() ? uint32_t(static_cast<unsigned char>(s[i])) : 0u; };
  uint32_t b0 = byte(0);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0;
  uint32_t cp = b0 & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((byte(size_t(i)) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(size_t(i)) & 0x3F);
  }
  return cp;
}

// An editing command as the focused text field takes it: key code and character.
bool textControlOf(const std::string& code, InputEvent& e) {
  static const std::map<std::string, std::pair<int, uint32_t>> commands = {
      {"Backspace", {8, 0}},  {"Delete", {46, 0}},       {"Enter", {13, 13}},        {"MoveLeft", {37, 0}},
      {"MoveRight", {39, 0}}, {"MoveLeftLine", {36, 0}}, {"MoveRightLine", {35, 0}}, {"SelectAll", {0, 1}},
      {"Copy", {0, 3}},       {"Paste", {0, 22}},        {"Cut", {0, 24}},
  };
  auto it = commands.find(code);
  if (it == commands.end()) return false;
  e.keyCode = it->second.first;
  e.charCode = it->second.second;
  return true;
}

}  // namespace

bool parseInputEvents(const std::string& json, std::vector<InputEvent>& out, std::string* error) {
  Json root;
  Parser p{json};
  if (!p.parse(root) || root.type != Json::Type::Array) {
    if (error) *error = "not a JSON list of events";
    return false;
  }
  for (const Json& item : root.items) {
    const Json* type = item.get("type");
    if (!type) continue;
    InputEvent e;
    const std::string& t = type->string;
    if (t == "Wait")
      e.kind = InputEvent::Kind::Wait;
    else if (t == "MouseMove")
      e.kind = InputEvent::Kind::MouseMove;
    else if (t == "MouseDown")
      e.kind = InputEvent::Kind::MouseDown;
    else if (t == "MouseUp")
      e.kind = InputEvent::Kind::MouseUp;
    else if (t == "KeyDown")
      e.kind = InputEvent::Kind::KeyDown;
    else if (t == "KeyUp")
      e.kind = InputEvent::Kind::KeyUp;
    else if (t == "MouseWheel")
      e.kind = InputEvent::Kind::MouseWheel;
    else if (t == "FocusLost")
      e.kind = InputEvent::Kind::FocusLost;
    else if (t == "FocusGained")
      e.kind = InputEvent::Kind::FocusGained;
    else if (t == "TextInput")
      e.kind = InputEvent::Kind::TextInput;
    else if (t == "TextControl")
      e.kind = InputEvent::Kind::TextInput;
    else if (t == "SetClipboardText")
      e.kind = InputEvent::Kind::SetClipboard;
    else
      continue;
    if (const Json* cp = item.get("codepoint")) e.charCode = firstCodepoint(cp->string);
    if (const Json* code = item.get("code"); code && !textControlOf(code->string, e)) continue;
    if (const Json* text = item.get("text")) e.text = text->string;
    if (const Json* pos = item.get("pos"); pos && pos->items.size() == 2) {
      e.x = float(pos->items[0].number);
      e.y = float(pos->items[1].number);
    }
    if (const Json* key = item.get("key")) keyOf(*key, e);
    if (const Json* btn = item.get("btn")) e.leftButton = btn->string.empty() || btn->string == "Left";
    if (const Json* delta = item.get("delta")) {
      // {"lines": n} or {"pixels": n}; a line is taken as 40 pixels, as on Windows.
      if (const Json* lines = delta->get("lines"))
        e.wheelLines = int(lines->number);
      else if (const Json* pixels = delta->get("pixels"))
        e.wheelLines = int(pixels->number / 40);
    }
    out.push_back(e);
  }
  return true;
}

}  // namespace swfrender
