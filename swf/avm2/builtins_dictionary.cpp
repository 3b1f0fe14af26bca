// flash.utils.Dictionary: a dynamic object whose keys may be objects, compared by
// identity; other keys are ordinary dynamic properties. Keys are held strongly.
#include <unordered_map>

#include "swf/avm2/vm.h"

namespace swf::avm2 {
void installDictionaryClass(Vm& vm);
Value dynamicKeyValue(const std::string& key);  // as for..in gives a dynamic name

namespace {

struct DictionaryObject : Object {
  std::vector<std::pair<Object*, Value>> entries;  // object keys in insertion order; null = removed
  std::unordered_map<Object*, size_t> index;
  void trace(Heap& heap) override {
    Object::trace(heap);
    for (auto& e : entries) {
      heap.mark(e.first);
      heap.mark(e.second);
    }
  }
};

bool objectKey(const Name& n) { return n.key && n.key->kind != ObjKind::QName; }

bool dictGet(Vm&, Object* o, const Name& n, Value* out) {
  if (!objectKey(n)) return false;
  auto* d = static_cast<DictionaryObject*>(o);
  auto it = d->index.find(n.key);
  *out = it == d->index.end() ? Value() : d->entries[it->second].second;
  return true;
}

bool dictSet(Vm&, Object* o, const Name& n, const Value& v) {
  if (!objectKey(n)) return false;
  auto* d = static_cast<DictionaryObject*>(o);
  auto it = d->index.find(n.key);
  if (it != d->index.end()) {
    d->entries[it->second].second = v;
  } else {
    d->index[n.key] = d->entries.size();
    d->entries.push_back({n.key, v});
  }
  return true;
}

int dictHas(Vm&, Object* o, const Name& n) {
  if (!objectKey(n)) return -1;
  auto* d = static_cast<DictionaryObject*>(o);
  return d->index.count(n.key) ? 1 : 0;
}

int dictDelete(Vm&, Object* o, const Name& n) {
  if (!objectKey(n)) return -1;
  auto* d = static_cast<DictionaryObject*>(o);
  auto it = d->index.find(n.key);
  if (it == d->index.end()) return 1;
  d->entries[it->second] = {nullptr, Value()};
  d->index.erase(it);
  return 1;
}

uint32_t dictNext(Vm&, Object* o, uint32_t i) {
  auto* d = static_cast<DictionaryObject*>(o);
  size_t n = d->entries.size();
  for (size_t k = i; k < n; ++k)
    if (d->entries[k].first) return uint32_t(k + 1);
  size_t start = i > n ? i - n : 0;
  for (size_t k = start; k < o->dyn.positions(); ++k)
    if (o->dyn.enumerableAt(k)) return uint32_t(n + k + 1);
  return 0;
}

Value dictName(Vm&, Object* o, uint32_t i) {
  auto* d = static_cast<DictionaryObject*>(o);
  size_t n = d->entries.size();
  if (i >= 1 && i <= n) return Value::object(d->entries[i - 1].first);
  size_t k = i - n - 1;
  return k < o->dyn.positions() ? dynamicKeyValue(o->dyn.keyAt(k)) : Value();
}

Value dictValue(Vm&, Object* o, uint32_t i) {
  auto* d = static_cast<DictionaryObject*>(o);
  size_t n = d->entries.size();
  if (i >= 1 && i <= n) return d->entries[i - 1].second;
  size_t k = i - n - 1;
  return k < o->dyn.positions() ? o->dyn.valueAt(k) : Value();
}

Value dictCtor(Vm& vm, ClassObject* cls, const Value*, int) {
  auto* d = vm.heap.make<DictionaryObject>();
  d->kind = ObjKind::Dictionary;
  d->cls = cls;
  d->traits = &cls->instanceTraits;
  d->proto = cls->prototypeObj;
  d->dynamic = !cls->sealed || cls == vm.findClass("flash.utils.Dictionary");
  return Value::object(d);
}

}  // namespace

void installDictionaryClass(Vm& vm) {
  ClassObject* c = vm.defineClass("flash.utils", "Dictionary", vm.objectClass, dictCtor, ObjKind::Dictionary, false);
  c->nativeInit = [](Vm&, const Value&, const Value*, int) { return Value(); };
  Vm::SpecialHooks& h = vm.special[size_t(ObjKind::Dictionary)];
  h.get = dictGet;
  h.set = dictSet;
  h.has = dictHas;
  h.del = dictDelete;
  h.enumNext = dictNext;
  h.enumName = dictName;
  h.enumValue = dictValue;
}

}  // namespace swf::avm2
