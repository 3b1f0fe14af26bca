// AMF3, ByteArray's default object encoding: values written and read as Flash Player does.
//
// Design: one writer or reader per writeObject/readObject call holds the three reference
// tables (strings, objects, traits), so a value met twice is written once and read back
// as the same object. Integers in 29 bits travel as U29, other numbers as doubles;
// functions are not data and travel as undefined (or are left out of arrays and objects).
// Typed objects carry their alias (registerClassAlias) and their public variables and
// read-write accessors; IExternalizable classes write and read themselves.
//
// Reading caps nesting (kMaxAmfDepth) and checks each count against the bytes left (every
// element takes at least one byte) before allocating, so no input can make it allocate
// more than its own size allows.
#include <deque>
#include <map>
#include <unordered_map>

#include "swf/avm2/amf.h"
#include "swf/avm2/flash_runtime.h"

namespace swf::avm2 {

namespace {

// Type markers of AMF3. XML and XMLList are both written with kXml; the reader accepts kXml and
// kXmlDoc and treats them alike.
enum Marker : uint8_t {
  kUndefined = 0x00,
  kNull = 0x01,
  kFalse = 0x02,
  kTrue = 0x03,
  kInteger = 0x04,
  kDouble = 0x05,
  kString = 0x06,
  kXmlDoc = 0x07,
  kDate = 0x08,
  kArray = 0x09,
  kObject = 0x0A,
  kXml = 0x0B,
  kByteArray = 0x0C,
  kVectorInt = 0x0D,
  kVectorUint = 0x0E,
  kVectorDouble = 0x0F,
  kVectorObject = 0x10,
  kDictionary = 0x11,
};

// Range of the 29-bit signed kInteger form, -268435456 to 268435455. An int outside it, such as 1
// << 28, is written as a double.
constexpr int32_t kMinInt29 = -(1 << 28), kMaxInt29 = (1 << 28) - 1;
// The limit is 64 MiB of member-name bytes per value read. memberName() raises the out-of-memory
// error once the running total passes it.
constexpr size_t kMaxCopiedBytes = 64u << 20;  // member names set while reading one value

// Functions travel as undefined at top level and are skipped inside arrays and member lists.
bool isFunction(const Value& v) { return v.isObject() && v.o->kind == ObjKind::Function; }

class Writer;

// What IDynamicPropertyWriter.writeDynamicProperties writes through; it writes only while
// the call lasts.
struct PropertyOutput : HostData {
  // Set only while writeDynamicProperties runs and null before and after it, so
  // writeDynamicProperty writes nothing outside that call.
  Writer* writer = nullptr;
};

Value writeDynamicProperty(Vm& vm, const Value& self, const Value* a, int c);

// Writes one value graph. strings_, objects_ and traits_ hand out indices in order of first write,
// which must match the order in which Reader fills its tables. Each writeAmf3 call builds a new
// writer, so every writeObject starts with empty tables.
class Writer {
 public:
  Writer(AmfOut& out, const Value& target) : out_(out), vm_(out.vm), target_(target) {}

  void value(const Value& v) {
    switch (v.type) {
      case Type::Undefined:
        return out_.u8(kUndefined);
      case Type::Null:
        return out_.u8(kNull);
      case Type::Boolean:
        return out_.u8(v.b ? kTrue : kFalse);
      case Type::Int:
        if (v.i >= kMinInt29 && v.i <= kMaxInt29) {
          out_.u8(kInteger);
          // Negative ints keep their low 29 bits as two's complement: -1 becomes 0x1fffffff, which
          // the reader sign-extends back to -1.
          return u29(uint32_t(v.i) & 0x1fffffff);
        }
        out_.u8(kDouble);
        return out_.f64(v.i);
      case Type::Number:
        out_.u8(kDouble);
        return out_.f64(v.d);
      case Type::String:
        out_.u8(kString);
        return string(v.str());
      case Type::Object:
        return object(v);
    }
  }

 private:
  // Variable-length U29. The first three bytes carry 7 bits each, with the high bit set when
  // another byte follows, and a fourth byte carries a full 8 bits. Example: 300 is 0x82 0x2C (2 <<
  // 7 | 44).
  void u29(uint32_t v) {
    if (v < 0x80) return out_.u8(uint8_t(v));
    if (v < 0x4000) {
      out_.u8(uint8_t(v >> 7 | 0x80));
      return out_.u8(uint8_t(v & 0x7f));
    }
    if (v < 0x200000) {
      out_.u8(uint8_t(v >> 14 | 0x80));
      out_.u8(uint8_t((v >> 7 & 0x7f) | 0x80));
      return out_.u8(uint8_t(v & 0x7f));
    }
    out_.u8(uint8_t(v >> 22 | 0x80));
    out_.u8(uint8_t((v >> 15 & 0x7f) | 0x80));
    out_.u8(uint8_t((v >> 8 & 0x7f) | 0x80));
    out_.u8(uint8_t(v));
  }
  void string(const std::string& s) {
    // A header with the low bit set is inline with length h >> 1, so length 0 gives 1.
    if (s.empty()) return u29(1);  // the empty string is never a reference
    auto it = strings_.find(s);
    // A repeat is sent as its table index shifted left with the low bit clear: the third distinct
    // string met again is u29(2 << 1) = 4.
    if (it != strings_.end()) return u29(it->second << 1);
    // The length must fit the 28 bits left beside the inline flag.
    if (s.size() > 0x0fffffff) vm_.throwError("RangeError", 2006, "The supplied index is out of bounds.");
    strings_.emplace(s, uint32_t(strings_.size()));
    u29(uint32_t(s.size()) << 1 | 1);
    out_.raw(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  // Writes the reference and returns true when the object was written before.
  bool reference(Object* o) {
    auto it = objects_.find(o);
    if (it != objects_.end()) {
      u29(it->second << 1);
      return true;
    }
    // The object is numbered before its contents are written, so a cycle back to it becomes a
    // reference. Dates, XML, ByteArrays, Vectors, Dictionaries, arrays and objects all share this
    // one numbering.
    objects_.emplace(o, uint32_t(objects_.size()));
    return false;
  }

  void object(const Value& v) {
    Object* o = v.o;
    if (o->kind == ObjKind::Function) return out_.u8(kUndefined);
    // Each open object adds a level, and the 257th raises error 1023. Functions return before the
    // count.
    if (++depth_ > kMaxAmfDepth) vm_.throwError("Error", 1023, "Stack overflow occurred.");
    switch (o->kind) {
      case ObjKind::Array:
        array(static_cast<ArrayObject*>(o));
        break;
      case ObjKind::Date:
        out_.u8(kDate);
        if (!reference(o)) {
          // u29(1) is the inline header; a date carries only its milliseconds as a double after
          // it.
          u29(1);
          out_.f64(vm_.toNumber(vm_.callPublic(v, "getTime", {})));
        }
        break;
      case ObjKind::XML:
      case ObjKind::XMLList:
        out_.u8(kXml);
        if (!reference(o)) {
          std::string text = vm_.toString(vm_.callPublic(v, "toXMLString", {}));
          // The header is the text's byte length << 1 | 1, followed by the bytes of toXMLString.
          u29(uint32_t(text.size()) << 1 | 1);
          out_.raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        }
        break;
      case ObjKind::ByteArray:
        byteArray(o);
        break;
      case ObjKind::Vector:
        vector(v);
        break;
      case ObjKind::Dictionary:
        dictionary(v);
        break;
      default:
        plainOrTyped(v);
    }
    --depth_;
  }

  // An array goes out as its header, then the associative part ending in an empty name, then the
  // dense values. Example: [a, b, <hole>, d] has dense 2, so the header is 5. Then come name "3"
  // with d, any dynamic properties and "", and finally a and b.
  void array(ArrayObject* a) {
    out_.u8(kArray);
    if (reference(a)) return;
    // The dense part runs up to the first hole (functions count as holes); what follows
    // goes by name with the dynamic properties.
    size_t dense = 0;
    while (dense < a->items.size() && !a->items[dense].isHole() && !isFunction(a->items[dense])) ++dense;
    if (dense > 0x0fffffff) vm_.throwError("RangeError", 2006, "The supplied index is out of bounds.");
    u29(uint32_t(dense) << 1 | 1);
    // Elements past the first hole are written with their index as name, skipping holes and
    // functions.
    for (size_t i = dense; i < a->items.size(); ++i) {
      const Value& item = a->items[i];
      if (item.isHole() || isFunction(item)) continue;
      string(std::to_string(i));
      value(item);
    }
    dynamicMembers(a);
    // The second bound keeps the loop inside items if writing earlier values has shortened the
    // array.
    for (size_t i = 0; i < dense && i < a->items.size(); ++i) value(a->items[i]);
  }

 public:
  // One member written for a dynamicPropertyWriter.
  void member(const std::string& name, const Value& v) {
    if (name.empty()) return;  // would end the members
    string(name);
    value(v);
  }

 private:
  // The enumerable dynamic properties (not an array's elements), then the empty name. A
  // dynamicPropertyWriter, when set, chooses the members of objects instead.
  void dynamicMembers(Object* o) {
    // Arrays never go through the dynamicPropertyWriter. For other objects a set writer decides
    // every dynamic member written.
    Value custom = o->kind == ObjKind::Array ? Value::null() : dynamicPropertyWriter(vm_);
    if (custom.isObject()) {
      customMembers(custom, Value::object(o));
      // The empty name closes the members whichever path wrote them, and the reader stops at it.
      return string("");
    }
    if (o->kind != ObjKind::Array) {
      // As for..in visits them (a Proxy answers through its nextName and nextValue).
      for (uint32_t i = nextEnumIndex(vm_, o, 0); i; i = nextEnumIndex(vm_, o, i)) {
        std::string name = vm_.toString(enumName(vm_, o, i));
        Value v = enumValue(vm_, o, i);
        if (!isFunction(v)) member(name, v);
      }
      return string("");
    }
    // The properties are collected before any is written, since writing values can run script code
    // that changes the table.
    std::vector<std::pair<std::string, Value>> members;
    o->dyn.each([&](const std::string& k, const Value& v, bool dontEnum) {
      if (!dontEnum && !isFunction(v)) members.push_back({k, v});
    });
    for (auto& m : members) {
      string(m.first);
      value(m.second);
    }
    string("");
  }

  void byteArray(Object* o) {
    out_.u8(kByteArray);
    if (reference(o)) return;
    // The header is the byte count << 1 | 1, followed by the raw bytes. A null bytesOf gives an
    // empty body.
    BytesData* d = bytesOf(Value::object(o));
    std::vector<uint8_t> copy = d ? d->bytes : std::vector<uint8_t>();  // o may be the target itself
    u29(uint32_t(copy.size()) << 1 | 1);
    out_.raw(copy.data(), copy.size());
  }

  // The element class picks the marker. Vector.<int> and Vector.<uint> write each element as 4
  // bytes and Vector.<Number> as 8-byte doubles. Any other vector writes the element class's alias
  // ("" when it has none), then full AMF3 values.
  void vector(const Value& v) {
    auto* a = static_cast<ArrayObject*>(v.o);
    ClassObject* elem = a->cls ? a->cls->vectorOf : nullptr;
    uint8_t marker = elem == vm_.intClass      ? kVectorInt
                     : elem == vm_.uintClass   ? kVectorUint
                     : elem == vm_.numberClass ? kVectorDouble
                                               : kVectorObject;
    out_.u8(marker);
    if (reference(a)) return;
    u29(uint32_t(a->items.size()) << 1 | 1);
    // One byte for fixed, right after the count.
    out_.u8(vm_.toBoolean(vm_.getPublic(v, "fixed")) ? 1 : 0);
    if (marker == kVectorObject) string(elem ? aliasOf(vm_, elem) : std::string());
    std::vector<Value> items = a->items;  // writing may run scripts that change the vector
    for (const Value& item : items) {
      if (marker == kVectorInt || marker == kVectorUint)
        out_.u32(vm_.toUint(item));
      else if (marker == kVectorDouble)
        out_.f64(vm_.toNumber(item));
      else
        value(item);
    }
  }

  // The entries are gathered first, at most 1 << 24 of them, so the count shifted left still fits
  // a U29. Keys and values then follow in pairs after a weak-keys byte of 0.
  void dictionary(const Value& v) {
    out_.u8(kDictionary);
    if (reference(v.o)) return;
    std::vector<std::pair<Value, Value>> entries;
    for (uint32_t i = nextEnumIndex(vm_, v.o, 0); i && entries.size() < (1u << 24); i = nextEnumIndex(vm_, v.o, i))
      entries.push_back({enumName(vm_, v.o, i), enumValue(vm_, v.o, i)});
    u29(uint32_t(entries.size()) << 1 | 1);
    out_.u8(0);  // weak keys
    for (auto& e : entries) {
      value(e.first);
      value(e.second);
    }
  }

  // Lends the dynamicPropertyWriter a DynamicPropertyOutput whose host data points back at this
  // writer, so each writeDynamicProperty call writes one member into this stream. The pointer is
  // cleared after the call, on a throw as well, so an output object kept by script can no longer
  // write. Without the DynamicPropertyOutput class nothing is written but the closing empty name.
  void customMembers(const Value& custom, const Value& obj) {
    ClassObject* cls = vm_.findClass("flash.net.DynamicPropertyOutput");
    if (!cls) return;
    Object* output = vm_.newInstanceShell(cls);
    auto data = std::make_unique<PropertyOutput>();
    PropertyOutput* d = data.get();
    d->writer = this;
    output->host = std::move(data);
    try {
      vm_.callPublic(custom, "writeDynamicProperties", {obj, Value::object(output)});
    } catch (...) {
      d->writer = nullptr;
      throw;
    }
    d->writer = nullptr;
  }

  // An object goes out as kObject, then a reference or its traits. The first object of a class
  // writes the traits inline, and later ones refer to them by index.
  void plainOrTyped(const Value& v) {
    Object* o = v.o;
    out_.u8(kObject);
    if (reference(o)) return;
    ClassObject* cls = o->cls ? o->cls : vm_.objectClass;
    auto known = traits_.find(cls);
    Traits* t;
    if (known != traits_.end()) {
      t = &known->second;
      // A traits reference is index << 2 | 1: low bits 01 mean an inline object with traits by
      // reference. The second class written is u29(5).
      u29(t->index << 2 | 1);
    } else {
      Traits fresh;
      fresh.index = uint32_t(traits_.size());
      fresh.externalizable = isExternalizable(vm_, cls);
      // Externalizable objects never send dynamic members, whatever their own flag.
      fresh.dynamic = o->dynamic && !fresh.externalizable;
      // Plain Objects have no sealed members. The dynamic flag comes from the first object of the
      // class, and later objects of that class reuse it.
      if (!fresh.externalizable && cls != vm_.objectClass) fresh.sealed = sealedMembers(vm_, cls);
      t = &traits_.emplace(cls, std::move(fresh)).first->second;
      if (t->externalizable) {
        // 0x07 means inline object, inline traits and externalizable, with no sealed names.
        u29(0x07);
      } else {
        // Inline traits header: sealed count << 4, plus 0x08 when dynamic, plus 0x03 for inline
        // object and inline traits. Two sealed members and dynamic give 0x2B.
        u29(uint32_t(t->sealed.size()) << 4 | (t->dynamic ? 0x08 : 0) | 0x03);
      }
      // The alias ("" for none) and then the sealed names, from which the reader builds the same
      // traits.
      string(aliasOf(vm_, cls));
      for (const std::string& name : t->sealed) string(name);
    }
    if (t->externalizable) {
      // An externalizable object writes its own body into the ByteArray, and nothing follows it
      // here.
      vm_.callPublic(v, "writeExternal", {target_});
      return;
    }
    std::vector<std::string> sealed = t->sealed;  // the table may grow while values are written
    bool dynamic = t->dynamic;
    // Sealed values follow the order of the names in the traits, without the names.
    for (const std::string& name : sealed) value(vm_.getPublic(v, name));
    if (dynamic) dynamicMembers(o);
  }

  // One class's traits as written: its index in this writer's table, and what its objects send.
  struct Traits {
    uint32_t index = 0;
    bool externalizable = false, dynamic = false;
    std::vector<std::string> sealed;
  };

  AmfOut& out_;
  Vm& vm_;
  Value target_;  // the ByteArray written to (what writeExternal receives)
  std::unordered_map<std::string, uint32_t> strings_;
  std::unordered_map<Object*, uint32_t> objects_;
  std::map<ClassObject*, Traits> traits_;
  int depth_ = 0;
};

// Reads one value graph. strings_, objects_ and traits_ fill in the order the writer numbered
// them, so references resolve by index. Each readAmf3 call builds a new reader.
class Reader {
 public:
  Reader(AmfIn& in, const Value& source) : in_(in), vm_(in.vm), source_(source) {}

  Value value() {
    uint8_t marker = in_.u8();
    switch (marker) {
      case kUndefined:
        return Value();
      case kNull:
        return Value::null();
      case kFalse:
        return Value::boolean(false);
      case kTrue:
        return Value::boolean(true);
      case kInteger: {
        uint32_t u = u29();
        // Bit 28 is the sign of a 29-bit int. When it is set the top three bits are filled with
        // ones, so 0x1fffffff reads as -1 and 0x0fffffff as 268435455.
        return Value::integer(u & 0x10000000 ? int32_t(u | 0xe0000000) : int32_t(u));
      }
      case kDouble:
        return Value::number(in_.f64());
      case kString:
        return Value::string(string());
      default:
        break;
    }
    // Only complex values count toward the depth cap.
    if (++depth_ > kMaxAmfDepth) vm_.throwError("Error", 1023, "Stack overflow occurred.");
    Value v = complex(marker);
    --depth_;
    return v;
  }

 private:
  // Up to three 7-bit groups while the high bit is set, then a full fourth byte. 0x82 0x2C gives
  // 300, and four 0xFF bytes give 0x1fffffff.
  uint32_t u29() {
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
      uint8_t b = in_.u8();
      v = v << 7 | (b & 0x7f);
      if (!(b & 0x80)) return v;
    }
    return v << 8 | in_.u8();
  }
  // Raised for a string, object or traits index past its table, and for a missing Dictionary
  // class.
  [[noreturn]] void corrupt() { vm_.throwError("RangeError", 2006, "The supplied index is out of bounds."); }
  // Strings are shared, not copied, when referred to again.
  Str string() {
    uint32_t h = u29();
    if (!(h & 1)) {
      // A reference must name a string already read.
      if ((h >> 1) >= strings_.size()) corrupt();
      return strings_[h >> 1];
    }
    size_t n = h >> 1;
    const uint8_t* p = in_.take(n);
    Str s = makeStr(std::string(reinterpret_cast<const char*>(p), n));
    // The empty string never enters the table, matching the writer, which never makes it a
    // reference.
    if (n) strings_.push_back(s);
    return s;
  }
  // Member names are copied where they are set: what they add up to is bounded, so a small
  // input referring to one long name again and again cannot keep the reader copying.
  const std::string& memberName(const Str& name) {
    // Every use counts, even of a name shared through the string table: a 10-byte name set 1000
    // times counts 10000 bytes.
    copied_ += name->size();
    if (copied_ > kMaxCopiedBytes) vm_.throwError("Error", 1000, "The system is out of memory.");
    return *name;
  }
  // A complex value's header: true with *ref set when it refers to an earlier object.
  bool header(uint32_t* h, Value* ref) {
    *h = u29();
    // Low bit set means an inline value, whose other header bits stay in *h for the caller to
    // read.
    if (*h & 1) return false;
    if ((*h >> 1) >= objects_.size()) corrupt();
    *ref = objects_[*h >> 1];
    return true;
  }
  // Each element takes at least `each` bytes: a count beyond what is left is damage.
  void checkCount(size_t n, size_t each) {
    // Dividing instead of multiplying keeps the check from overflowing. With 10 bytes left, 2
    // doubles fail, since 2 > 10 / 8 = 1.
    if (n > in_.left() / each) vm_.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
  }

  Value complex(uint8_t marker) {
    uint32_t h;
    Value ref;
    switch (marker) {
      case kDate: {
        // Only the milliseconds follow the header. The date is numbered after it is built, which
        // still matches the writer, as nothing nested comes between.
        if (header(&h, &ref)) return ref;
        double t = in_.f64();
        Value n = Value::number(t);
        Value d = vm_.construct(Value::object(vm_.dateClass), &n, 1);
        objects_.push_back(d);
        return d;
      }
      case kXml:
      case kXmlDoc: {
        if (header(&h, &ref)) return ref;
        // take() checks the length h >> 1 against the bytes left before the text is built.
        const uint8_t* p = in_.take(h >> 1);
        Value text = Value::string(std::string(reinterpret_cast<const char*>(p), h >> 1));
        Value x = vm_.construct(Value::object(vm_.xmlClass), &text, 1);
        objects_.push_back(x);
        return x;
      }
      case kByteArray: {
        if (header(&h, &ref)) return ref;
        const uint8_t* p = in_.take(h >> 1);
        // The bytes are copied into a new ByteArray.
        Value b = newByteArray(vm_, std::vector<uint8_t>(p, p + (h >> 1)));
        objects_.push_back(b);
        return b;
      }
      case kArray:
        return array();
      case kObject:
        return object();
      case kVectorInt:
      case kVectorUint:
      case kVectorDouble:
      case kVectorObject:
        return vector(marker);
      case kDictionary:
        return dictionary();
      default:
        vm_.throwError("Error", 1511, "Invalid AMF type marker: " + std::to_string(marker) + ".");
    }
  }

  Value array() {
    uint32_t h;
    Value ref;
    if (header(&h, &ref)) return ref;
    // Only the dense count is checked up front. The associative part comes first in the stream and
    // ends at the empty name.
    size_t dense = h >> 1;
    checkCount(dense, 1);
    ArrayObject* a = vm_.newArray();
    Value result = Value::object(a);
    objects_.push_back(result);
    for (;;) {
      Str key = string();
      if (key->empty()) break;
      // Associative keys, index-like ones included, are set through setReadMember as members of
      // the array.
      setReadMember(vm_, result, memberName(key), value());
    }
    for (size_t i = 0; i < dense; ++i) {
      Value item = value();
      // The array takes its dense length once the first element has been read, and slots not yet
      // read stay holes.
      if (a->items.size() < dense) a->items.resize(dense, Value::hole());
      a->items[i] = item;
    }
    return result;
  }

  Value object() {
    uint32_t h;
    Value ref;
    if (header(&h, &ref)) return ref;
    const Traits* t;
    // Bit 1 clear means the traits come by reference, with index h >> 2; a header of 5 names
    // traits 1.
    if (!(h & 2)) {
      if ((h >> 2) >= traits_.size()) corrupt();
      t = &traits_[h >> 2];
    } else {
      Traits fresh;
      // In an inline header, bit 4 marks externalizable and bit 8 dynamic, and the bits from 4 up
      // hold the sealed count. 0x2B means two sealed members and dynamic.
      fresh.externalizable = h & 4;
      fresh.dynamic = h & 8;
      fresh.alias = *string();
      size_t count = h >> 4;
      // Each sealed name takes at least one byte.
      checkCount(count, 1);
      for (size_t i = 0; i < count; ++i) fresh.sealed.push_back(string());
      // The traits enter the table before any member is read, so an object nested in this one can
      // refer to them.
      traits_.push_back(std::move(fresh));
      t = &traits_.back();
    }
    const Traits& traits = *t;  // a deque: stays put while the table grows
    // The object is numbered before its members are read, so references back to it resolve. An
    // alias that names no class gives a plain Object.
    Value obj = newReadInstance(vm_, traits.alias);
    objects_.push_back(obj);
    if (traits.externalizable) {
      ClassObject* cls = vm_.classOf(obj);
      // The body of an externalizable object has no length in the stream, so a class that cannot
      // read itself cannot be skipped and raises ArgumentError 2173.
      if (!isExternalizable(vm_, cls))
        vm_.throwError("ArgumentError", 2173,
                       "Unable to read object in stream.  The class " + traits.alias +
                           " does not implement flash.utils.IExternalizable but is aliased to an "
                           "externalizable class.");
      // The object reads its own body from the ByteArray, and nothing more is read for it here.
      vm_.callPublic(obj, "readExternal", {source_});
      return obj;
    }
    // Sealed values come in the order of the traits' names, then dynamic name-value pairs up to
    // the empty name.
    for (const Str& name : traits.sealed) setReadMember(vm_, obj, memberName(name), value());
    if (traits.dynamic)
      for (;;) {
        Str key = string();
        if (key->empty()) break;
        setReadMember(vm_, obj, memberName(key), value());
      }
    return obj;
  }

  Value vector(uint8_t marker) {
    uint32_t h;
    Value ref;
    if (header(&h, &ref)) return ref;
    size_t n = h >> 1;
    // The fixed byte follows the count, but it is applied only after every element is set.
    bool fixed = in_.u8() != 0;
    ClassObject* elem = marker == kVectorInt      ? vm_.intClass
                        : marker == kVectorUint   ? vm_.uintClass
                        : marker == kVectorDouble ? vm_.numberClass
                                                  : nullptr;
    if (marker == kVectorObject) {
      // An object vector's element class comes from its alias, and an alias that names no class
      // gives Object.
      elem = classByAlias(vm_, *string());
      if (!elem) elem = vm_.objectClass;
    }
    // The smallest element size is 4 bytes for int and uint, 8 for Number, and one marker byte for
    // objects. A Vector.<int> of count 3 needs 12 bytes left.
    checkCount(n, marker == kVectorDouble ? 8 : marker == kVectorObject ? 1 : 4);
    ClassObject* cls = vm_.specialiseVector(elem);
    Value len = Value::number(double(n));
    // The vector is built at length n, then each element is set by index.
    Value vec = vm_.construct(Value::object(cls), &len, 1);
    objects_.push_back(vec);
    for (size_t i = 0; i < n; ++i) {
      Value item;
      if (marker == kVectorInt)
        item = Value::integer(int32_t(in_.u32()));
      else if (marker == kVectorUint)
        item = Value::number(in_.u32());
      else if (marker == kVectorDouble)
        item = Value::number(in_.f64());
      else
        item = value();
      vm_.setProperty(vec, vm_.nameFromValue(Value::integer(int32_t(i)), nullptr), item);
    }
    if (fixed) vm_.setPublic(vec, "fixed", Value::boolean(true));
    return vec;
  }

  Value dictionary() {
    uint32_t h;
    Value ref;
    if (header(&h, &ref)) return ref;
    size_t n = h >> 1;
    in_.u8();  // weak keys: our dictionaries hold their keys strongly
    // Each entry takes at least a key marker and a value marker, so 2 bytes.
    checkCount(n, 2);
    ClassObject* cls = vm_.findClass("flash.utils.Dictionary");
    if (!cls) corrupt();
    Value dict = vm_.construct(Value::object(cls), nullptr, 0);
    objects_.push_back(dict);
    for (size_t i = 0; i < n; ++i) {
      Value key = value();
      // String keys count against the member-name budget, as member names do.
      if (key.isString()) memberName(key.s);
      Value v = value();
      // Each key, of any type, is turned into a property name by nameFromValue and set.
      vm_.setProperty(dict, vm_.nameFromValue(key, nullptr), v);
    }
    return dict;
  }

  // Traits as the stream describes them; newReadInstance makes an object of the class the alias
  // names.
  struct Traits {
    std::string alias;
    bool externalizable = false, dynamic = false;
    std::vector<Str> sealed;
  };

  AmfIn& in_;
  Vm& vm_;
  Value source_;  // the ByteArray read from (what readExternal receives)
  std::vector<Str> strings_;
  std::vector<Value> objects_;
  std::deque<Traits> traits_;
  size_t copied_ = 0;
  int depth_ = 0;
};

// Native writeDynamicProperty(name, value): writes one member through the writer lent to this
// output. It does nothing for an object customMembers did not make, or once that call has ended,
// and returns undefined.
Value writeDynamicProperty(Vm& vm, const Value& self, const Value* a, int c) {
  auto* d = self.isObject() ? dynamic_cast<PropertyOutput*>(self.o->host.get()) : nullptr;
  if (d && d->writer) d->writer->member(vm.toString(arg(a, c, 0)), arg(a, c, 1));
  return Value();
}

}  // namespace

// Defines flash.net.DynamicPropertyOutput with a two-argument writeDynamicProperty. When
// IDynamicPropertyOutput exists, the class implements it, and a copy of the method's binding is
// put under the interface's namespace so calls made through the interface find it.
void installPropertyOutput(Vm& vm) {
  ClassObject* cls = vm.defineClass("flash.net", "DynamicPropertyOutput", vm.objectClass, nullptr);
  vm.method(cls, "writeDynamicProperty", writeDynamicProperty, 2);
  if (ClassObject* i = vm.findClass("flash.net.IDynamicPropertyOutput")) {
    cls->interfaces.push_back(i);
    Binding b = *cls->instanceTraits.find("writeDynamicProperty", kPublicNs);
    b.ns = vm.internNs(kNsNamespace, "flash.net:IDynamicPropertyOutput");
    cls->instanceTraits.put("writeDynamicProperty", b);
  }
}

// A new writer per call, so strings, objects, traits and depth start empty for each value,
// including AMF3 values nested in AMF0.
void writeAmf3(AmfOut& out, const Value& target, const Value& v) { Writer(out, target).value(v); }

// A new reader per call, so references index only what this call has read.
Value readAmf3(AmfIn& in, const Value& source) { return Reader(in, source).value(); }

}  // namespace swf::avm2
