// Traits, dynamic properties and the collector.
#include "swf/avm2/object.h"

#include <algorithm>

namespace swf::avm2 {

// Looks up the bindings stored under the name, then returns the one whose namespace equals ns
// exactly. The result is null when the name is absent or when none of its bindings is in that
// namespace.
const Binding* Traits::find(const std::string& name, NsId ns) const {
  auto it = byName.find(name);
  if (it == byName.end()) return nullptr;
  for (const auto& b : it->second)
    if (b.ns == ns) return &b;
  return nullptr;
}

// Reuses the const lookup. Casting away const is sound here because this is a non-const member, so
// the Traits that holds the binding is itself mutable.
Binding* Traits::findMutable(const std::string& name, NsId ns) { return const_cast<Binding*>(find(name, ns)); }

const Binding* Traits::find(const std::string& name, const std::vector<NsId>* set) const {
  auto it = byName.find(name);
  if (it == byName.end()) return nullptr;
  // With no set, the first binding stored under the name answers, whatever its namespace; that is
  // the earliest one put under that name.
  if (!set) return it->second.empty() ? nullptr : &it->second.front();
  // A public binding wins over the private or internal ones of the same name the set also
  // opens (a subclass's public field over its base's private one, as the player finds it).
  if (std::find(set->begin(), set->end(), kPublicNs) != set->end())
    for (const auto& b : it->second)
      if (b.ns == kPublicNs) return &b;
  // Without a public match, the order of the set decides. For a set {5, 2} where the name has
  // bindings in 2 and 5, the one in namespace 5 is returned.
  for (NsId ns : *set)
    for (const auto& b : it->second)
      if (b.ns == ns) return &b;
  return nullptr;
}

// Keeps at most one binding per name and namespace. A later put for the same pair, such as an
// override, replaces the earlier entry in place and keeps its position in the list.
void Traits::put(const std::string& name, const Binding& b) {
  auto& list = byName[name];
  for (auto& old : list)
    if (old.ns == b.ns) {
      old = b;
      return;
    }
  list.push_back(b);
}

Value* PropMap::find(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

const Value* PropMap::find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void PropMap::set(const std::string& key, const Value& v) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].value = v;
    return;
  }
  // New keys go at the end of entries_, which gives each() and positional enumeration their
  // insertion order; index_ maps each live key to its position.
  index_[key] = entries_.size();
  entries_.push_back({key, v, true, false});
}

bool PropMap::erase(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  // Erasing only tombstones the entry and drops its value, so positions an enumeration holds stay
  // valid until a compaction.
  entries_[it->second].live = false;
  entries_[it->second].value = Value();
  index_.erase(it);
  // Compact when most entries are dead, so churn cannot grow the table without bound.
  if (entries_.size() > 32 && index_.size() * 4 < entries_.size()) {
    std::vector<Entry> kept;
    for (auto& e : entries_)
      if (e.live) kept.push_back(std::move(e));
    entries_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
  }
  return true;
}

bool PropMap::dontEnum(const std::string& key) const {
  auto it = index_.find(key);
  return it != index_.end() && entries_[it->second].dontEnum;
}

void PropMap::setDontEnum(const std::string& key, bool on) {
  auto it = index_.find(key);
  if (it != index_.end()) entries_[it->second].dontEnum = on;
}

// Reports every value the object reaches: its class, its prototype, its slots, its dynamic values
// (dontEnum ones included) and any host state.
void Object::trace(Heap& heap) {
  heap.mark(cls);
  heap.mark(proto);
  for (const auto& v : slots) heap.mark(v);
  dyn.each([&](const std::string&, const Value& v, bool) { heap.mark(v); });
  if (host) host->trace(heap);
}

void ArrayObject::trace(Heap& heap) {
  Object::trace(heap);
  for (const auto& v : items) heap.mark(v);
}

void FunctionObject::trace(Heap& heap) {
  Object::trace(heap);
  heap.mark(scope);
  heap.mark(boundThis);
  heap.mark(prototypeObj);
  // The method's outer scope is marked too, because calling the closure later needs that scope
  // chain alive.
  if (method) heap.mark(method->scope);
}

void Scope::trace(Heap& heap) {
  Object::trace(heap);
  heap.mark(parent);
  heap.mark(value);
}

bool ClassObject::isSubclassOf(const ClassObject* other) const {
  // Walks the base chain. At each level a matching interface, or an interface that one of its
  // interfaces extends, also counts, so implementing an interface makes a class its subclass here.
  for (const ClassObject* c = this; c; c = c->base) {
    if (c == other) return true;
    for (const ClassObject* i : c->interfaces)
      if (i == other || i->isSubclassOf(other)) return true;
  }
  return false;
}

void ClassObject::trace(Heap& heap) {
  Object::trace(heap);
  heap.mark(base);
  for (auto* i : interfaces) heap.mark(i);
  heap.mark(prototypeObj);
  heap.mark(vectorOf);
  for (auto& kv : vectorSpecs) heap.mark(kv.second);
  // Scopes held by the methods, getters and setters of both the instance and class traits are
  // marked here, because Traits is not a heap object and is never traced on its own.
  for (const Traits* t : {&instanceTraits, &classTraits})
    for (const auto& kv : t->byName)
      for (const auto& b : kv.second)
        for (const Method* m : {b.method, b.getter, b.setter})
          if (m) heap.mark(m->scope);
  if (iinit) heap.mark(iinit->scope);
  for (const auto& s : instanceTraits.slots) heap.mark(s.initial);
}

// The heap owns every object it made, so destroying it frees them all without any tracing.
Heap::~Heap() {
  for (Object* o : objects_) delete o;
}

void Heap::mark(Object* o) {
  // Skipping marked objects ends cycles and traces each object at most once per collection.
  if (!o || o->marked) return;
  o->marked = true;
  pending_.push_back(o);
  // Drained iteratively by the outermost call, so deep structures do not recurse deeply.
  if (draining_) return;
  draining_ = true;
  while (!pending_.empty()) {
    Object* next = pending_.back();
    pending_.pop_back();
    // trace() calls back into mark(). Those nested calls only push, since draining_ is set, and
    // this loop pops them last-in first-out.
    next->trace(*this);
  }
  draining_ = false;
}

// Compacts objects_ in place: marked objects move forward and lose their mark for the next cycle,
// and the rest are deleted. Every root must be marked before this call, or reachable objects are
// freed.
void Heap::sweep() {
  size_t kept = 0;
  for (Object* o : objects_) {
    if (o->marked) {
      o->marked = false;
      objects_[kept++] = o;
    } else {
      delete o;
    }
  }
  objects_.resize(kept);
}

}  // namespace swf::avm2
