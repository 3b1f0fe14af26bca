// Clips as scripts see them: script objects made on first use, target paths in slash and
// dot syntax, and the heap's collection.
#include <algorithm>
#include <cmath>

#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/machine.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {

// Made once per display object and cached on its ref; the prototype is clipProto, buttonProto for
// buttons when one exists, or a registered class's prototype, which overrides both.
Object* Machine::clipObject(Timeline* t) {
  if (!t) return nullptr;
  if (t->ref->scriptObject) return static_cast<Object*>(t->ref->scriptObject);
  Object* proto = clipProto;
  if (t->self && t->self->kind == CharacterKind::Button && buttonProto) proto = buttonProto;
  // A sprite exported under a name registered with Object.registerClass takes its class.
  Value cls = registeredClass(t);
  if (cls.isObject()) {
    Value p = getOf(cls.o, "prototype");
    if (p.isObject()) proto = p.o;
  }
  Object* o = makeObject(Kind::Clip, proto);
  o->clip = t->ref;
  // collectGarbage clears this link when the object is freed, so a later call builds a fresh one.
  t->ref->scriptObject = o;
  return o;
}

Value Machine::registeredClass(Timeline* t) {
  Value found;
  if (!t || !t->characterId) return found;
  Value reg = getOf(global_, "__registeredClasses");
  if (!reg.isObject()) return found;
  // Searches the exports of the movie the clip came from; every export with this character id is
  // tried, and the last one with a registered class wins.
  for (const auto& e : t->loaded ? t->loaded->data.exports : movie_.exports)
    if (e.characterId == t->characterId) {
      Value cls = getOf(reg.o, e.name);
      if (cls.isObject()) found = cls;
    }
  return found;
}

Timeline* Machine::timelineOf(const Value& v) {
  if (!v.isObject() || v.o->kind != Kind::Clip || !v.o->clip) return nullptr;
  return v.o->clip->timeline;
}

int Machine::depthOf(Timeline* t) {
  // A level's root reports its level less the offset: _level5 gives -16379, and a negative level
  // number counts as 0.
  if (t && !t->parent) return std::max(0, levelNumber(t)) - kDepthOffset;  // a level's root
  if (!t || !t->parent || !t->self) return -kDepthOffset;
  for (auto& [d, obj] : t->parent->objects())
    if (&obj == t->self) return int(d) - kDepthOffset;
  return -kDepthOffset;
}

std::string Machine::targetPath(Timeline* t, bool slashes) {
  if (!t) return "";
  std::vector<std::string> names;
  Timeline* top = t;
  // Names are collected from the clip upwards and written root-first: a child b of a on level 0 is
  // "/a/b" with slashes and "_level0.a.b" with dots; level 0's root alone is "/".
  for (; top->parent && top->self; top = top->parent) names.push_back(top->self->place.name);
  int level = std::max(0, levelNumber(top));
  if (slashes) {  // a level above 0 leads its slash paths: "_level5/ch"
    std::string s = level ? "_level" + std::to_string(level) : "";
    if (names.empty()) return level ? s : "/";
    for (auto it = names.rbegin(); it != names.rend(); ++it) s += "/" + *it;
    return s;
  }
  std::string s = "_level" + std::to_string(level);
  for (auto it = names.rbegin(); it != names.rend(); ++it) s += "." + *it;
  return s;
}

// Resolves "/a/b", "a/b", "_root.a", "_parent._parent", "_level0/a", "../a" from `from`.
Timeline* Machine::resolveTarget(const std::string& path, Timeline* from) {
  if (path.empty()) return from;
  Timeline* t = from;
  size_t i = 0;
  // A leading slash starts at rootOf the starting clip; the rest is split on '/', '.' and ':'.
  if (path[0] == '/') {
    t = rootOf(from);
    i = 1;
  }
  while (i < path.size() && t) {
    size_t j = path.find_first_of("/.:", i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    // ".." in slash syntax is the parent; a '.' separator between names is a member.
    if (part.empty() && j < path.size() && path[j] == '.' && j + 1 < path.size() && path[j + 1] == '.') {
      t = t->parent;
      i = j + 2;
      if (i < path.size() && path[i] == '/') ++i;
      continue;
    }
    i = j + 1;
    // "a//b": an empty name between two slashes leads nowhere.
    if (part.empty() && j < path.size() && path[j] == '/') return nullptr;
    // Other empty parts, as after a trailing separator, are skipped.
    if (part.empty()) continue;
    std::string k = propertyKey(part, 0);
    if (k == "_root") {
      t = rootOf(t);
      continue;
    }
    if (k == "_parent") {
      t = t->parent;
      continue;
    }
    if (k == "this") continue;
    if (k.rfind("_level", 0) == 0) {
      int n = levelNamed(k);
      // A level name levelNamed does not number goes back to the main root.
      t = n < 0 ? root_ : level(n);
      continue;
    }
    // Any other part is looked up as a member of the clip; a value that is not a clip ends the
    // walk with null.
    Value v = getOf(clipObject(t), part);
    t = timelineOf(v);
  }
  return t;
}

// A variable path: "a/b:x" or "a.b.x" names x on the clip a/b; "a.b" on plain objects
// walks members.
Value Machine::resolvePath(const std::string& path, Activation& act, bool* found) {
  *found = false;
  Timeline* base = timelineOf(Value(act.target));
  // The last colon splits target from variable: "a/b:x" reads x on a/b, and found is set even when
  // x is undefined.
  size_t colon = path.rfind(':');
  if (colon != std::string::npos) {
    Timeline* t = resolveTarget(path.substr(0, colon), base);
    if (!t) return Value();
    *found = true;
    return getOf(clipObject(t), path.substr(colon + 1));
  }
  if (path.find('/') != std::string::npos) {
    Timeline* t = resolveTarget(path, base);
    *found = t != nullptr;
    return t ? Value(clipObject(t)) : Value();
  }
  // Dot path: the first name through the scope chain, then members.
  size_t dot = path.find('.');
  std::string first = path.substr(0, dot);
  Value v;
  std::string k = key(first);
  if (k == "_root")
    v = Value(clipObject(rootOf(base)));
  else if (levelNamed(k) >= 0)
    v = Value(clipObject(level(levelNamed(k))));
  else if (k == "_global")
    v = Value(global_);
  else if (k == "this")
    v = act.thisv;
  else if (k == "_parent")
    v = act.target ? getOf(act.target, "_parent") : Value();
  else {
    // The scope chain is searched from its innermost end.
    for (size_t i = act.scope.size(); i-- > 0;)
      if (hasProperty(act.scope[i], first)) {
        v = getOf(act.scope[i], first);
        break;
      }
  }
  size_t i = dot;
  while (i != std::string::npos && i < path.size()) {
    size_t j = path.find('.', i + 1);
    std::string part = path.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
    // A non-object before the last member makes the whole path undefined and not found.
    if (!v.isObject()) return Value();
    v = getOf(v.o, part);
    i = j;
  }
  *found = !v.isUndefined();
  return v;
}

// ---- the heap ------------------------------------------------------------------------------

void Machine::markValue(const Value& v) {
  if (v.isObject()) mark(v.o);
}

void Machine::mark(Object* root) {
  // An explicit work list rather than recursion, so long prototype or property chains do not
  // deepen the native stack.
  std::vector<Object*> work{root};
  while (!work.empty()) {
    Object* o = work.back();
    work.pop_back();
    if (!o || o->marked) continue;
    o->marked = true;
    auto add = [&](Object* x) {
      if (x && !x->marked) work.push_back(x);
    };
    auto addV = [&](const Value& v) {
      if (v.isObject()) add(v.o);
    };
    add(o->proto);
    for (auto& [k, p] : o->props) {
      addV(p.value);
      add(p.getter);
      add(p.setter);
    }
    for (auto* s : o->scope) add(s);
    add(o->targetClip);
    add(o->data);
    add(o->superCtor);
    for (auto& e : o->elems) addV(e);
    addV(o->primitive);
    for (auto& [k, w] : o->watches) {
      add(w.first);
      addV(w.second);
    }
    add(o->resolve);
    for (auto* i : o->interfaces) add(i);
    // Lets the object's own type add objects it holds beyond these fields.
    o->references(work);
  }
}

namespace {
void markTree(Timeline* t, std::vector<Object*>& out, int depth = 0) {
  // Stops after kMaxSpriteNesting levels; every display object's script object is a root, not only
  // sprites'.
  if (!t || depth > kMaxSpriteNesting) return;
  if (t->ref->scriptObject) out.push_back(static_cast<Object*>(t->ref->scriptObject));
  for (auto& [d, obj] : t->objects()) {
    if (obj.handle.ref && obj.handle.ref->scriptObject)
      out.push_back(static_cast<Object*>(obj.handle.ref->scriptObject));
    if (obj.timeline) markTree(obj.timeline.get(), out, depth + 1);
  }
}
}  // namespace

// Runs only between frames, when no activation holds an object.
void Machine::collectGarbage() {
  // Runs only once the heap has grown past twice the survivors of the last collection plus 1024:
  // after 3000 survivors, at 7024 objects.
  if (heap_.size() < heapAtLastCollect_ * 2 + 1024) return;
  for (auto& o : heap_) o->marked = false;
  std::vector<Object*> roots{global_,      objectProto, functionProto, arrayProto, stringProto, numberProto,
                             booleanProto, clipProto,   errorProto,    dateProto,  arrayCtor};
  markTree(root_, roots);
  for (auto& q : queue_)
    if (q.ref->scriptObject) roots.push_back(static_cast<Object*>(q.ref->scriptObject));
  for (auto* r : listenerRoots) roots.push_back(r);
  for (auto* r : soundsInFlight) roots.push_back(r);
  for (Object* r : roots) mark(r);
  for (auto& iv : intervals) {
    markValue(iv.fn);
    markValue(iv.thisv);
    for (auto& a : iv.args) markValue(a);
  }
  for (auto& v : extraRoots) markValue(v);
  for (auto& v : globalRegisters) markValue(v);
  size_t kept = 0;
  for (auto& o : heap_) {
    if (o->marked) {
      // Survivors are packed to the front in their old order.
      heap_[kept++] = std::move(o);
      continue;
    }
    // Cuts the clip's link to a freed object so clipObject makes a new one instead of returning
    // it.
    if (o->clip && o->clip->scriptObject == o.get()) o->clip->scriptObject = nullptr;
    o.reset();
  }
  heap_.resize(kept);
  heapAtLastCollect_ = kept;
}

}  // namespace swf::avm1
