// The network classes a movie may look for: NetConnection, NetStream, LocalConnection,
// XMLSocket, flash.net.FileReference(List) and flash.external.ExternalInterface.
//
// The engine reaches no network and no browser: these classes have the player's shape and
// answer as a player cut off from both does (ExternalInterface.available is false, socket
// connections fail). ExternalInterface's own encoding helpers (_toXML, _escapeXML, ...) are
// pure functions of their arguments and behave as the player's.

#include <cctype>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/xml_node.h"

namespace swf::avm1 {
namespace {

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }
Value nullFn(Machine&, Object*, const Value&, Args&) { return Value::null(); }

Object* shapeClass(Machine& m, Object* on, const char* name, NativeFn ctor,
                   std::initializer_list<std::pair<const char*, NativeFn>> methods) {
  Object* proto = m.newObject();
  Object* c = m.newFunction(ctor);
  m.defineOwn(c, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(c), DontEnum | DontDelete);
  m.defineOwn(on, name, Value(c), DontEnum);
  for (auto [n, fn] : methods) method(m, proto, n, fn);
  return c;
}

// ---- NetConnection and NetStream ----------------------------------------------------------

// Only a connection to null (local files) succeeds without a server.
Value ncConnect(Machine& m, Object*, const Value& t, Args& a) {
  bool local = !a.empty() && a[0].isNull();
  if (t.isObject()) m.set(t.o, "isConnected", Value(local));
  return Value(local);
}

// A stream's figures while nothing plays: every one 0, the buffer time 0.1 seconds.
Value nsFigure(Machine&, Object*, const Value&, Args&) { return Value(0.0); }
Value nsBufferTime(Machine&, Object*, const Value&, Args&) { return Value(0.1); }

// The player gives NetStream's prototype (whatever object it is then) the stream's read-only
// figures only once a stream is made on a connected NetConnection; until then the prototype
// has none of them, and a stream made on anything else adds nothing.
Value nsConstruct(Machine& m, Object* self, const Value&, Args& a) {
  if (a.empty() || !a[0].isObject()) return Value();
  Value netConnection = m.getOf(m.global(), "NetConnection");
  Value ncProto = netConnection.isObject() ? m.getOf(netConnection.o, "prototype") : Value();
  if (!ncProto.isObject() || a[0].o->proto != ncProto.o) return Value();
  Value connected = m.getOf(a[0].o, "isConnected");
  if (connected.type != Type::Boolean || !connected.b) return Value();
  Value proto = m.getOf(self, "prototype");
  if (!proto.isObject()) return Value();
  for (const char* name :
       {"currentFps", "bufferLength", "bufferTime", "liveDelay", "time", "bytesLoaded", "bytesTotal"}) {
    if (m.findOwn(proto.o, name)) continue;
    m.defineOwn(proto.o, name, Value(), DontEnum | DontDelete);
    m.findOwn(proto.o, name)->getter = m.newFunction(std::string(name) == "bufferTime" ? nsBufferTime : nsFigure);
  }
  return Value();
}

// ---- LocalConnection ------------------------------------------------------------------------

// The name a LocalConnection listens on, kept where scripts don't see it.
constexpr const char* kConnectedName = "$connectedname";

// A connection may be made once, until it is closed: a second connect fails.
Value lcConnect(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject() || a.empty() || !a[0].isString() || a[0].s.empty()) return Value(false);
  if (m.findOwnKey(t.o, kConnectedName)) return Value(false);
  m.defineOwn(t.o, kConnectedName, Value(a[0].s), DontEnum | 0x4000);
  return Value(true);
}
Value lcClose(Machine& m, Object*, const Value& t, Args&) {
  if (t.isObject()) t.o->props.erase(kConnectedName);
  return Value();
}
// The method named may be none of LocalConnection's own (whatever their case).
Value lcSend(Machine&, Object*, const Value&, Args& a) {
  if (a.size() < 2 || !a[0].isString() || a[0].s.empty() || !a[1].isString() || a[1].s.empty()) return Value(false);
  std::string method = a[1].s;
  for (char& c : method) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* own : {"send", "connect", "close", "domain", "allowdomain", "allowinsecuredomain", "onstatus"})
    if (method == own) return Value(false);
  return Value(true);
}
Value lcDomain(Machine&, Object*, const Value&, Args&) { return Value("localhost"); }

// ---- XMLSocket ----------------------------------------------------------------------------

// The default onData: the text parsed as XML for onXML.
Value socketOnData(Machine& m, Object*, const Value& t, Args& a) {
  Value doc = m.construct(m.getOf(m.global(), "XML"), {arg(a, 0)});
  m.callMethod(t, "onXML", {doc});
  return Value();
}

// ---- ExternalInterface's encoders ----------------------------------------------------------

std::string unescapeXml(const std::string& s) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool matched = false;
    for (auto& [ent, c] : kEntities) {
      size_t n = std::char_traits<char>::length(ent);
      if (s.compare(i, n, ent) == 0) {
        out += c;
        i += n;
        matched = true;
        break;
      }
    }
    if (!matched) out += s[i++];
  }
  return out;
}

// The player's helpers answer null for no text at all.
Value textOrNull(Machine& m, Args& a, std::string (*f)(const std::string&)) {
  if (a.empty()) return Value::null();
  std::string s = m.toString(a[0]);
  if (s.empty()) return Value::null();
  return Value(f(s));
}

Value eiEscapeXml(Machine& m, Object*, const Value&, Args& a) { return textOrNull(m, a, xmlEscape); }
Value eiUnescapeXml(Machine& m, Object*, const Value&, Args& a) { return textOrNull(m, a, unescapeXml); }
Value eiJsQuote(Machine& m, Object*, const Value&, Args& a) {
  return textOrNull(m, a, [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out;
  });
}

std::string toXml(Machine& m, const Value& v, int depth);

// Anything with a length counts as an array: strings, String objects, arrays.
std::string arrayToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<array>";
  double n = depth < 64 ? m.toNumber(m.get(v, "length")) : 0;
  size_t count = n > 0 && n < double(kMaxArrayLength) ? size_t(n) : 0;
  for (size_t i = 0; i < count; ++i)
    out += "<property id=\"" + std::to_string(i) + "\">" + toXml(m, m.get(v, std::to_string(i)), depth + 1) +
           "</property>";
  return out + "</array>";
}

std::string objectToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<object>";
  if (v.isObject() && depth < 64) {
    std::vector<std::string> names = m.enumerate(v.o);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
      out += "<property id=\"" + *it + "\">" + toXml(m, m.getOf(v.o, *it), depth + 1) + "</property>";
  }
  return out + "</object>";
}

std::string toXml(Machine& m, const Value& v, int depth) {
  switch (v.type) {
    case Type::Undefined:
      return "<undefined/>";
    case Type::Null:
      return "<null/>";
    case Type::Boolean:
      return v.b ? "<true/>" : "<false/>";
    case Type::Number:
      return "<number>" + m.toString(v) + "</number>";
    case Type::String:
      return "<string>" + (v.s.empty() ? std::string("null") : xmlEscape(v.s)) + "</string>";
    case Type::Object:
      if (v.o->isFunction()) return "<null/>";
      if (!m.getOf(v.o, "length").isUndefined()) return arrayToXml(m, v, depth);
      return objectToXml(m, v, depth);
  }
  return "";
}

Value eiToXml(Machine& m, Object*, const Value&, Args& a) { return Value(toXml(m, arg(a, 0), 0)); }
Value eiArrayToXml(Machine& m, Object*, const Value&, Args& a) { return Value(arrayToXml(m, arg(a, 0), 0)); }
Value eiObjectToXml(Machine& m, Object*, const Value&, Args& a) { return Value(objectToXml(m, arg(a, 0), 0)); }
// The arguments of a call, after its first (the name of the function called).
Value eiArgumentsToXml(Machine& m, Object*, const Value&, Args& a) {
  std::string out = "<arguments>";
  Value list = arg(a, 0);
  double n = m.toNumber(m.get(list, "length"));
  size_t count = n > 0 && n < double(kMaxArrayLength) ? size_t(n) : 0;
  for (size_t i = 1; i < count; ++i) out += toXml(m, m.get(list, std::to_string(i)), 1);
  return Value(out + "</arguments>");
}

}  // namespace

void installNet(Machine& m) {
  Object* g = m.global();
  shapeClass(m, g, "NetConnection", nothing,
             {{"connect", ncConnect}, {"close", nothing}, {"call", nothing}, {"addHeader", nothing}});
  shapeClass(m, g, "NetStream", nsConstruct,
             {{"play", nothing},
              {"pause", nothing},
              {"seek", nothing},
              {"close", nothing},
              {"setBufferTime", nothing},
              {"attachAudio", nothing},
              {"attachVideo", nothing},
              {"publish", nothing},
              {"receiveAudio", nothing},
              {"receiveVideo", nothing},
              {"send", nothing}});
  shapeClass(m, g, "LocalConnection", nothing,
             {{"connect", lcConnect}, {"send", lcSend}, {"close", lcClose}, {"domain", lcDomain}});
  shapeClass(m, g, "XMLSocket", nothing,
             {{"connect", falseFn}, {"send", nothing}, {"close", nothing}, {"onData", socketOnData}});

  // Movies of SWF 5 don't see the communication classes.
  for (const char* n : {"NetConnection", "NetStream", "LocalConnection"})
    if (Property* p = m.findOwn(g, n)) p->flags |= 0x80;
  Value flash = m.getOf(g, "flash");
  if (!flash.isObject()) return;
  Object* net = m.newObject();
  m.defineOwn(flash.o, "net", Value(net), DontEnum);
  for (const char* name : {"FileReference", "FileReferenceList"}) {
    Object* c = shapeClass(m, net, name, nothing,
                           {{"browse", falseFn}, {"upload", falseFn}, {"download", falseFn}, {"cancel", nothing}});
    Value proto = m.getOf(c, "prototype");
    if (proto.isObject()) m.callMethod(m.getOf(g, "AsBroadcaster"), "initialize", {proto});
  }
  Object* external = m.newObject();
  m.defineOwn(flash.o, "external", Value(external), DontEnum);
  Object* ei = shapeClass(m, external, "ExternalInterface", nothing, {});
  m.defineOwn(ei, "available", Value(false), DontEnum | DontDelete);
  method(m, ei, "addCallback", falseFn);
  method(m, ei, "call", nullFn);
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"_escapeXML", eiEscapeXml},
                       {"_unescapeXML", eiUnescapeXml},
                       {"_jsQuoteString", eiJsQuote},
                       {"_toXML", eiToXml},
                       {"_arrayToXML", eiArrayToXml},
                       {"_objectToXML", eiObjectToXml},
                       {"_argumentsToXML", eiArgumentsToXml}})
    method(m, ei, n, fn);
  // The bridge to a page's scripts: with no page they do nothing.
  for (const char* n : {"_argumentsToAS", "_arrayToAS", "_arrayToJS", "_callIn", "_callOut", "_evalJS", "_initJS",
                        "_objectID", "_objectToAS", "_objectToJS", "_toAS", "_toJS"})
    method(m, ei, n, nothing);
}

}  // namespace swf::avm1
