// Array. The methods are generic as the language defines them: on an Array they work on
// its elements directly, on any other object through its length and index properties.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "swf/avm2/vm.h"

namespace swf::avm2 {
namespace {

// Cap on the element count these methods will build: 1u << 23 is 8388608.
constexpr uint32_t kMaxLength = 1u << 23;

ArrayObject* asArray(const Value& v) {
  return v.isObject() && v.o->kind == ObjKind::Array ? static_cast<ArrayObject*>(v.o) : nullptr;
}

// The elements of any object with a length, holes as holes.
std::vector<Value> elementsOf(Vm& vm, const Value& self) {
  // An Array is copied as its item vector, holes included, and null or undefined throws. Any other
  // object has its length read and then each index, and a length over kMaxLength is rejected
  // before any index is read.
  if (ArrayObject* a = asArray(self)) return a->items;
  if (self.isNullish()) vm.throwNull(self);
  uint32_t n = vm.toUint(vm.getPublic(self, "length"));
  if (n > kMaxLength) vm.throwError("RangeError", 1000, "The system is out of memory.");
  std::vector<Value> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = vm.getProperty(self, vm.nameFromValue(Value::integer(int32_t(i)), nullptr));
  return out;
}

void storeElements(Vm& vm, const Value& self, std::vector<Value> items) {
  // An Array's items are replaced whole. Other objects get each index written, the indices from
  // the new size up to the old length deleted, and length set last.
  if (ArrayObject* a = asArray(self)) {
    a->items = std::move(items);
    return;
  }
  uint32_t old = vm.toUint(vm.getPublic(self, "length"));
  for (size_t i = 0; i < items.size(); ++i)
    vm.setProperty(self, vm.nameFromValue(Value::integer(int32_t(i)), nullptr), items[i]);
  for (size_t i = items.size(); i < old && i < kMaxLength; ++i)
    vm.deleteProperty(self, vm.nameFromValue(Value::integer(int32_t(i)), nullptr));
  vm.setPublic(self, "length", Value::number(double(items.size())));
}

// Holes read as undefined when an element is handed out.
Value el(const Value& v) { return v.isHole() ? Value() : v; }

Value arrayCtor(Vm& vm, ClassObject*, const Value* args, int argc) {
  // A single numeric argument is a length: new Array(3) is three holes, new Array(2.5) or new
  // Array(-1) throws RangeError 1005, and new Array("3") is a one-element array.
  if (argc == 1 && args[0].isNumber()) {
    double d = args[0].num();
    if (d < 0 || d != std::floor(d) || d > 4294967295.0)
      vm.throwError("RangeError", 1005, "Array index is not a positive integer (" + numberToString(d) + ").");
    if (d > kMaxLength) vm.throwError("Error", 1000, "The system is out of memory.");
    return Value::object(vm.newArray(std::vector<Value>(size_t(d), Value::hole())));
  }
  return Value::object(vm.newArray(std::vector<Value>(args, args + argc)));
}

Value arrayInit(Vm& vm, const Value& self, const Value* args, int argc) {
  // For an Array receiver, builds what the constructor would and copies its items into self; any
  // other receiver is left untouched.
  if (ArrayObject* a = asArray(self)) {
    Value made = arrayCtor(vm, nullptr, args, argc);
    a->items = static_cast<ArrayObject*>(made.o)->items;
  }
  return Value();
}

// Calling Array(...) without new behaves like the constructor.
Value arrayCall(Vm& vm, const Value&, const Value* args, int argc) { return arrayCtor(vm, nullptr, args, argc); }

Value lengthGet(Vm&, const Value& self, const Value*, int) {
  ArrayObject* a = asArray(self);
  // Non-Array receivers read 0.
  return Value::number(a ? double(a->items.size()) : 0);
}

Value lengthSet(Vm& vm, const Value& self, const Value* args, int argc) {
  if (ArrayObject* a = asArray(self)) vm.setArrayLength(a, arg(args, argc, 0));
  return Value();
}

std::string joinWith(Vm& vm, const Value& self, const std::string& sep, bool locale = false) {
  // Tracks the objects being joined on this thread; a nested visit gives "", so for a = [1] after
  // a.push(a), a.join() gives "1,".
  static thread_local std::unordered_set<Object*> active;  // cycles print as empty
  if (self.isObject() && !active.insert(self.o).second) return "";
  // Removes the entry on every exit, exceptions included, so a later join of the same object is
  // not cut short.
  struct Leave {
    Object* o;
    ~Leave() {
      if (o) active.erase(o);
    }
  } leave{self.isObject() ? self.o : nullptr};
  std::vector<Value> items = elementsOf(vm, self);
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    // Null and undefined elements, holes included, contribute only the separator.
    if (items[i].isNullish()) continue;
    // toLocaleString asks each element for its own (Object's gives "[object String]").
    out += vm.toString(locale ? vm.callPublic(items[i], "toLocaleString", {}) : items[i]);
    if (out.size() > (64u << 20)) vm.throwError("Error", 1000, "The system is out of memory.");
  }
  return out;
}

Value join(Vm& vm, const Value& self, const Value* a, int c) {
  Value sep = arg(a, c, 0);
  // A missing or undefined separator means ","; any other value goes through toString, so
  // join(null) uses "null".
  return Value::string(joinWith(vm, self, sep.isUndefined() ? "," : vm.toString(sep)));
}

Value toStringFn(Vm& vm, const Value& self, const Value*, int) { return Value::string(joinWith(vm, self, ",")); }
Value toLocaleStringFn(Vm& vm, const Value& self, const Value*, int) {
  return Value::string(joinWith(vm, self, ",", true));
}

Value push(Vm& vm, const Value& self, const Value* a, int c) {
  // Arrays append in place. Other objects go through a read, extend and store round trip, which
  // also updates their length.
  if (ArrayObject* arr = asArray(self)) {
    if (arr->items.size() + size_t(c) > kMaxLength) vm.throwError("Error", 1000, "The system is out of memory.");
    arr->items.insert(arr->items.end(), a, a + c);
    return Value::number(double(arr->items.size()));
  }
  std::vector<Value> items = elementsOf(vm, self);
  items.insert(items.end(), a, a + c);
  size_t n = items.size();
  storeElements(vm, self, std::move(items));
  return Value::number(double(n));
}

Value pop(Vm& vm, const Value& self, const Value*, int) {
  std::vector<Value> items = elementsOf(vm, self);
  if (items.empty()) {
    // An empty generic receiver still gets its length written as 0, as a non-empty pop does
    // through storeElements.
    if (!asArray(self)) vm.setPublic(self, "length", Value::integer(0));
    return Value();
  }
  Value v = el(items.back());
  items.pop_back();
  storeElements(vm, self, std::move(items));
  return v;
}

Value shift(Vm& vm, const Value& self, const Value*, int) {
  std::vector<Value> items = elementsOf(vm, self);
  // Unlike pop, an empty receiver is returned undefined without its length being written.
  if (items.empty()) return Value();
  Value v = el(items.front());
  items.erase(items.begin());
  storeElements(vm, self, std::move(items));
  return v;
}

Value unshift(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  items.insert(items.begin(), a, a + c);
  size_t n = items.size();
  storeElements(vm, self, std::move(items));
  return Value::number(double(n));
}

// Resolves a start or end argument against len. With len 5, -2 gives 3, 7 gives 5, -9 gives 0, NaN
// gives 0, and undefined gives dflt.
size_t relIndex(Vm& vm, const Value& v, size_t len, size_t dflt) {
  if (v.isUndefined()) return dflt;
  double d = vm.toNumber(v);
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  if (d < 0) d += double(len);
  if (d < 0) return 0;
  return d > double(len) ? len : size_t(d);
}

Value slice(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  size_t start = relIndex(vm, arg(a, c, 0), items.size(), 0);
  size_t end = relIndex(vm, arg(a, c, 1), items.size(), items.size());
  std::vector<Value> out;
  // A start at or past end yields an empty array.
  for (size_t i = start; i < end; ++i) out.push_back(items[i]);
  return Value::object(vm.newArray(std::move(out)));
}

Value splice(Vm& vm, const Value& self, const Value* a, int c) {
  if (c == 0) return Value();  // splice() with nothing to say returns undefined, not an empty array
  std::vector<Value> items = elementsOf(vm, self);
  size_t start = relIndex(vm, a[0], items.size(), 0);
  // start is at most items.size(), so this cannot underflow; with no delete count, everything from
  // start onward is removed.
  size_t count = items.size() - start;
  if (c > 1) {
    double d = vm.toNumber(a[1]);
    // The delete count is clamped to the elements left and truncated when converted, so 1.7
    // removes one. For example [a,b,c,d].splice(1,2,x) returns [b,c] and leaves [a,x,d].
    count = std::isnan(d) || d < 0 ? 0 : std::min<double>(d, double(items.size() - start));
  }
  std::vector<Value> removed(items.begin() + long(start), items.begin() + long(start + count));
  items.erase(items.begin() + long(start), items.begin() + long(start + count));
  if (c > 2) items.insert(items.begin() + long(start), a + 2, a + c);
  storeElements(vm, self, std::move(items));
  return Value::object(vm.newArray(std::move(removed)));
}

Value concat(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  for (int i = 0; i < c; ++i) {
    // Array arguments are spread one level deep; anything else, array-like objects included, is
    // appended as one element.
    if (ArrayObject* arr = asArray(a[i]))
      items.insert(items.end(), arr->items.begin(), arr->items.end());
    else
      items.push_back(a[i]);
    if (items.size() > kMaxLength) vm.throwError("Error", 1000, "The system is out of memory.");
  }
  return Value::object(vm.newArray(std::move(items)));
}

Value reverse(Vm& vm, const Value& self, const Value*, int) {
  std::vector<Value> items = elementsOf(vm, self);
  std::reverse(items.begin(), items.end());
  storeElements(vm, self, std::move(items));
  // Returns the receiver itself, now reversed.
  return self;
}

Value indexOf(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  size_t from = relIndex(vm, arg(a, c, 1), items.size(), 0);
  for (size_t i = from; i < items.size(); ++i)
    if (vm.strictEquals(el(items[i]), arg(a, c, 0))) return Value::integer(int32_t(i));
  return Value::integer(-1);
}

Value lastIndexOf(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  if (items.empty()) return Value::integer(-1);
  // With no fromIndex the search starts at the last element. A negative one counts from the end,
  // so -2 in a length-5 array starts at 3, and one that stays negative finds nothing.
  double from = c > 1 ? vm.toNumber(a[1]) : double(items.size() - 1);
  if (std::isnan(from)) from = 0;
  if (from < 0) from += double(items.size());
  if (from < 0) return Value::integer(-1);
  size_t start = std::min<double>(from, double(items.size() - 1));
  // Counts down from start to 0 inclusive; decrementing in the test keeps the unsigned index from
  // wrapping below zero.
  for (size_t i = start + 1; i-- > 0;)
    if (vm.strictEquals(el(items[i]), arg(a, c, 0))) return Value::integer(int32_t(i));
  return Value::integer(-1);
}

enum class Iter { Every, Some, ForEach, Map, Filter };

Value iterate(Vm& vm, const Value& self, const Value* a, int c, Iter kind) {
  // Elements are captured before any callback runs, so changes the callback makes to the array do
  // not change what is visited.
  std::vector<Value> items = elementsOf(vm, self);
  Value fn = arg(a, c, 0), thisArg = arg(a, c, 1);
  // A null or undefined callback is not an error: map gives an array of undefined of the same
  // length, filter an empty array, every true and some false.
  if (fn.isNullish()) {
    if (kind == Iter::Map) return Value::object(vm.newArray(std::vector<Value>(items.size())));
    if (kind == Iter::Filter) return Value::object(vm.newArray());
    return kind == Iter::ForEach ? Value() : Value::boolean(kind == Iter::Every);
  }
  if (!fn.isObject() || (fn.o->kind != ObjKind::Function && fn.o->kind != ObjKind::Class))
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert " + vm.className(fn) + " to Function.");
  std::vector<Value> out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The callback gets the element, its index and the receiver, with thisArg as this.
    Value args[3] = {el(items[i]), Value::integer(int32_t(i)), self};
    Value r = vm.call(fn, thisArg, args, 3);
    switch (kind) {
      case Iter::Every:
        if (!vm.toBoolean(r)) return Value::boolean(false);
        break;
      case Iter::Some:
        if (vm.toBoolean(r)) return Value::boolean(true);
        break;
      case Iter::ForEach:
        break;
      case Iter::Map:
        out.push_back(r);
        break;
      case Iter::Filter:
        // Filter keeps the element as it was passed to the callback, so a kept hole becomes
        // undefined.
        if (vm.toBoolean(r)) out.push_back(args[0]);
        break;
    }
  }
  if (kind == Iter::Every) return Value::boolean(true);
  if (kind == Iter::Some) return Value::boolean(false);
  if (kind == Iter::ForEach) return Value();
  return Value::object(vm.newArray(std::move(out)));
}

Value every(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Every); }
Value some(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Some); }
Value forEach(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::ForEach); }
Value map(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Map); }
Value filter(Vm& vm, const Value& s, const Value* a, int c) { return iterate(vm, s, a, c, Iter::Filter); }

Value insertAt(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  // The position follows relIndex, so -1 inserts before the last element and large values append.
  size_t at = relIndex(vm, arg(a, c, 0), items.size(), 0);
  items.insert(items.begin() + long(at), arg(a, c, 1));
  storeElements(vm, self, std::move(items));
  return Value();
}

Value removeAt(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  // A negative index counts from the end, so -1 removes the last element. NaN, or an index still
  // out of range, returns undefined and leaves the array unchanged.
  double d = std::trunc(vm.toNumber(arg(a, c, 0)));
  if (d < 0) d = std::max(0.0, d + double(items.size()));
  if (!(d >= 0 && d < double(items.size()))) return Value();
  Value r = el(items[size_t(d)]);
  items.erase(items.begin() + long(d));
  storeElements(vm, self, std::move(items));
  return r;
}

// Bit flags that combine with |, and the same values as the Array constants installed below.
enum SortFlags { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// The player's default order: undefined last, the rest by their strings (or numbers).
int compareValues(Vm& vm, const Value& x, const Value& y, int flags) {
  // Undefined orders after every other value and equal to another undefined.
  if (x.isUndefined() || y.isUndefined()) return x.isUndefined() ? (y.isUndefined() ? 0 : 1) : -1;
  if (flags & kNumeric) {
    double a = vm.toNumber(x), b = vm.toNumber(y);
    // A NaN operand compares equal to everything.
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::string a = vm.toString(x), b = vm.toString(y);
  if (flags & kCaseInsensitive) {
    for (auto& ch : a) ch = char(tolower(static_cast<unsigned char>(ch)));
    for (auto& ch : b) ch = char(tolower(static_cast<unsigned char>(ch)));
  }
  // Strings compare by byte value, so "B" sorts before "a" unless CASEINSENSITIVE lowercases both.
  return a < b ? -1 : a > b ? 1 : 0;
}

Value sortWith(Vm& vm, const Value& self, std::vector<Value> items,
               const std::function<int(const Value&, const Value&)>& cmp, int flags) {
  // Sorts positions rather than values, so RETURNINDEXEDARRAY can report them and ties between
  // distinct positions can be detected.
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (auto& v : items) v = el(v);
  bool duplicate = false;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    int r = cmp(items[x], items[y]);
    // Any tie between two different elements marks the sort as not unique.
    if (r == 0 && x != y) duplicate = true;
    return (flags & kDescending) ? r > 0 : r < 0;
  });
  // UNIQUESORT with a tie returns 0 and leaves the receiver unchanged.
  if ((flags & kUniqueSort) && duplicate) return Value::integer(0);
  if (flags & kReturnIndexedArray) {
    std::vector<Value> idx;
    // The receiver is left unchanged; sorting ["c","a","b"] this way returns [1,2,0].
    for (size_t i : order) idx.push_back(Value::number(double(i)));
    return Value::object(vm.newArray(std::move(idx)));
  }
  std::vector<Value> sorted;
  for (size_t i : order) sorted.push_back(items[i]);
  storeElements(vm, self, std::move(sorted));
  return self;
}

Value sort(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  Value fn;
  int flags = 0;
  // A function or class as the first argument is the comparator, with flags second; otherwise the
  // first argument is read as the flags.
  if (c > 0 && a[0].isObject() && (a[0].o->kind == ObjKind::Function || a[0].o->kind == ObjKind::Class)) {
    fn = a[0];
    if (c > 1) flags = vm.toInt(a[1]);
  } else if (c > 0) {
    flags = vm.toInt(a[0]);
  }
  if (fn.isObject())
    return sortWith(
        vm, self, std::move(items),
        [&](const Value& x, const Value& y) {
          Value args[2] = {x, y};
          // The comparator runs with this set to null. Only the sign of its numeric result is
          // used, and NaN counts as equal.
          double r = vm.toNumber(vm.call(fn, Value::null(), args, 2));
          return r < 0 ? -1 : r > 0 ? 1 : 0;
        },
        flags);
  return sortWith(
      vm, self, std::move(items), [&](const Value& x, const Value& y) { return compareValues(vm, x, y, flags); },
      flags);
}

Value sortOn(Vm& vm, const Value& self, const Value* a, int c) {
  std::vector<Value> items = elementsOf(vm, self);
  std::vector<std::string> fields;
  std::vector<int> fieldFlags;
  Value names = arg(a, c, 0), opts = arg(a, c, 1);
  // Field names come from an Array argument, or from a single value converted to a string.
  if (ArrayObject* arr = asArray(names)) {
    for (auto& v : arr->items) fields.push_back(vm.toString(el(v)));
  } else {
    fields.push_back(vm.toString(names));
  }
  int flags = 0;
  // An options Array gives each field its own flags by position. A single value applies to every
  // field and is the only way flags reach sortWith.
  if (ArrayObject* arr = asArray(opts)) {
    for (auto& v : arr->items) fieldFlags.push_back(vm.toInt(el(v)));
  } else {
    flags = vm.toInt(opts);
  }
  auto cmp = [&](const Value& x, const Value& y) {
    for (size_t i = 0; i < fields.size(); ++i) {
      int f = i < fieldFlags.size() ? fieldFlags[i] : flags;
      // Non-object elements read undefined for every field, so under the default order they sort
      // last.
      Value fx = x.isObject() ? vm.getPublic(x, fields[i]) : Value();
      Value fy = y.isObject() ? vm.getPublic(y, fields[i]) : Value();
      int r = compareValues(vm, fx, fy, f);
      // Descending is applied per field here, so it is masked out of the flags given to sortWith
      // and the order is not reversed twice.
      if (f & kDescending) r = -r;
      if (r) return r;
    }
    return 0;
  };
  return sortWith(vm, self, std::move(items), cmp, flags & ~kDescending);
}

}  // namespace

// Lets other list types share Array's toLocaleString behaviour.
Value listToLocaleString(Vm& vm, const Value& self, const Value* a, int c) { return toLocaleStringFn(vm, self, a, c); }

void installArrayClass(Vm& vm) {
  ClassObject* a = vm.defineClass("", "Array", vm.objectClass, arrayCtor, ObjKind::Array, false);
  vm.arrayClass = a;
  a->callFn = arrayCall;
  a->nativeInit = arrayInit;
  vm.getter(a, "length", lengthGet);
  vm.setter(a, "length", lengthSet);
  struct {
    const char* name;
    NativeFn fn;
    int len;
  } fns[] = {
      {"join", join, 1},
      {"toString", toStringFn, 0},
      {"toLocaleString", toLocaleStringFn, 0},
      {"push", push, 1},
      {"pop", pop, 0},
      {"shift", shift, 0},
      {"unshift", unshift, 1},
      {"slice", slice, 2},
      {"splice", splice, 2},
      {"concat", concat, 1},
      {"reverse", reverse, 0},
      {"indexOf", indexOf, 1},
      {"lastIndexOf", lastIndexOf, 1},
      {"every", every, 1},
      {"some", some, 1},
      {"forEach", forEach, 1},
      {"map", map, 1},
      {"filter", filter, 1},
      {"sort", sort, 0},
      {"sortOn", sortOn, 2},
      {"insertAt", insertAt, 2},
      {"removeAt", removeAt, 1},
  };
  for (const auto& f : fns) vm.protoMethod(a, f.name, f.fn, f.len);
  vm.constant(a, "CASEINSENSITIVE", Value::integer(kCaseInsensitive));
  vm.constant(a, "DESCENDING", Value::integer(kDescending));
  vm.constant(a, "UNIQUESORT", Value::integer(kUniqueSort));
  vm.constant(a, "RETURNINDEXEDARRAY", Value::integer(kReturnIndexedArray));
  vm.constant(a, "NUMERIC", Value::integer(kNumeric));
  // Array.length, the constructor's declared parameter count, is 1.
  vm.constant(a, "length", Value::integer(1));
}

}  // namespace swf::avm2
