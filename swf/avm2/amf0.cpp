// AMF0, the older object encoding (objectEncoding 0): values written and read as Flash
// Player does.
//
// Design: numbers are always doubles; arrays are strict (a count and every element, holes
// as undefined) unless they carry named properties, then ECMA arrays (named members and
// an end marker); objects are member lists ended by an empty name and the end marker,
// typed when their class has an alias. What AMF0 cannot say (ByteArray, Vector,
// Dictionary, IExternalizable objects) is written as an AMF3 value behind the switch
// marker, as the player does. Objects and arrays met twice are written as references.
#include <unordered_map>

#include "swf/avm2/amf.h"

namespace swf::avm2 {

namespace {

// Type markers of AMF0, one byte ahead of each value. kMovieClip is named but never written, and
// the reader rejects it in complex() with error 1511.
enum Marker : uint8_t {
  kNumber = 0x00,
  kBoolean = 0x01,
  kString = 0x02,
  kObject = 0x03,
  kMovieClip = 0x04,
  kNull = 0x05,
  kUndefined = 0x06,
  kReference = 0x07,
  kEcmaArray = 0x08,
  kObjectEnd = 0x09,
  kStrictArray = 0x0A,
  kDate = 0x0B,
  kLongString = 0x0C,
  kUnsupported = 0x0D,
  kXmlDoc = 0x0F,
  kTypedObject = 0x10,
  kAvmPlus = 0x11,
};

// Functions are not data: value() writes them as undefined, and member lists and ECMA arrays leave
// them out entirely.
bool isFunction(const Value& v) { return v.isObject() && v.o->kind == ObjKind::Function; }

// Writes one value graph. The reference table and depth counter live only as long as this writer,
// which writeAmf0 builds for each call, so references never reach across two writeObject calls.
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
        out_.u8(kBoolean);
        return out_.u8(v.b ? 1 : 0);
      // Int and Number both become an 8-byte double because AMF0 has no integer type, so 5 goes
      // out as 0x00 followed by the double 5.0.
      case Type::Int:
      case Type::Number:
        out_.u8(kNumber);
        return out_.f64(v.num());
      case Type::String:
        return string(v.str());
      case Type::Object:
        return object(v);
    }
  }

 private:
  // Strings up to 65535 bytes take the 2-byte length form. Longer ones switch to the long-string
  // marker with a 4-byte length. Both lengths count the bytes of s.
  void string(const std::string& s) {
    if (s.size() > 0xffff) {
      out_.u8(kLongString);
      out_.u32(uint32_t(s.size()));
    } else {
      out_.u8(kString);
      out_.u16(uint16_t(s.size()));
    }
    out_.raw(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  // Member names have a 2-byte length and no marker, so a longer name is cut to its first 65535
  // bytes rather than switching form.
  void name(const std::string& s) {
    std::string cut = s.substr(0, 0xffff);
    out_.u16(uint16_t(cut.size()));
    out_.raw(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
  }
  // An empty name followed by kObjectEnd closes every object and ECMA array; the reader's
  // members() stops on exactly this pair.
  void end() {
    out_.u16(0);
    out_.u8(kObjectEnd);
  }
  // The object is entered in the table before its contents are written, so an object that contains
  // itself comes out as a reference to its own index. References carry a 16-bit index, so an
  // object already numbered above 0xffff is written out in full again.
  bool reference(Object* o) {
    auto it = objects_.find(o);
    if (it != objects_.end() && it->second <= 0xffff) {
      out_.u8(kReference);
      out_.u16(uint16_t(it->second));
      return true;
    }
    objects_.emplace(o, uint32_t(objects_.size()));
    return false;
  }

  // Functions return before the depth check and never count toward kMaxAmfDepth. Each nested
  // object adds one level, and the 257th open level throws error 1023.
  void object(const Value& v) {
    Object* o = v.o;
    if (o->kind == ObjKind::Function) return out_.u8(kUndefined);
    if (++depth_ > kMaxAmfDepth) vm_.throwError("Error", 1023, "Stack overflow occurred.");
    switch (o->kind) {
      case ObjKind::Array:
        array(static_cast<ArrayObject*>(o));
        break;
      case ObjKind::Date:
        // Date: the milliseconds from getTime as a double, then a 2-byte time zone of zero that
        // the reader skips.
        out_.u8(kDate);
        out_.f64(vm_.toNumber(vm_.callPublic(v, "getTime", {})));
        out_.u16(0);  // time zone: unused
        break;
      case ObjKind::XML:
      // XML and XMLList alike go out as their toXMLString text with a 4-byte length, and the
      // reader rebuilds an XML object from it.
      case ObjKind::XMLList: {
        std::string text = vm_.toString(vm_.callPublic(v, "toXMLString", {}));
        out_.u8(kXmlDoc);
        out_.u32(uint32_t(text.size()));
        out_.raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        break;
      }
      // These go through the AMF3 writer behind the switch marker without entering this writer's
      // table. That keeps indices in step with the reader, whose kAvmPlus case adds nothing to its
      // own table.
      case ObjKind::ByteArray:
      case ObjKind::Vector:
      case ObjKind::Dictionary:
        out_.u8(kAvmPlus);
        writeAmf3(out_, target_, v);
        break;
      default:
        plainOrTyped(v);
    }
    --depth_;
  }

  // Any enumerable dynamic property makes the array an ECMA array; without one it is strict.
  // Example: [1, , 3] becomes a strict array of count 3 with undefined in the middle. The same
  // array with a.tag = "x" becomes an ECMA array of count 3 with members "0", "2" and "tag".
  void array(ArrayObject* a) {
    bool named = false;
    a->dyn.each([&](const std::string&, const Value&, bool dontEnum) { named = named || !dontEnum; });
    if (!named) {
      if (reference(a)) return;
      out_.u8(kStrictArray);
      // The elements are copied first because writing them can call script methods such as getTime
      // or getters, which may change the array.
      std::vector<Value> items = a->items;
      out_.u32(uint32_t(items.size()));
      for (const Value& item : items) value(item.isHole() ? Value() : item);
      return;
    }
    if (reference(a)) return;
    out_.u8(kEcmaArray);
    std::vector<Value> items = a->items;
    // The count includes holes, but only non-hole, non-function elements are written, each named
    // by its index. The reader ignores the count.
    out_.u32(uint32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].isHole() || isFunction(items[i])) continue;
      name(std::to_string(i));
      value(items[i]);
    }
    members(a);
    end();
  }

  // Non-arrays are enumerated as for..in sees them, through nextEnumIndex. Arrays give their own
  // enumerable dynamic properties, all collected before any is written.
  void members(Object* o) {
    if (o->kind != ObjKind::Array) {
      for (uint32_t i = nextEnumIndex(vm_, o, 0); i; i = nextEnumIndex(vm_, o, i)) {
        std::string key = vm_.toString(enumName(vm_, o, i));
        Value v = enumValue(vm_, o, i);
        if (isFunction(v)) continue;
        name(key);
        value(v);
      }
      return;
    }
    std::vector<std::pair<std::string, Value>> list;
    o->dyn.each([&](const std::string& k, const Value& v, bool dontEnum) {
      if (!dontEnum && !isFunction(v)) list.push_back({k, v});
    });
    for (auto& m : list) {
      name(m.first);
      value(m.second);
    }
  }

  // IExternalizable objects are handed whole to the AMF3 writer, since AMF0 gives a class no way
  // to write itself. Other objects are typed when their class has an alias. They get their class's
  // sealed members unless the class is Object, and add dynamic members only when the object is
  // dynamic.
  void plainOrTyped(const Value& v) {
    Object* o = v.o;
    // An object without a class is treated as a plain Object.
    ClassObject* cls = o->cls ? o->cls : vm_.objectClass;
    if (isExternalizable(vm_, cls)) {
      out_.u8(kAvmPlus);
      return writeAmf3(out_, target_, v);
    }
    if (reference(o)) return;
    std::string alias = aliasOf(vm_, cls);
    if (alias.empty()) {
      out_.u8(kObject);
    } else {
      out_.u8(kTypedObject);
      name(alias);
    }
    if (cls != vm_.objectClass)
      for (const std::string& member : sealedMembers(vm_, cls)) {
        name(member);
        value(vm_.getPublic(v, member));
      }
    if (o->dynamic) members(o);
    end();
  }

  AmfOut& out_;
  Vm& vm_;
  Value target_;
  std::unordered_map<Object*, uint32_t> objects_;
  int depth_ = 0;
};

// Reads one value. objects_ collects objects and arrays in the order they are first met, which is
// the numbering a kReference index refers to.
class Reader {
 public:
  Reader(AmfIn& in, const Value& source) : in_(in), vm_(in.vm), source_(source) {}

  Value value() {
    // Scalars, references, dates, XML and AMF3 values return here without adding depth. Only
    // objects and arrays reach complex() under the depth cap.
    uint8_t marker = in_.u8();
    switch (marker) {
      case kNumber:
        return Value::number(in_.f64());
      case kBoolean:
        return Value::boolean(in_.u8() != 0);
      case kString:
        return Value::string(text(in_.u16()));
      case kLongString:
        return Value::string(text(in_.u32()));
      case kNull:
        return Value::null();
      case kUndefined:
      case kUnsupported:
        return Value();
      case kReference: {
        uint16_t i = in_.u16();
        // A reference to an index not yet read, such as 0 before any object, raises RangeError
        // 2006.
        if (i >= objects_.size()) vm_.throwError("RangeError", 2006, "The supplied index is out of bounds.");
        return objects_[i];
      }
      case kDate: {
        Value t = Value::number(in_.f64());
        in_.u16();
        return vm_.construct(Value::object(vm_.dateClass), &t, 1);
      }
      case kXmlDoc: {
        Value t = Value::string(text(in_.u32()));
        return vm_.construct(Value::object(vm_.xmlClass), &t, 1);
      }
      case kAvmPlus:
        return readAmf3(in_, source_);
      default:
        break;
    }
    if (++depth_ > kMaxAmfDepth) vm_.throwError("Error", 1023, "Stack overflow occurred.");
    Value v = complex(marker);
    --depth_;
    return v;
  }

 private:
  // take() checks n against the bytes left and raises EOFError on a short read before the string
  // is built.
  std::string text(size_t n) {
    const uint8_t* p = in_.take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
  }

  Value complex(uint8_t marker) {
    switch (marker) {
      case kObject:
      case kTypedObject: {
        // The object is registered before its members are read, matching the writer, so a member
        // that refers back to it resolves to it.
        std::string alias = marker == kTypedObject ? text(in_.u16()) : std::string();
        Value obj = newReadInstance(vm_, alias);
        objects_.push_back(obj);
        members(obj);
        return obj;
      }
      case kEcmaArray: {
        in_.u32();  // the count: the members say how many there are
        Value a = Value::object(vm_.newArray());
        objects_.push_back(a);
        members(a);
        return a;
      }
      case kStrictArray: {
        // Each element takes at least one marker byte, so a count above the bytes left fails
        // before anything grows. A count of 1000 with 10 bytes left raises EOFError.
        uint32_t n = in_.u32();
        if (n > in_.left()) vm_.throwError("flash.errors.EOFError", 2030, "End of file was encountered.");
        ArrayObject* a = vm_.newArray();
        Value result = Value::object(a);
        objects_.push_back(result);
        for (uint32_t i = 0; i < n; ++i) {
          Value item = value();
          a->items.push_back(item);
        }
        return result;
      }
      default:
        vm_.throwError("Error", 1511, "Invalid AMF type marker: " + std::to_string(marker) + ".");
    }
  }

  // Named members up to the empty name and the end marker.
  void members(const Value& obj) {
    for (;;) {
      std::string key = text(in_.u16());
      // An empty name must be followed by kObjectEnd. Any other byte there is an invalid marker,
      // error 1511.
      if (key.empty()) {
        uint8_t m = in_.u8();
        if (m == kObjectEnd) return;
        vm_.throwError("Error", 1511, "Invalid AMF type marker: " + std::to_string(m) + ".");
      }
      // The value is read before the member is set. A throwing setter is reported by
      // setReadMember, and reading goes on with the next name.
      setReadMember(vm_, obj, key, value());
    }
  }

  AmfIn& in_;
  Vm& vm_;
  Value source_;
  std::vector<Value> objects_;
  int depth_ = 0;
};

}  // namespace

// A fresh writer per call, so the reference table and depth start empty.
void writeAmf0(AmfOut& out, const Value& target, const Value& v) { Writer(out, target).value(v); }

// A fresh reader per call, so kReference indices count only objects read in this call.
Value readAmf0(AmfIn& in, const Value& source) { return Reader(in, source).value(); }

}  // namespace swf::avm2
