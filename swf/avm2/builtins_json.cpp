// JSON: parse with an optional reviver, stringify with a replacer (function or list of
// names) and indentation, and the player's errors for bad input and cycles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "swf/avm2/strings.h"
#include "swf/avm2/vm.h"

namespace swf::avm2 {
void installJsonClass(Vm& vm);

namespace {

class JsonParser {
 public:
  JsonParser(Vm& vm, const std::string& s) : vm_(vm), s_(s) {}

  Value run() {
    Value v = value(0);
    space();
    if (pos_ != s_.size()) fail();
    return v;
  }

 private:
  [[noreturn]] void fail() { vm_.throwError("SyntaxError", 1132, "Invalid JSON parse input."); }
  void space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool take(const char* word) {
    size_t n = std::char_traits<char>::length(word);
    if (s_.compare(pos_, n, word) != 0) return false;
    pos_ += n;
    return true;
  }

  Value value(int depth) {
    if (depth > 1000) fail();
    space();
    if (pos_ >= s_.size()) fail();
    char c = s_[pos_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return Value::string(string());
    if (take("true")) return Value::boolean(true);
    if (take("false")) return Value::boolean(false);
    if (take("null")) return Value::null();
    return number();
  }

  Value object(int depth) {
    ++pos_;
    Object* o = vm_.newObject();
    space();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return Value::object(o);
    }
    for (;;) {
      space();
      if (pos_ >= s_.size() || s_[pos_] != '"') fail();
      std::string key = string();
      space();
      if (pos_ >= s_.size() || s_[pos_++] != ':') fail();
      o->dyn.set(key, value(depth + 1));
      space();
      if (pos_ >= s_.size()) fail();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_++] != '}') fail();
      return Value::object(o);
    }
  }

  Value array(int depth) {
    ++pos_;
    std::vector<Value> items;
    space();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return Value::object(vm_.newArray());
    }
    for (;;) {
      items.push_back(value(depth + 1));
      space();
      if (pos_ >= s_.size()) fail();
      if (s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (s_[pos_++] != ']') fail();
      return Value::object(vm_.newArray(std::move(items)));
    }
  }

  std::string string() {
    ++pos_;
    std::u16string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c < 0x20) fail();
      if (c != '\\') {
        size_t end = pos_ + 1;
        while (end < s_.size() && (static_cast<unsigned char>(s_[end]) & 0xC0) == 0x80) ++end;
        out += toUtf16(s_.substr(pos_, end - pos_));
        pos_ = end;
        continue;
      }
      if (++pos_ >= s_.size()) fail();
      char e = s_[pos_++];
      switch (e) {
        case '"':
          out += u'"';
          break;
        case '\\':
          out += u'\\';
          break;
        case '/':
          out += u'/';
          break;
        case 'b':
          out += u'\b';
          break;
        case 'f':
          out += u'\f';
          break;
        case 'n':
          out += u'\n';
          break;
        case 'r':
          out += u'\r';
          break;
        case 't':
          out += u'\t';
          break;
        case 'u': {
          if (pos_ + 4 > s_.size()) fail();
          unsigned v = 0;
          for (int i = 0; i < 4; ++i) {
            char h = s_[pos_++];
            int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
            if (d < 0) fail();
            v = v * 16 + unsigned(d);
          }
          out += char16_t(v);
          break;
        }
        default:
          fail();
      }
    }
    if (pos_ >= s_.size()) fail();
    ++pos_;
    return fromUtf16(out);
  }

  Value number() {
    size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    if (pos_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[pos_]))) fail();
    if (s_[pos_] == '0')
      ++pos_;
    else
      while (pos_ < s_.size() && isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (pos_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[pos_]))) fail();
      while (pos_ < s_.size() && isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (pos_ >= s_.size() || !isdigit(static_cast<unsigned char>(s_[pos_]))) fail();
      while (pos_ < s_.size() && isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    return Value::number(std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr));
  }

  Vm& vm_;
  const std::string& s_;
  size_t pos_ = 0;
};

// The public name `key`, an array index when it reads as one.
Name keyName(Vm& vm, const std::string& key) {
  Name pub = vm.publicName(key);
  return vm.nameFromValue(Value::string(key), &pub);
}

Value revive(Vm& vm, const Value& holder, const std::string& key, const Value& reviver) {
  Value v = vm.getProperty(holder, keyName(vm, key));
  if (v.isObject() && (v.o->kind == ObjKind::Array || v.o->kind == ObjKind::Plain)) {
    std::vector<std::string> keys;
    if (v.o->kind == ObjKind::Array)
      for (size_t i = 0; i < static_cast<ArrayObject*>(v.o)->items.size(); ++i) keys.push_back(std::to_string(i));
    v.o->dyn.each([&](const std::string& k, const Value&, bool dontEnum) {
      if (!dontEnum) keys.push_back(k);
    });
    for (const auto& k : keys) {
      Value r = revive(vm, v, k, reviver);
      if (r.isUndefined())
        vm.deleteProperty(v, keyName(vm, k));
      else
        vm.setProperty(v, keyName(vm, k), r);
    }
  }
  Value args[2] = {Value::string(key), v};
  return vm.call(reviver, holder, args, 2);
}

Value parseFn(Vm& vm, const Value&, const Value* a, int c) {
  Value text = arg(a, c, 0);
  if (text.isNullish()) vm.throwError("SyntaxError", 1132, "Invalid JSON parse input.");
  std::string s = vm.toString(text);
  Value result = JsonParser(vm, s).run();
  Value reviver = arg(a, c, 1);
  if (reviver.isObject() && reviver.o->kind == ObjKind::Function) {
    Object* root = vm.newObject();
    root->dyn.set("", result);
    return revive(vm, Value::object(root), "", reviver);
  }
  return result;
}

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

class Stringifier {
 public:
  Stringifier(Vm& vm, Value replacer, std::string gap) : vm_(vm), replacer_(replacer), gap_(std::move(gap)) {
    if (replacer.isObject() && replacer.o->kind == ObjKind::Array) {
      hasList_ = true;
      for (const Value& v : static_cast<ArrayObject*>(replacer.o)->items)
        if (v.isString() || v.isNumber()) list_.push_back(vm.toString(v));
    }
  }

  // False when the value has no text (undefined, functions).
  bool write(const Value& holder, const std::string& key, Value v, const std::string& indent, std::string& out) {
    if (v.isObject()) {
      Value toJson = v.o->kind == ObjKind::XML || v.o->kind == ObjKind::XMLList ? Value() : vm_.getDyn(v.o, "toJSON");
      if (toJson.isObject() && toJson.o->kind == ObjKind::Function) {
        Value k = Value::string(key);
        v = vm_.call(toJson, v, &k, 1);
      }
    }
    if (replacer_.isObject() && replacer_.o->kind == ObjKind::Function) {
      Value args[2] = {Value::string(key), v};
      v = vm_.call(replacer_, holder, args, 2);
    }
    switch (v.type) {
      case Type::Null:
        out += "null";
        return true;
      case Type::Boolean:
        out += v.b ? "true" : "false";
        return true;
      case Type::Int:
      case Type::Number:
        out += std::isfinite(v.num()) ? numberToString(v.num()) : "null";
        return true;
      case Type::String:
        out += quote(v.str());
        return true;
      case Type::Undefined:
        return false;
      case Type::Object:
        break;
    }
    if (v.o->kind == ObjKind::Function) return false;
    if (!active_.insert(v.o).second)
      vm_.throwError("TypeError", 1129, "Cyclic structure cannot be converted to JSON string.");
    std::string inner = indent + gap_;
    if (v.o->kind == ObjKind::Array || v.o->kind == ObjKind::Vector) {
      auto& items = static_cast<ArrayObject*>(v.o)->items;
      std::vector<std::string> parts;
      for (size_t i = 0; i < items.size(); ++i) {
        std::string part;
        if (!write(v, std::to_string(i), items[i].isHole() ? Value() : items[i], inner, part)) part = "null";
        parts.push_back(part);
      }
      out += join(parts, '[', ']', indent, inner);
    } else {
      std::vector<std::string> parts;
      for (const auto& k : keysOf(v)) {
        std::string part;
        Value pv = vm_.getPublic(v, k);
        if (!write(v, k, pv, inner, part)) continue;
        parts.push_back(quote(k) + (gap_.empty() ? ":" : ": ") + part);
      }
      out += join(parts, '{', '}', indent, inner);
    }
    active_.erase(v.o);
    return true;
  }

 private:
  std::vector<std::string> keysOf(const Value& v) {
    if (hasList_) return list_;
    std::vector<std::string> keys;
    if (v.o->traits && v.o->kind != ObjKind::Plain)
      ;
    else if (v.o->traits)
      keys = traitKeys(*v.o->traits);
    v.o->dyn.each([&](const std::string& k, const Value&, bool dontEnum) {
      if (!dontEnum) keys.push_back(k);
    });
    return keys;
  }

  // A class instance's public fields as the player lists them: slots and constants in
  // declaration order, then getters in declaration order.
  static std::vector<std::string> traitKeys(const Traits& traits) {
    std::vector<std::pair<uint32_t, std::string>> slots, getters;
    for (const auto& kv : traits.byName)
      for (const auto& b : kv.second) {
        if (b.ns != kPublicNs) continue;
        if (b.kind == Binding::Slot || b.kind == Binding::Const)
          slots.emplace_back(b.slot, kv.first);
        else if (b.kind == Binding::Accessor && b.getter)
          getters.emplace_back(b.getter->index, kv.first);
      }
    std::sort(slots.begin(), slots.end());
    std::sort(getters.begin(), getters.end());
    std::vector<std::string> keys;
    for (auto* list : {&slots, &getters})
      for (auto& entry : *list) keys.push_back(std::move(entry.second));
    return keys;
  }

  std::string join(const std::vector<std::string>& parts, char open, char close, const std::string& indent,
                   const std::string& inner) {
    if (parts.empty()) return std::string(1, open) + close;
    std::string s(1, open);
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i) s += ',';
      if (!gap_.empty()) s += "\n" + inner;
      s += parts[i];
    }
    if (!gap_.empty()) s += "\n" + indent;
    return s + close;
  }

  Vm& vm_;
  Value replacer_;
  std::string gap_;
  bool hasList_ = false;
  std::vector<std::string> list_;
  std::unordered_set<Object*> active_;
};

Value stringifyFn(Vm& vm, const Value&, const Value* a, int c) {
  Value replacer = arg(a, c, 1), space = arg(a, c, 2);
  if (!replacer.isNullish() &&
      !(replacer.isObject() && (replacer.o->kind == ObjKind::Function || replacer.o->kind == ObjKind::Array)))
    vm.throwError("TypeError", 1131,
                  "Replacer argument to JSON stringifier must be an array or a two parameter function.");
  std::string gap;
  if (space.isNumber())
    gap = std::string(size_t(std::max(0.0, std::min(10.0, std::trunc(space.num())))), ' ');
  else if (space.isString())
    gap = space.str().substr(0, 10);
  Object* root = vm.newObject();
  root->dyn.set("", arg(a, c, 0));
  std::string out;
  Stringifier s(vm, replacer, gap);
  if (!s.write(Value::object(root), "", arg(a, c, 0), "", out)) return Value::null();
  return Value::string(out);
}

}  // namespace

void installJsonClass(Vm& vm) {
  ClassObject* j = vm.defineClass("", "JSON", vm.objectClass, nullptr, ObjKind::Plain, true);
  j->isFinal = true;
  vm.method(j, "parse", parseFn, 2, true);
  vm.method(j, "stringify", stringifyFn, 3, true);
}

}  // namespace swf::avm2
