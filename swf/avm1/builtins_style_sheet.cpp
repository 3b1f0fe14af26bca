// TextField.StyleSheet (from SWF 7): named styles a movie sets one by one or from CSS text.
//
// As the player does, a style sheet keeps its styles in two members a script can see:
// `_css` holds each style as given, `_styles` the same styles turned into TextFormats (by
// transform). Both appear with the first setStyle; clear replaces them with empty ones.
// Style names are case-sensitive. getStyle answers a copy, so changing it changes nothing.
// parseCSS reads the plain form `sel1, sel2 { name: value; ... }`, hyphenated names in
// camel case as the player gives them (font-size is fontSize); load reaches no network.
#include <cctype>

#include "swf/avm1/builtins.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {
namespace {

Value styleSheetCtor(Machine&, Object*, const Value&, Args&) { return Value(); }

// The object's `name` member, made empty when missing.
Object* ownTable(Machine& m, Object* sheet, const char* name) {
  Value v = m.getOf(sheet, name);
  if (v.isObject()) return v.o;
  Object* table = m.newObject(m.objectProto);
  m.set(sheet, name, Value(table));
  return table;
}

Object* copyOf(Machine& m, Object* from) {
  Object* copy = m.newObject(m.objectProto);
  for (const std::string& name : m.enumerate(from)) m.set(copy, name, m.getOf(from, name));
  return copy;
}

// A style turned into a TextFormat; null for anything that is no object.
Value transform(Machine& m, Object*, const Value&, Args& a) {
  Value style = arg(a, 0);
  if (!style.isObject()) return Value::null();
  Value format = m.construct(m.getOf(m.global(), "TextFormat"), {});
  if (!format.isObject()) return Value::null();
  auto text = [&](const char* name) {
    Value v = m.getOf(style.o, name);
    return v.isUndefined() ? std::string() : m.toString(v);
  };
  if (std::string c = text("color"); c.size() == 7 && c[0] == '#')
    m.set(format.o, "color", Value(double(std::strtol(c.c_str() + 1, nullptr, 16))));
  if (std::string f = text("fontFamily"); !f.empty()) m.set(format.o, "font", Value(f));
  if (std::string s = text("fontSize"); !s.empty()) m.set(format.o, "size", Value(double(std::atoi(s.c_str()))));
  if (std::string w = text("fontWeight"); !w.empty()) m.set(format.o, "bold", Value(w == "bold"));
  if (std::string s = text("fontStyle"); !s.empty()) m.set(format.o, "italic", Value(s == "italic"));
  if (std::string d = text("textDecoration"); !d.empty()) m.set(format.o, "underline", Value(d == "underline"));
  if (std::string al = text("textAlign"); !al.empty()) m.set(format.o, "align", Value(al));
  return format;
}

void putStyle(Machine& m, Object* sheet, const std::string& name, const Value& style) {
  Object* css = ownTable(m, sheet, "_css");
  Object* styles = ownTable(m, sheet, "_styles");
  if (!style.isObject()) {
    m.deleteProperty(css, name);
    m.deleteProperty(styles, name);
    return;
  }
  m.set(css, name, Value(copyOf(m, style.o)));
  Args one{style};
  m.set(styles, name, m.callMethod(Value(sheet), "transform", one));
}

Value setStyle(Machine& m, Object*, const Value& t, Args& a) {
  if (t.isObject()) putStyle(m, t.o, m.toString(arg(a, 0)), arg(a, 1));
  return Value();
}

Value getStyle(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value::null();
  Value css = m.getOf(t.o, "_css");
  if (!css.isObject() || !m.hasOwn(css.o, m.toString(arg(a, 0)))) return Value::null();
  Value style = m.getOf(css.o, m.toString(arg(a, 0)));
  return style.isObject() ? Value(copyOf(m, style.o)) : Value::null();
}

Value getStyleNames(Machine& m, Object*, const Value& t, Args&) {
  std::vector<Value> names;
  Value css = t.isObject() ? m.getOf(t.o, "_css") : Value();
  if (css.isObject())
    for (const std::string& name : m.enumerate(css.o)) names.push_back(Value(name));
  return Value(m.newArray(std::move(names)));
}

Value clear(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  m.set(t.o, "_css", Value(m.newObject(m.objectProto)));
  m.set(t.o, "_styles", Value(m.newObject(m.objectProto)));
  return Value();
}

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// "font-size" -> "fontSize".
std::string camelCase(const std::string& name) {
  std::string out;
  bool upper = false;
  for (char c : name) {
    if (c == '-') {
      upper = true;
      continue;
    }
    out += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

// False, keeping what was read before, when a block is not closed.
Value parseCss(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value(false);
  std::string css = m.toString(arg(a, 0));
  size_t at = 0;
  while (true) {
    size_t open = css.find('{', at);
    if (open == std::string::npos) return Value(trimmed(css.substr(at)).empty());
    size_t close = css.find('}', open);
    if (close == std::string::npos) return Value(false);
    Object* style = m.newObject(m.objectProto);
    std::string body = css.substr(open + 1, close - open - 1);
    for (size_t from = 0; from < body.size();) {
      size_t end = body.find(';', from);
      if (end == std::string::npos) end = body.size();
      std::string decl = body.substr(from, end - from);
      size_t colon = decl.find(':');
      if (colon != std::string::npos)
        m.set(style, camelCase(trimmed(decl.substr(0, colon))), Value(trimmed(decl.substr(colon + 1))));
      from = end + 1;
    }
    std::string selectors = css.substr(at, open - at);
    for (size_t from = 0; from <= selectors.size();) {
      size_t end = selectors.find(',', from);
      if (end == std::string::npos) end = selectors.size();
      std::string name = trimmed(selectors.substr(from, end - from));
      if (!name.empty()) putStyle(m, t.o, name, Value(style));
      from = end + 1;
    }
    at = close + 1;
  }
}

Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }

}  // namespace

void installStyleSheet(Machine& m, Object* textField) {
  Object* proto = m.newObject(m.objectProto);
  Object* ctor = m.newFunction(styleSheetCtor);
  m.defineOwn(ctor, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(ctor), DontEnum | DontDelete);
  for (auto [name, fn] : {std::pair<const char*, NativeFn>{"transform", transform},
                          {"setStyle", setStyle},
                          {"parseCSS", parseCss},
                          {"load", falseFn},
                          {"getStyleNames", getStyleNames},
                          {"getStyle", getStyle},
                          {"clear", clear}})
    m.defineOwn(proto, name, Value(m.newFunction(fn)), DontEnum | DontDelete | ReadOnly);
  m.defineOwn(textField, "StyleSheet", Value(ctor), DontEnum);
  if (Property* p = m.findOwn(textField, "StyleSheet")) p->flags |= 0x400;  // from SWF 7
}

}  // namespace swf::avm1
