// for..in and for each..in: the enumerable properties of one object, by position.
//
// Positions run from 1: first an array's elements, then the dynamic properties in the
// order they were made. A property deleted during the loop is skipped; one added is
// visited if its position is still ahead.
#include <cstdint>

#include "swf/avm2/vm.h"

namespace swf::avm2 {

namespace {

size_t denseCount(Object* o) {
  if (o->kind == ObjKind::Array) return static_cast<ArrayObject*>(o)->items.size();
  if (o->kind == ObjKind::Vector) return static_cast<ArrayObject*>(o)->items.size();
  return 0;
}

}  // namespace

// A dynamic property's name as for..in gives it: names that read as integers (from 0 up to
// the largest int) come back as numbers, as the player stores them.
Value dynamicKeyValue(const std::string& key) {
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return Value::string(key);
  int64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return Value::string(key);
    v = v * 10 + (c - '0');
  }
  return v <= INT32_MAX ? Value::integer(int32_t(v)) : Value::string(key);
}

uint32_t nextEnumIndex(Vm& vm, Object* o, uint32_t i) {
  if (auto next = vm.hooks(o).enumNext) return next(vm, o, i);
  size_t dense = denseCount(o);
  for (size_t k = i; k < dense; ++k)
    if (o->kind == ObjKind::Vector || !static_cast<ArrayObject*>(o)->items[k].isHole()) return uint32_t(k + 1);
  size_t start = i > dense ? i - dense : 0;
  for (size_t k = start; k < o->dyn.positions(); ++k)
    if (o->dyn.enumerableAt(k)) return uint32_t(dense + k + 1);
  return 0;
}

Value enumName(Vm& vm, Object* o, uint32_t i) {
  if (auto name = vm.hooks(o).enumName) return name(vm, o, i);
  size_t dense = denseCount(o);
  if (i == 0) return Value();
  if (i <= dense) return Value::integer(int32_t(i - 1));  // indices are ints, as the player stores them
  size_t k = i - dense - 1;
  return k < o->dyn.positions() ? dynamicKeyValue(o->dyn.keyAt(k)) : Value();
}

Value enumValue(Vm& vm, Object* o, uint32_t i) {
  if (auto value = vm.hooks(o).enumValue) return value(vm, o, i);
  size_t dense = denseCount(o);
  if (i == 0) return Value();
  if (i <= dense) {
    const Value& v = static_cast<ArrayObject*>(o)->items[i - 1];
    return v.isHole() ? Value() : v;
  }
  size_t k = i - dense - 1;
  return k < o->dyn.positions() ? o->dyn.valueAt(k) : Value();
}

}  // namespace swf::avm2
