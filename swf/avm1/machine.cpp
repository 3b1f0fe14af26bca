#include "swf/avm1/machine.h"

#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/load_requests.h"
#include "swf/avm1/text_fields.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {

namespace {
// The SWF version of the code running: a loaded movie's own when its actions run.
int versionNow(const Machine& m) { return m.running ? m.running->version : m.version(); }
}  // namespace

Machine::Machine(const MovieData& movie, PlayContext& ctx, HostPorts ports)
    : movie_(movie), ctx_(ctx), ports_(ports), version_(movie.header.version) {
  objectProto = makeObject(Kind::Plain, nullptr);
  functionProto = makeObject(Kind::Plain, objectProto);  // typeof "object", as in the player
  global_ = makeObject(Kind::Plain, nullptr);            // _global has no prototype
  installBuiltins(*this);
}

Machine::~Machine() {
  for (auto& o : heap_)
    if (o->clip && o->clip->scriptObject == o.get()) o->clip->scriptObject = nullptr;
}

void Machine::setRoot(Timeline& root) {
  root_ = &root;
  executionList_.push_back(root.ref);
  pendingLoad_.push_back(root.ref);  // the root's onLoad follows its first frame's actions
  // The player's version, as the root's own variable.
  defineOwn(clipObject(&root), "$version", Value(kPlayerVersion));
}

void Machine::advanceTimelines(bool loop) {
  std::vector<std::shared_ptr<TimelineRef>> list(executionList_.begin(), executionList_.end());
  for (auto& r : list) {
    if (!r->timeline) continue;
    queue_.push_back({r, nullptr, false, ClipAction::EnterFrame, "onEnterFrame"});
    r->timeline->advanceOwn(ctx_, r->timeline == root_ ? loop : true);
  }
  executionList_.erase(std::remove_if(executionList_.begin(), executionList_.end(),
                                      [](const std::shared_ptr<TimelineRef>& r) { return !r->timeline; }),
                       executionList_.end());
}

double Machine::nowMs() const {
  if (ports_.clock) return ports_.clock->millisSinceStart();
  return 0;
}

uint32_t Machine::random() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

// ---- objects -------------------------------------------------------------------------

Object* Machine::makeObject(Kind kind, Object* proto) {
  // Collection runs between frames only: a frame's scripts may not fill memory before it
  // comes. Past the cap they stop, as a runaway script does (the object asked for is still
  // made, so no caller meets a null).
  if (heap_.size() >= kMaxHeapObjects) abortScripts();
  heap_.push_back(std::make_unique<Object>(kind));
  Object* o = heap_.back().get();
  o->proto = proto;
  return o;
}

Object* Machine::adopt(std::unique_ptr<Object> o, Object* proto) {
  if (heap_.size() >= kMaxHeapObjects) abortScripts();
  heap_.push_back(std::move(o));
  heap_.back()->proto = proto;
  return heap_.back().get();
}

Object* Machine::newObject(Object* proto) { return makeObject(Kind::Plain, proto ? proto : objectProto); }

Object* Machine::newArray(std::vector<Value> elems) {
  Object* a = makeObject(Kind::Array, arrayProto);
  if (elems.size() > kMaxArrayLength) elems.resize(kMaxArrayLength);
  a->elems = std::move(elems);
  return a;
}

Object* Machine::newFunction(NativeFn fn, int nativeId, NativeFn construct) {
  Object* f = makeObject(Kind::Function, functionProto);
  f->native = fn;
  f->nativeConstruct = construct;
  f->nativeId = nativeId;
  return f;
}

Object* Machine::newError(const std::string& message) {
  Object* e = makeObject(Kind::Error, errorProto);
  defineOwn(e, "message", Value(message));
  return e;
}

Property* Machine::findOwnKey(Object* o, const std::string& k) {
  auto it = o->props.find(k);
  return it == o->props.end() ? nullptr : &it->second;
}

Property* Machine::findOwn(Object* o, const std::string& name) { return findOwnKey(o, key(name)); }

void Machine::defineOwn(Object* o, const std::string& name, const Value& v, uint16_t flags) {
  std::string k = key(name);
  auto it = o->props.find(k);
  if (it == o->props.end()) {
    Property p;
    p.name = name;
    p.value = v;
    p.flags = flags;
    p.order = nextOrder();
    o->props.emplace(k, std::move(p));
  } else {
    it->second.value = v;
    it->second.getter = it->second.setter = nullptr;
    it->second.flags = flags;
  }
}

namespace {

bool arrayIndex(const std::string& name, size_t& index) {
  if (name.empty() || name.size() > 9) return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  if (name.size() > 1 && name[0] == '0') return false;
  index = size_t(std::stoul(name));
  return true;
}

bool isLength(const std::string& k) { return k == "length"; }

}  // namespace

bool Machine::hasOwn(Object* o, const std::string& name) {
  // An object's __proto__ is a property of its own until deleted.
  if (name == "__proto__") return o->proto != nullptr;
  if (o->kind == Kind::Array) {
    size_t i;
    if (arrayIndex(name, i)) return i < o->elems.size() && !o->elems[i].isHole();
    if (isLength(key(name))) return true;
  }
  if (o->kind == Kind::Clip && clipHasOwn(*this, o, name)) return true;
  return findOwn(o, name) != nullptr;
}

bool Machine::hasProperty(Object* o, const std::string& name) {
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto)
    if (hasOwn(o, name)) return true;
  return false;
}

Value Machine::get(const Value& on, const std::string& name) {
  if (on.isObject()) return getOf(on.o, name);
  if (on.isNullish()) return Value();
  if (on.isString() && key(name) == "length") return Value(double(stringLength(on.s)));
  Object* proto = on.isString() ? stringProto : on.isNumber() ? numberProto : booleanProto;
  if (!proto) return Value();
  if (on.isString() && version_ >= 6) {
    // A movie's own _global.String makes the object a string's members are read from.
    Value ctor = getOf(global_, "String");
    Property* original = findOwn(stringProto, "constructor");
    if (ctor.isObject() && ctor.o->isFunction() && original && original->value.o != ctor.o) {
      Value wrapper = construct(ctor, {on});
      if (wrapper.isObject()) return getOf(wrapper.o, name);
    }
  }
  // A primitive's methods see the primitive itself as `this`: look up on the prototype.
  Value v = getOf(proto, name);
  return v;
}

Value Machine::getOf(Object* o, const std::string& name) {
  if (o->kind == Kind::Super) {
    // Read above the method's holder; getters there still see the real `this`.
    if (!o->data) return Value();
    Value self = o->primitive;
    return getFrom(o->data, self.isObject() ? self.o : o->data, name);
  }
  return getFrom(o, o, name);
}

Value Machine::getFrom(Object* o, Object* self, const std::string& name) {
  std::string k = key(name);
  if (k == "__proto__") return o->proto ? Value(o->proto) : Value();
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto) {
    if (o->kind == Kind::Array) {
      size_t i;
      if (arrayIndex(name, i)) {
        if (i < o->elems.size()) return o->elems[i].isHole() ? Value() : o->elems[i];
      } else if (isLength(k)) {
        return Value(double(o->elems.size()));
      }
    }
    if (o->kind == Kind::Clip) {
      Value v;
      if (clipGet(*this, o, name, v)) return v;
    }
    if (o->kind == Kind::Text) {
      Value v;
      if (fieldGet(*this, o, name, v)) return v;
    }
    auto it = o->props.find(k);
    if (it != o->props.end() && !hiddenFor(it->second.flags, versionNow(*this))) {
      const Property& p = it->second;
      if (p.getter) return call(Value(p.getter), Value(self), {}, o);
      return p.value;
    }
  }
  if (o) {
    // A prototype chain that loops: the player gives up on the whole action list.
    if (!recursionExceeded) scriptError("256 levels of recursion were exceeded in one action list.");
    recursionExceeded = true;
    return Value();
  }
  // __resolve is asked for names found nowhere.
  if (k != "__resolve") {
    Value r = getOf(self, "__resolve");
    if (r.isObject() && r.o->isFunction()) return call(r, Value(self), {Value(name)});
  }
  return Value();
}

void Machine::set(Object* o, const std::string& name, const Value& v) {
  if (name.empty()) return;  // the player keeps no property without a name
  std::string k = key(name);
  if (o->kind == Kind::Super) {
    Value self = o->primitive;
    if (!self.isObject()) return;
    for (Object* q = o->data; q; q = q->proto) {
      auto pit = q->props.find(k);
      if (pit != q->props.end() && pit->second.setter) {
        call(Value(pit->second.setter), self, {v}, q);
        return;
      }
    }
    set(self.o, name, v);
    return;
  }
  if (k == "__proto__") {
    o->proto = v.isObject() ? v.o : nullptr;
    return;
  }
  if (o->kind == Kind::Array) {
    size_t i;
    if (arrayIndex(name, i)) {
      if (i >= kMaxArrayLength) return;
      if (i >= o->elems.size()) {
        charge(i + 1 - o->elems.size());
        if (!budgetLeft()) return;
        o->elems.resize(i + 1, Value::hole());
      }
      if (o->elems[i].isHole()) {
        if (o->elemOrder.size() < o->elems.size()) o->elemOrder.resize(o->elems.size(), 0);
        o->elemOrder[i] = nextOrder();
      }
      o->elems[i] = v;
      return;
    }
    if (isLength(k)) {
      double n = toNumber(v);
      if (n >= 0 && n < double(kMaxArrayLength) && n == std::floor(n)) {
        if (size_t(n) > o->elems.size()) charge(size_t(n) - o->elems.size());
        if (budgetLeft()) o->elems.resize(size_t(n), Value::hole());
      }
      return;
    }
  }
  if (o->kind == Kind::Clip && clipSet(*this, o, name, v)) return;
  if (o->kind == Kind::Text && fieldSet(*this, o, name, v)) return;
  Value value = v;
  auto w = o->watches.find(k);
  if (w != o->watches.end()) {
    // A watch sees a stored value as the old one without running a getter: a property that
    // addProperty made virtual shows the value it held before.
    Value old;
    bool accessor = false;
    for (Object* q = o; q && !accessor; q = q->proto) {
      auto pit = q->props.find(k);
      if (pit != q->props.end()) {
        accessor = pit->second.getter != nullptr;
        if (accessor) old = pit->second.value;
        break;
      }
    }
    if (!accessor) old = getOf(o, name);
    auto [fn, data] = w->second;
    value = call(Value(fn), Value(o), {Value(name), old, v, data});
  }
  auto it = o->props.find(k);
  if (it != o->props.end() && hiddenFor(it->second.flags, versionNow(*this))) {
    // A property hidden from this version is replaced by a plain one; one hidden before
    // SWF 7 takes the value and stays hidden.
    if (it->second.flags & 0x400)
      it->second.value = value;
    else
      it->second = Property{name, value, nullptr, nullptr, 0, nextOrder()};
    return;
  }
  if (it != o->props.end()) {
    Property& p = it->second;
    if (p.setter) {
      call(Value(p.setter), Value(o), {value}, o);
      return;
    }
    if (p.getter) return;  // a read-only addProperty
    if (p.flags & ReadOnly) return;
    p.value = value;
    return;
  }
  // A setter further up the prototype chain applies to this object.
  for (Object* q = o->proto; q; q = q->proto) {
    auto pit = q->props.find(k);
    if (pit == q->props.end()) continue;
    bool hidden = hiddenFor(pit->second.flags, versionNow(*this));
    // Hidden from SWF 6, or from SWF 7 down, a setter still runs; hidden otherwise, not.
    if (pit->second.setter && !(hidden && !(pit->second.flags & 0x500))) {
      call(Value(pit->second.setter), Value(o), {value}, q);
      return;
    }
    if (hidden) continue;
    if (pit->second.getter) return;
    break;
  }
  Property p;
  p.name = name;
  p.value = value;
  p.order = nextOrder();
  o->props.emplace(k, std::move(p));
}

bool Machine::deleteProperty(Object* o, const std::string& name) {
  if (name == "__proto__" && o->proto) {
    o->proto = nullptr;
    return true;
  }
  if (o->kind == Kind::Array) {
    size_t i;
    if (arrayIndex(name, i) && i < o->elems.size()) {
      o->elems[i] = Value::hole();
      return true;
    }
  }
  auto it = o->props.find(key(name));
  if (it == o->props.end() || (it->second.flags & DontDelete)) return false;
  o->props.erase(it);
  return true;
}

// In the order the Enumerate actions push, so that a for..in loop (which pops) sees each
// level's names newest first, the prototypes' before the object's own.
std::vector<std::string> Machine::enumerate(Object* o) {
  std::vector<std::vector<std::string>> levels;
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto) {
    std::vector<std::pair<uint64_t, std::string>> ps;
    for (const auto& [k, p] : o->props)
      if (!(p.flags & DontEnum)) ps.push_back({p.order, p.name});
    if (o->kind == Kind::Array)
      for (size_t i = 0; i < o->elems.size(); ++i)
        if (!o->elems[i].isHole()) ps.push_back({i < o->elemOrder.size() ? o->elemOrder[i] : 0, std::to_string(i)});
    std::stable_sort(ps.begin(), ps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> level;
    if (o->kind == Kind::Clip) clipEnumerate(*this, o, level);
    for (const auto& p : ps) level.push_back(p.second);
    levels.push_back(std::move(level));
  }
  // An object's own names hide the same names further up; a loop then sees the prototypes'
  // names (newest first) before the object's own.
  std::vector<std::vector<std::string>> visible(levels.size());
  std::vector<std::string> seen;
  for (size_t l = 0; l < levels.size(); ++l)
    for (auto it = levels[l].rbegin(); it != levels[l].rend(); ++it) {
      std::string k = key(*it);
      if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
      seen.push_back(k);
      visible[l].push_back(*it);
    }
  std::vector<std::string> names;
  for (auto l = visible.rbegin(); l != visible.rend(); ++l) names.insert(names.end(), l->begin(), l->end());
  std::reverse(names.begin(), names.end());
  return names;
}

// ---- conversions -----------------------------------------------------------------------

Value Machine::toPrimitive(const Value& v) {
  if (!v.isObject()) return v;
  Object* o = v.o;
  if (o->kind == Kind::Date) {
    Value s = callMethod(v, "toString", {});
    if (!s.isObject()) return s;
  }
  // valueOf only: an object whose valueOf gives an object stays an object, so a
  // comparison sees NaN and a concatenation its toString.
  Value fn = getOf(o, "valueOf");
  if (!fn.isObject() || !fn.o->isFunction()) return Value();
  Value r = call(fn, v, {});
  return r.isObject() ? v : r;
}

std::string Machine::toString(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
      return version_ >= 7 ? "undefined" : "";
    case Type::Null:
      return "null";
    case Type::Boolean:
      // SWF 4 actions print 1 and 0 (a function, even in a SWF 4 movie, runs as SWF 5).
      if ((running ? running->version : version_) < 5) return v.b ? "1" : "0";
      return v.b ? "true" : "false";
    case Type::Number:
      return numberToString(v.n);
    case Type::String:
      return v.s;
    case Type::Object: {
      if (v.o->kind == Kind::Clip) return targetPath(timelineOf(v), false);
      if (v.o->kind == Kind::Text && fieldOf(v)) return fieldPath(*this, v.o);
      // A String object converts to its own text without asking its toString.
      if (v.o->kind == Kind::String && v.o->primitive.isString()) return v.o->primitive.s;
      // A toString that gives anything but a string stands for the object's type.
      Value r = callMethod(v, "toString", {});
      if (r.isString()) return r.s;
      return v.o->isFunction() ? "[type Function]" : "[type Object]";
    }
  }
  return "";
}

double Machine::toNumber(const Value& v) {
  switch (v.type) {
    case Type::Undefined:
    case Type::Null:
      return version_ >= 7 ? NAN : 0;
    case Type::Boolean:
      return v.b ? 1 : 0;
    case Type::Number:
      return v.n;
    case Type::String:
      return stringToNumber(v.s, version_);
    case Type::Object: {
      if (v.o->kind == Kind::Clip) return NAN;
      Value p = callMethod(v, "valueOf", {});
      // SWF 4 arithmetic knows no objects: one without a primitive value counts as 0.
      // SWF 5 takes a function as 0 too.
      if (p.isObject()) return version_ < 5 || (version_ == 5 && p.o->isFunction()) ? 0 : NAN;
      if (p.isUndefined() && !hasProperty(v.o, "valueOf")) return NAN;
      return toNumber(p);
    }
  }
  return NAN;
}

bool Machine::toBoolean(const Value& v) { return toBooleanPrimitive(v, version_); }

Object* Machine::toObject(const Value& v) {
  switch (v.type) {
    case Type::Object:
      return v.o;
    case Type::String: {
      Object* o = makeObject(Kind::String, stringProto);
      o->primitive = v;
      defineOwn(o, "length", Value(double(stringLength(v.s))), DontEnum | DontDelete);
      return o;
    }
    case Type::Number: {
      Object* o = makeObject(Kind::Number, numberProto);
      o->primitive = v;
      return o;
    }
    case Type::Boolean: {
      Object* o = makeObject(Kind::Boolean, booleanProto);
      o->primitive = v;
      return o;
    }
    default:
      return nullptr;
  }
}

// ---- calls -----------------------------------------------------------------------------

Value Machine::callMethod(const Value& on, const std::string& name, Args args) {
  Value fn = get(on, name);
  if (!fn.isObject() || !fn.o->isFunction()) return Value();
  return call(fn, on, std::move(args));
}

bool Machine::instanceOf(const Value& v, Object* ctor) {
  if (!v.isObject() || !ctor) return false;
  Value protoV = getOf(ctor, "prototype");
  if (!protoV.isObject()) return false;
  int guard = 0;
  for (Object* p = v.o->proto; p && guard < 256; p = p->proto, ++guard) {
    if (p == protoV.o) return true;
    for (Object* i : p->interfaces) {
      if (i == ctor) return true;
      Value ip = getOf(i, "prototype");
      for (Object* q = ip.isObject() ? ip.o : nullptr; q; q = q->proto)
        if (q == protoV.o) return true;
    }
  }
  return false;
}

Value Machine::construct(const Value& ctor, Args args) {
  if (!ctor.isObject() || !ctor.o->isFunction()) return Value();
  Object* f = ctor.o;
  if (f->nativeConstruct) return f->nativeConstruct(*this, f, Value(), args);
  Value protoV = getOf(f, "prototype");
  // A function without a prototype object (the player's own methods) makes objects with
  // no prototype at all.
  Object* o = makeObject(Kind::Plain, protoV.isObject() ? protoV.o : nullptr);
  defineOwn(o, "__constructor__", Value(f), DontEnum | kOnlySwf6Up);
  if (version_ < 7) defineOwn(o, "constructor", Value(f), DontEnum);
  Value r = call(ctor, Value(o), std::move(args));
  if (f->native && r.isObject()) return r;
  if (r.isObject() && !f->native) return r;
  return Value(o);
}

// ---- queue and events -------------------------------------------------------------------

void Machine::trace(const std::string& s) {
  if (!ports_.log) return;
  // The player's log ends a line at a carriage return too ("a\r\nb" is three lines).
  std::string line = s;
  std::replace(line.begin(), line.end(), '\r', '\n');
  ports_.log->trace(line);
}

void Machine::scriptError(const std::string& s) {
  if (ports_.log) ports_.log->scriptError(s);
}

void Machine::abortScripts() {
  if (!aborted_)
    scriptError("A script in this movie is causing the player to run slowly; its scripts stop for this frame.");
  aborted_ = true;
}

void Machine::queueActions(Timeline* t, const Bytes* actions) {
  if (!t || !actions || actions->empty()) return;
  queue_.push_back({t->ref, actions, false});
}

void Machine::frameEntered(Timeline& t, int frame) {
  if (t.loaded && t.loaded->actionScript3()) return;  // an ActionScript 3 movie's actions never run here
  if (frame < 0 || size_t(frame) >= t.frames().size()) return;
  for (const auto& tag : t.frames()[size_t(frame)].tags) {
    if (auto* init = std::get_if<DoInitAction>(&tag)) {
      if (t.loaded) {  // a loaded movie's sprites are its own: they run in its root
        if (Timeline* root = firstInitOfLoaded(*this, t, init->spriteId))
          runActions(init->actions.data(), init->actions.size(), root);
        continue;
      }
      if (std::find(initDone_.begin(), initDone_.end(), init->spriteId) != initDone_.end()) continue;
      initDone_.push_back(init->spriteId);
      // Init actions run before the frame's own actions.
      runActions(init->actions.data(), init->actions.size(), root_ ? root_ : &t);
    }
  }
  for (const auto& tag : t.frames()[size_t(frame)].tags)
    if (auto* a = std::get_if<DoAction>(&tag)) queueActions(&t, &a->actions);
}

void Machine::spritePlaced(Timeline& sprite) {
  if (!sprite.self) {  // a level: a loaded movie's root, which has no placement
    executionList_.push_front(sprite.ref);
    return;
  }
  const Placement& p = sprite.self->place;
  // A sprite exported with a class (Object.registerClass) takes that prototype: done in
  // clipObject. Clip events "initialize"/"construct" run now, "load" once it is placed.
  if (p.clipActions)
    for (const auto& ca : *p.clipActions)
      if (ca.events & (ClipAction::Initialize | ClipAction::Construct)) {
        // These run ahead of the frame actions already queued (those of the frame that
        // placed the sprite among them), after the ones queued before them.
        auto at = std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return !q.init; });
        queue_.insert(at, {sprite.ref, &ca.actions, true});
      }
  // A clip the timeline places, of a class registered for its symbol, is built by the
  // class's constructor once the actions queued before it (its frame's) have run.
  if (p.placedFrame != kScriptPlaced && registeredClass(&sprite).isObject())
    queue_.push_back({sprite.ref, nullptr, false});
  if (p.clipActions)
    for (const auto& ca : *p.clipActions)
      if (ca.events & ClipAction::Load) queue_.push_back({sprite.ref, &ca.actions, false});
  pendingLoad_.push_back(sprite.ref);
  executionList_.push_front(sprite.ref);
  // A movie may hear every clip made through MovieClip.prototype.onConstruct.
  if (clipProto && lookup(clipProto, "onConstruct").isObject())
    callMethod(Value(clipObject(&sprite)), "onConstruct", {});
}

void Machine::spriteRemoving(Timeline& sprite) {
  // The children hear of their unload first, in depth order, then the clip itself.
  std::vector<std::shared_ptr<TimelineRef>> children;
  for (const auto& [depth, obj] : sprite.objects())
    if (obj.timeline) children.push_back(obj.timeline->ref);
  for (auto& c : children)
    if (c->timeline) spriteRemoving(*c->timeline);
  const Placement* p = sprite.self ? &sprite.self->place : nullptr;  // none: a level
  if (p && p->clipActions)
    for (const auto& ca : *p->clipActions)
      if (ca.events & ClipAction::Unload) runActions(ca.actions.data(), ca.actions.size(), &sprite);
  if (auto* o = static_cast<Object*>(sprite.ref->scriptObject)) {
    Value fn = getOf(o, "onUnload");
    if (fn.isObject() && fn.o->isFunction()) call(fn, Value(o), {});
  }
}

void Machine::fireClipEvent(Timeline* t, uint32_t clipEvent, const char* method) {
  if (!t) return;
  std::shared_ptr<TimelineRef> ref = t->ref;
  if (t->self && t->self->place.clipActions)
    for (const auto& ca : *t->self->place.clipActions)
      if ((ca.events & clipEvent) && ref->timeline) runActions(ca.actions.data(), ca.actions.size(), ref->timeline);
  if (!method || !ref->timeline) return;
  auto* o = static_cast<Object*>(ref->scriptObject);
  if (!o) return;
  Value fn = getOf(o, method);
  if (fn.isObject() && fn.o->isFunction()) call(fn, Value(o), {});
}

// Runs the registered class's constructor on the clip of `t`, as `new` would on an object.
void Machine::constructClip(Timeline* t) {
  Value cls = registeredClass(t);
  Object* clip = clipObject(t);
  if (!cls.isObject() || !cls.o->isFunction() || !clip) return;
  defineOwn(clip, "__constructor__", cls, DontEnum);
  if (version() < 7) defineOwn(clip, "constructor", cls, DontEnum);
  call(cls, Value(clip), {}, clip->proto);
}

void Machine::runQueue() {
  size_t guard = 0;
  while (!queue_.empty() && !aborted_ && guard++ < 1000000) {
    Queued q = queue_.front();
    queue_.pop_front();
    if (!q.ref->timeline) continue;
    if (q.clipEvent)
      fireClipEvent(q.ref->timeline, q.clipEvent, q.method);
    else if (!q.actions)
      constructClip(q.ref->timeline);
    else
      runActions(q.actions->data(), q.actions->size(), q.ref->timeline);
  }
  queue_.clear();
  // onLoad of clips placed this frame, after their first frame's actions.
  std::vector<std::shared_ptr<TimelineRef>> loads;
  loads.swap(pendingLoad_);
  for (auto& r : loads) {
    if (!r->timeline || aborted_) continue;
    auto* o = static_cast<Object*>(r->scriptObject);
    if (!o) continue;
    // A clip or button the timeline placed, of no class, has had its load before the
    // frame's actions could give it an onLoad.
    const DisplayObject* self = r->timeline->self;
    bool plain = o->proto == clipProto || o->proto == buttonProto;
    if (self && self->place.placedFrame != kScriptPlaced && plain) continue;
    Value fn = getOf(o, "onLoad");
    if (fn.isObject() && fn.o->isFunction()) call(fn, Value(o), {});
    runQueue();
  }
  deliverPendingHover();
}

void Machine::beforeAdvance() {
  aborted_ = false;
  instructions_ = 0;
  ++ticks_;
  runQueue();
}

void Machine::afterAdvance() {
  runQueue();
  runIntervals();
  soundEvents(*this);
  runQueue();
  completeLoads();
  syncAllVariables(*this);
  collectGarbage();
}

void Machine::runIntervals() {
  double now = nowMs();
  for (size_t i = 0; i < intervals.size() && !aborted_; ++i) {
    if (intervals[i].nextMs > now) continue;
    Interval iv = intervals[i];
    intervals[i].nextMs = now + std::max(1.0, iv.periodMs);
    if (iv.once) intervals.erase(intervals.begin() + long(i--));
    if (iv.method.empty())
      call(iv.fn, iv.thisv, iv.args);
    else
      callMethod(iv.thisv, iv.method, iv.args);
  }
}

}  // namespace swf::avm1
