// Array: elements kept in a vector; methods as Flash Player 8 has them, including sort
// and sortOn with their option flags.
#include <algorithm>
#include <cmath>
#include <functional>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

enum SortFlags { CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8, Numeric = 16 };

// Methods also work on array-likes; for a real array they use its elements.
std::vector<Value>* elems(const Value& t) {
  if (t.isObject() && t.o->kind == Kind::Array) return &t.o->elems;
  return nullptr;
}

Value arrayCtor(Machine& m, Object*, const Value&, Args& a) {
  if (a.size() == 1 && a[0].isNumber()) {
    double n = a[0].n;
    Object* arr = m.newArray();
    if (n >= 0 && n < double(kMaxArrayLength) && n == std::floor(n)) {
      m.charge(size_t(n));
      if (m.budgetLeft()) arr->elems.resize(size_t(n), Value::hole());
    }
    return Value(arr);
  }
  return Value(m.newArray(a));
}

Value push(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  if (!e) return Value();
  for (auto& v : a)
    if (e->size() < kMaxArrayLength) e->push_back(v);
  (void)m;
  return Value(double(e->size()));
}

Value pop(Machine&, Object*, const Value& t, Args&) {
  auto* e = elems(t);
  if (!e || e->empty()) return Value();
  Value v = e->back();
  e->pop_back();
  return v;
}

// Moving the elements down sets every index that stays: holes become undefined elements.
void fillHoles(Object* arr) {
  for (auto& v : arr->elems)
    if (v.isHole()) v = Value();
  arr->elemOrder.clear();
}

Value shift(Machine&, Object*, const Value& t, Args&) {
  auto* e = elems(t);
  if (!e || e->empty()) return Value();
  Value v = e->front().isHole() ? Value() : e->front();
  e->erase(e->begin());
  fillHoles(t.o);
  return v;
}

Value unshift(Machine&, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  if (!e) return Value();
  e->insert(e->begin(), a.begin(), a.end());
  return Value(double(e->size()));
}

std::string joinWith(Machine& m, const std::vector<Value>& e, const std::string& sep) {
  m.charge(e.size());
  std::string s;
  for (size_t i = 0; i < e.size(); ++i) {
    if (i) s += sep;
    if (!e[i].isNullish())
      s += m.toString(e[i]);
    else if (m.version() >= 7 && e[i].isUndefined())
      s += "undefined";
    else if (e[i].type == Type::Null)
      s += "null";
    if (s.size() > kMaxStringBytes) break;
  }
  return s;
}

// join and toString on an object that only inherits from an array: its `length` counts
// elements the player reads as undefined.
std::vector<Value> arrayLike(Machine& m, const Value& t) {
  double n = t.isObject() ? m.toNumber(m.getOf(t.o, "length")) : 0;
  if (!(n > 0)) return {};
  n = std::min(n, double(kMaxArrayLength));
  m.charge(size_t(n));
  return std::vector<Value>(m.budgetLeft() ? size_t(n) : 0, Value());
}

Value join(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  std::vector<Value> like;
  if (!e) e = &(like = arrayLike(m, t));
  std::string sep = a.empty() || a[0].isUndefined() ? "," : m.toString(a[0]);
  return Value(joinWith(m, *e, sep));
}

Value toString(Machine& m, Object*, const Value& t, Args&) {
  auto* e = elems(t);
  return Value(joinWith(m, e ? *e : arrayLike(m, t), ","));
}

Value reverse(Machine&, Object*, const Value& t, Args&) {
  if (auto* e = elems(t)) std::reverse(e->begin(), e->end());
  return t;
}

long clampIndex(Machine& m, const Value& v, long len, long fallback) {
  if (v.isUndefined()) return fallback;
  double d = toInteger(m.toNumber(v));
  if (d < 0) d += double(len);
  return long(std::max(0.0, std::min(double(len), d)));
}

Value slice(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  if (!e) return Value();
  long len = long(e->size());
  long s = clampIndex(m, arg(a, 0), len, 0), f = clampIndex(m, arg(a, 1), len, len);
  std::vector<Value> out;
  for (long i = s; i < f; ++i) out.push_back((*e)[size_t(i)]);
  return Value(m.newArray(std::move(out)));
}

Value splice(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  // No start, or a count that is not a number of at least zero: nothing changes.
  if (!e || a.empty() || a[0].isUndefined()) return Value();
  long len = long(e->size());
  long s = clampIndex(m, a[0], len, 0);
  double want = a.size() > 1 ? m.toNumber(a[1]) : double(len - s);
  if (!(want >= 0)) return Value();
  long count = long(std::min(double(len - s), toInteger(want)));
  std::vector<Value> removed(e->begin() + s, e->begin() + s + count);
  e->erase(e->begin() + s, e->begin() + s + count);
  if (a.size() > 2) e->insert(e->begin() + s, a.begin() + 2, a.end());
  return Value(m.newArray(std::move(removed)));
}

Value concat(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  std::vector<Value> out = e ? *e : std::vector<Value>{};
  for (auto& v : a) {
    if (v.isObject() && v.o->kind == Kind::Array)
      out.insert(out.end(), v.o->elems.begin(), v.o->elems.end());
    else
      out.push_back(v);
    if (out.size() > kMaxArrayLength) break;
  }
  return Value(m.newArray(std::move(out)));
}

// Lower case for comparing: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters.
std::string lower(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + n > s.size() || n > 2) {
      out.append(s, i, std::min(n, s.size() - i));
      i += n;
      continue;
    }
    uint32_t cp = n == 1 ? c : ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3AB) ||
        (cp >= 0x410 && cp <= 0x42F))
      cp += 0x20;
    else if (cp >= 0x400 && cp <= 0x40F)
      cp += 0x50;
    else if (cp >= 0x100 && cp <= 0x17F && !(cp & 1) && cp != 0x130)
      cp += 1;
    if (cp < 0x80) {
      out += char(cp);
    } else {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    }
    i += n;
  }
  return out;
}

// -1, 0, 1 by the sort options: strings by code unit (or ignoring case), or numbers.
int compareValues(Machine& m, const Value& x, const Value& y, int flags) {
  if (flags & Numeric) {
    double a = m.toNumber(x), b = m.toNumber(y);
    if (std::isnan(a) || std::isnan(b)) {
      if (std::isnan(a) && std::isnan(b)) return 0;
      return std::isnan(a) ? 1 : -1;
    }
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::string a = m.toString(x), b = m.toString(y);
  if (x.isUndefined()) a = "undefined";
  if (y.isUndefined()) b = "undefined";
  if (flags & CaseInsensitive) {
    a = lower(a);
    b = lower(b);
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

Value sortWith(Machine& m, const Value& t, std::vector<Value>& e,
               const std::function<int(const Value&, const Value&)>& cmp, int flags) {
  m.charge(e.size() * 8);
  std::vector<size_t> idx(e.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  bool desc = flags & Descending;
  bool duplicate = false;
  std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) {
    if (!m.budgetLeft()) return false;
    int c = cmp(e[x], e[y]);
    if (c == 0) duplicate = true;
    return desc ? c > 0 : c < 0;
  });
  if ((flags & UniqueSort) && duplicate) return Value(0.0);
  if (flags & ReturnIndexedArray) {
    std::vector<Value> out;
    for (size_t i : idx) out.push_back(Value(double(i)));
    return Value(m.newArray(std::move(out)));
  }
  std::vector<Value> sorted;
  for (size_t i : idx) sorted.push_back(e[i]);
  e = std::move(sorted);
  return t;
}

Value sort(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  if (!e) return Value();
  Value fn;
  int flags = 0;
  if (!a.empty() && a[0].isObject() && a[0].o->isFunction()) {
    fn = a[0];
    flags = a.size() > 1 ? toInt32(m.toNumber(a[1])) : 0;
  } else if (!a.empty()) {
    // Neither a function nor options: the player sorts nothing and answers undefined.
    if (a[0].isNullish() || a[0].type == Type::Boolean) return Value();
    // A second argument gives the options even when the first is no function.
    Value opt = a.size() > 1 && !a[1].isUndefined() ? a[1] : a[0];
    if (!opt.isObject()) flags = toInt32(m.toNumber(opt));
  }
  if (fn.isObject())
    return sortWith(
        m, t, *e,
        [&](const Value& x, const Value& y) {
          double r = m.toNumber(m.call(fn, Value(), {x, y}));
          return r < 0 ? -1 : r > 0 ? 1 : 0;
        },
        flags);
  return sortWith(
      m, t, *e, [&](const Value& x, const Value& y) { return compareValues(m, x, y, flags); }, flags);
}

Value sortOn(Machine& m, Object*, const Value& t, Args& a) {
  auto* e = elems(t);
  if (!e || a.empty()) return t;
  std::vector<std::string> fields;
  std::vector<int> fieldFlags;
  if (a[0].isObject() && a[0].o->kind == Kind::Array)
    for (auto& f : a[0].o->elems) fields.push_back(m.toString(f));
  else
    fields.push_back(m.toString(a[0]));
  int flags = 0;
  Value opt = arg(a, 1);
  if (opt.isObject() && opt.o->kind == Kind::Array) {
    for (auto& f : opt.o->elems) fieldFlags.push_back(toInt32(m.toNumber(f)));
  } else if (!opt.isUndefined()) {
    flags = toInt32(m.toNumber(opt));
  }
  return sortWith(
      m, t, *e,
      [&](const Value& x, const Value& y) {
        for (size_t i = 0; i < fields.size(); ++i) {
          int f = i < fieldFlags.size() ? fieldFlags[i] : flags;
          Value fx = m.get(x, fields[i]), fy = m.get(y, fields[i]);
          int c = compareValues(m, fx, fy, f);
          // One option per field: each field's own order (sortWith then sorts ascending).
          if (!fieldFlags.empty() && (f & Descending)) c = -c;
          if (c) return c;
        }
        return 0;
      },
      fieldFlags.empty() ? flags : (flags & ~Descending));
}

}  // namespace

void installArray(Machine& m) {
  m.arrayProto = m.makeObject(Kind::Array, m.objectProto);
  Object* ctor = defineClass(m, "Array", arrayCtor, arrayCtor, m.arrayProto);
  m.arrayCtor = ctor;
  for (auto [name, v] : {std::pair{"CASEINSENSITIVE", 1},
                         {"DESCENDING", 2},
                         {"UNIQUESORT", 4},
                         {"RETURNINDEXEDARRAY", 8},
                         {"NUMERIC", 16}})
    m.defineOwn(ctor, name, Value(double(v)), DontEnum | DontDelete | ReadOnly);
  method(m, m.arrayProto, "push", push);
  method(m, m.arrayProto, "pop", pop);
  method(m, m.arrayProto, "shift", shift);
  method(m, m.arrayProto, "unshift", unshift);
  method(m, m.arrayProto, "join", join);
  method(m, m.arrayProto, "toString", toString);
  method(m, m.arrayProto, "reverse", reverse);
  method(m, m.arrayProto, "slice", slice);
  method(m, m.arrayProto, "splice", splice);
  method(m, m.arrayProto, "concat", concat);
  method(m, m.arrayProto, "sort", sort);
  method(m, m.arrayProto, "sortOn", sortOn);
}

}  // namespace swf::avm1
