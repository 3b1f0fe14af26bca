// SharedObject: local shared objects kept through the host's storage port.
//
// Each object's `data` is stored in a small format of our own:
//   "RPSO1\n" value
//   value := 'u' | 'n' | 'T' | 'F' | 'd' f64 | 's' str | 't' f64 (a Date) | 'x' str (an XML
//            document's text) | 'r' u32 (the n-th object written, again) |
//            'o' u32 count (str name, value)* | 'a' u32 length u32 count (str name, value)*
//   str := u32 byteLength bytes; numbers little-endian.
// Objects met twice are written once and referenced after, so shared and cyclic data
// round-trips. Decoding checks every length against what is left, caps depth and counts,
// and gives up on anything malformed, leaving `data` empty: a bad or hostile file loses
// nothing but itself. Objects are written when the movie flushes or clears them.
#include <cmath>
#include <cstring>
#include <map>

#include "swf/avm1/builtins.h"
#include "swf/avm1/xml_node.h"

namespace swf::avm1 {
namespace {

constexpr const char* kMagic = "RPSO1\n";
constexpr int kMaxDepth = 64;
constexpr size_t kMaxEntries = 1u << 20;

// ---- encoding --------------------------------------------------------------------------

struct Writer {
  Machine& m;
  std::vector<uint8_t> out;
  std::map<Object*, uint32_t> seen;

  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void f64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
  }
  void str(const std::string& s) {
    u32(uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }

  void members(Object* o, int depth) {
    std::vector<std::string> names;
    for (auto& n : m.enumerate(o)) {
      Value v = m.getOf(o, n);
      if (v.isObject() && v.o->isFunction()) continue;  // functions are not stored
      names.push_back(n);
    }
    u32(uint32_t(names.size()));
    for (auto& n : names) {
      str(n);
      value(m.getOf(o, n), depth + 1);
    }
  }

  void value(const Value& v, int depth) {
    switch (v.type) {
      case Type::Undefined:
        out.push_back('u');
        return;
      case Type::Null:
        out.push_back('n');
        return;
      case Type::Boolean:
        out.push_back(v.b ? 'T' : 'F');
        return;
      case Type::Number:
        out.push_back('d');
        f64(v.n);
        return;
      case Type::String:
        out.push_back('s');
        str(v.s);
        return;
      case Type::Object:
        break;
    }
    Object* o = v.o;
    auto it = seen.find(o);
    if (it != seen.end() || depth > kMaxDepth) {
      out.push_back(it != seen.end() ? 'r' : 'n');
      if (it != seen.end()) u32(it->second);
      return;
    }
    seen.emplace(o, uint32_t(seen.size()));
    if (o->kind == Kind::Date) {
      out.push_back('t');
      f64(m.toNumber(o->primitive));
    } else if (o->kind == Kind::Xml) {
      out.push_back('x');
      str(m.toString(v));
    } else if (o->kind == Kind::Array) {
      out.push_back('a');
      u32(uint32_t(o->elems.size()));
      members(o, depth);
    } else {
      out.push_back('o');
      members(o, depth);
    }
  }
};

// ---- decoding --------------------------------------------------------------------------

struct Reader {
  Machine& m;
  const std::vector<uint8_t>& in;
  size_t pos = 0;
  bool bad = false;
  std::vector<Object*> made;

  bool need(size_t n) {
    if (bad || in.size() - pos < n) bad = true;
    return !bad;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(in[pos + size_t(i)]) << (8 * i);
    pos += 4;
    return v;
  }
  double f64() {
    if (!need(8)) return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(in[pos + size_t(i)]) << (8 * i);
    pos += 8;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  std::string str() {
    uint32_t n = u32();
    if (!need(n)) return "";
    std::string s(in.begin() + long(pos), in.begin() + long(pos + n));
    pos += n;
    return s;
  }

  void members(Object* o, int depth) {
    uint32_t count = u32();
    if (count > kMaxEntries || count > in.size() - pos) bad = true;
    for (uint32_t i = 0; i < count && !bad; ++i) {
      std::string name = str();
      Value v = value(depth + 1);
      if (!bad) m.set(o, name, v);
    }
  }

  Value value(int depth) {
    if (depth > kMaxDepth + 1 || !need(1)) {
      bad = true;
      return Value();
    }
    switch (in[pos++]) {
      case 'u':
        return Value();
      case 'n':
        return Value::null();
      case 'T':
        return Value(true);
      case 'F':
        return Value(false);
      case 'd':
        return Value(f64());
      case 's':
        return Value(str());
      case 'r': {
        uint32_t i = u32();
        if (i >= made.size()) bad = true;
        return bad ? Value() : Value(made[i]);
      }
      case 't': {
        Value d = m.construct(m.getOf(m.global(), "Date"), {Value(f64())});
        made.push_back(d.isObject() ? d.o : m.newObject());
        return d;
      }
      case 'x': {
        std::string text = str();
        Value x = m.construct(m.getOf(m.global(), "XML"), {Value(text)});
        made.push_back(x.isObject() ? x.o : m.newObject());
        return x;
      }
      case 'a': {
        uint32_t length = u32();
        Object* a = m.newArray();
        made.push_back(a);
        if (length > kMaxArrayLength) bad = true;
        if (!bad) m.set(a, "length", Value(double(length)));
        members(a, depth);
        return Value(a);
      }
      case 'o': {
        Object* o = m.newObject();
        made.push_back(o);
        members(o, depth);
        return Value(o);
      }
      default:
        bad = true;
        return Value();
    }
  }
};

std::vector<uint8_t> encode(Machine& m, Object* data) {
  Writer w{m, {}, {}};
  w.out.assign(kMagic, kMagic + std::strlen(kMagic));
  w.value(Value(data), 0);
  return w.out;
}

// The stored data object, or null when there is none or it is malformed.
Object* decode(Machine& m, const std::vector<uint8_t>& bytes) {
  size_t magic = std::strlen(kMagic);
  if (bytes.size() < magic || std::memcmp(bytes.data(), kMagic, magic) != 0) return nullptr;
  Reader r{m, bytes, magic, false, {}};
  Value v = r.value(0);
  if (r.bad || !v.isObject() || r.pos != bytes.size()) return nullptr;
  return v.o;
}

// ---- the class ---------------------------------------------------------------------------

// Shared objects by storage name, for the machine's life: getLocal gives the same object.
Object* registry(Machine& m) {
  Value reg = m.getOf(m.global(), "__sharedObjects");
  if (reg.isObject()) return reg.o;
  Object* o = m.newObject();
  m.defineOwn(m.global(), "__sharedObjects", Value(o), DontEnum | DontDelete);
  return o;
}

// Names the player refuses; what is left is the host's to make safe as a file name.
bool validName(const std::string& s) {
  if (s.empty() || s.size() > 1024) return false;
  for (char c : s)
    if (std::strchr("~%&\\;:\"',<>?# ", c)) return false;
  return true;
}

std::string storageName(Machine& m, Object* so) { return m.toString(m.getOf(so, "__storageName")); }

bool write(Machine& m, Object* so) {
  Value data = m.getOf(so, "data");
  if (!data.isObject() || !m.ports().storage) return false;
  return m.ports().storage->write(storageName(m, so), encode(m, data.o));
}

}  // namespace

// The player saved every shared object a movie had open when the movie closed; so do we,
// whatever the movie flushed before.
void writeSharedObjects(Machine& m) {
  Value reg = m.getOf(m.global(), "__sharedObjects");
  if (!reg.isObject()) return;
  std::vector<Object*> open;
  for (const auto& [key, property] : reg.o->props)
    if (property.value.isObject()) open.push_back(property.value.o);
  for (Object* so : open) write(m, so);
}

namespace {

std::string storageKey(const std::string& name, const Value& path) {
  return path.isString() && !path.s.empty() ? path.s + "/" + name : name;
}

// Makes `so` the shared object kept under `key`: its name, and its data read back from
// the host's storage.
void open(Machine& m, Object* so, const std::string& key) {
  m.defineOwn(so, "__storageName", Value(key), DontEnum | DontDelete | ReadOnly);
  Object* data = nullptr;
  std::vector<uint8_t> bytes;
  if (m.ports().storage && m.ports().storage->read(key, bytes)) data = decode(m, bytes);
  m.defineOwn(so, "data", Value(data ? data : m.newObject()), DontDelete);
  m.set(registry(m), key, Value(so));
}

Value getLocal(Machine& m, Object* self, const Value&, Args& a) {
  std::string name = m.toString(arg(a, 0));
  if (!validName(name)) return Value::null();
  std::string key = storageKey(name, arg(a, 1));
  Value known = m.getOf(registry(m), key);
  if (known.isObject()) return known;
  Value proto = m.getOf(self->data, "prototype");
  Object* so = m.newObject(proto.isObject() ? proto.o : nullptr);
  open(m, so, key);
  return Value(so);
}

Value flush(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value(false);
  return Value(write(m, t.o));
}

Value clear(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  Value data = m.getOf(t.o, "data");
  if (data.isObject())
    for (auto& n : m.enumerate(data.o)) m.deleteProperty(data.o, n);
  write(m, t.o);
  return Value();
}

Value getSize(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value(0.0);
  Value data = m.getOf(t.o, "data");
  if (!data.isObject() || m.enumerate(data.o).empty()) return Value(0.0);
  return Value(double(encode(m, data.o).size()));
}

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value falseFn(Machine&, Object*, const Value&, Args&) { return Value(false); }
Value nullFn(Machine&, Object*, const Value&, Args&) { return Value::null(); }

}  // namespace

Value openSharedObject(Machine& m, Object*, const Value&, Args& a) {
  Value so = arg(a, 0);
  std::string name = m.toString(arg(a, 1));
  if (!so.isObject() || !validName(name)) return Value(false);
  open(m, so.o, storageKey(name, arg(a, 2)));
  return Value(true);
}

void installSharedObject(Machine& m) {
  Object* proto = m.newObject();
  Object* ctor = defineClass(m, "SharedObject", nothing, nullptr, proto);
  Object* get = method(m, ctor, "getLocal", getLocal);
  get->data = ctor;
  method(m, ctor, "getRemote", nullFn);
  method(m, ctor, "deleteAll", falseFn);
  method(m, ctor, "getDiskUsage", nothing);
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"flush", flush},
                       {"clear", clear},
                       {"getSize", getSize},
                       {"connect", falseFn},
                       {"close", nothing},
                       {"send", nothing},
                       {"setFps", falseFn}})
    method(m, proto, n, fn);
}

}  // namespace swf::avm1
