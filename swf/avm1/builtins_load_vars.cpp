// LoadVars: name/value pairs a movie loads (through the host's loader) or encodes.
//
// Encoding follows the form the player sends: each enumerable property as
// escape(name)=escape(value), newest first, joined by '&'. A conversion that throws stops
// the encoding and the throw reaches the script.
#include <cctype>
#include <cstdlib>

#include "swf/avm1/builtins.h"

namespace swf::avm1 {
namespace {

// Every byte except an ASCII letter or digit becomes '%' plus two uppercase hex digits, the high
// nibble first, so "a b" encodes as "a%20b"; reading bytes as unsigned char keeps high bytes
// non-negative for the nibble split.
std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out += char(c);
      continue;
    }
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// The load's state stays out of the pairs toString encodes.
void setHidden(Machine& m, Object* o, const char* name, const Value& v) {
  // An existing property keeps its flags and only takes the new value; a new one is DontEnum so
  // enumeration skips it.
  if (Property* p = m.findOwn(o, name))
    p->value = v;
  else
    m.defineOwn(o, name, v, DontEnum);
}

// Walking the enumerated names backwards puts the newest first: setting a=1 then b=2 encodes
// "b=2&a=1". A getter or conversion that throws returns undefined with the throw still pending.
Value toStringFn(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value("");
  std::vector<std::string> names = m.enumerate(t.o);
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    Value v = m.getOf(t.o, *it);
    if (m.hasPendingThrow) return Value();
    std::string text = m.toString(v);
    if (m.hasPendingThrow) return Value();
    if (!out.empty()) out += '&';
    out += urlEncode(*it) + "=" + urlEncode(text);
  }
  return Value(out);
}

// Undefined when `this` is no object, false with no argument, otherwise the pairs land on `this`
// and undefined comes back.
Value decode(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  if (a.empty()) return Value(false);  // nothing to decode
  setUrlVariables(m, t.o, m.toString(a[0]));
  return Value();
}

// An undefined argument means the load failed, so onLoad(false) runs and `loaded` is left alone.
// Otherwise `decode` is looked up on the object, so a script's replacement runs, and `loaded` is
// true before onLoad(true) hears it.
Value onData(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  if (arg(a, 0).isUndefined()) {
    m.callMethod(t, "onLoad", {Value(false)});
    return Value();
  }
  m.callMethod(t, "decode", {a[0]});
  setHidden(m, t.o, "loaded", Value(true));
  m.callMethod(t, "onLoad", {Value(true)});
  return Value();
}

// The load state resets before the host is asked: nothing loaded, zero bytes, and a total that
// stays undefined until it is known.
void startLoad(Machine& m, Object* target, const std::string& url) {
  setHidden(m, target, "loaded", Value(false));
  setHidden(m, target, "_bytesLoaded", Value(0.0));
  setHidden(m, target, "_bytesTotal", Value());
  scheduleLoad(m, target, url);
}

Value load(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.empty()) return Value(false);
  startLoad(m, t.o, m.toString(a[0]));
  return Value(true);
}

// The response goes into the second argument, not `this`; fewer than two arguments or a non-object
// target gives false.
Value sendAndLoad(Machine& m, Object*, const Value&, Args& a) {
  if (a.size() < 2 || !a[1].isObject()) return Value(false);
  startLoad(m, a[1].o, m.toString(a[0]));
  return Value(true);
}

// The result is true when at least one argument is given.
Value send(Machine&, Object*, const Value&, Args& a) { return Value(!a.empty()); }
Value bytesLoaded(Machine& m, Object*, const Value& t, Args&) {
  return t.isObject() ? m.getOf(t.o, "_bytesLoaded") : Value();
}
Value bytesTotal(Machine& m, Object*, const Value& t, Args&) {
  return t.isObject() ? m.getOf(t.o, "_bytesTotal") : Value();
}
Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }

}  // namespace

// '+' becomes a space and '%' with two hex digits becomes that byte; a malformed or cut-off escape
// such as "%G1" or a trailing "%4" stays literal.
std::string urlDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Only the first '=' of a segment splits it, so "b=x=y" sets b to "x=y"; segments with no '=' or
// an empty name are skipped, so "a=1&&=2&c" sets only a.
void setUrlVariables(Machine& m, Object* target, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('&', i);
    if (end == std::string::npos) end = text.size();
    size_t eq = text.find('=', i);
    if (eq != std::string::npos && eq > i && eq < end)
      m.set(target, urlDecode(text.substr(i, eq - i)), Value(urlDecode(text.substr(eq + 1, end - eq - 1))));
    // Past the '&'; after the last segment this exceeds the size and ends the loop.
    i = end + 1;
  }
}

void installLoadVars(Machine& m) {
  Object* proto = m.newObject();
  defineClass(m, "LoadVars", nothing, nullptr, proto);
  // The default onData parses the data, while onLoad and addRequestHeader do nothing until a
  // script replaces them.
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"load", load},
                       {"send", send},
                       {"sendAndLoad", sendAndLoad},
                       {"decode", decode},
                       {"toString", toStringFn},
                       {"getBytesLoaded", bytesLoaded},
                       {"getBytesTotal", bytesTotal},
                       {"addRequestHeader", nothing},
                       {"onData", onData},
                       {"onLoad", nothing}})
    method(m, proto, n, fn);
  // DontEnum keeps contentType out of enumeration.
  m.defineOwn(proto, "contentType", Value("application/x-www-form-urlencoded"), DontEnum);
}

}  // namespace swf::avm1
