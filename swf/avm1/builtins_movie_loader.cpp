// Loading other movies from ActionScript 1/2: loadMovie, loadMovieNum, unloadMovie(Num),
// loadVariables(Num) (as MovieClip methods and as the GetURL actions they compile to),
// MovieClipLoader, and the levels above 0.
//
// Design: every form becomes a request (Machine::requestLoad); nothing loads inside the
// call. completeLoads runs at the end of each tick, after that tick's scripts: the file is
// read then through the player's MovieLoads (swf/movie/loaded_movies.h), and the request
// completes then (a MovieClipLoader's at the end of the next tick, a missing file's at
// once): the movie goes into its clip (which keeps its script object, cleared) or level,
// and the MovieClipLoader hears onLoadStart, onLoadProgress and onLoadComplete, or
// onLoadError "URLNotFound". Once the new movies' first frames have run their actions,
// onLoadInit goes to the newest first, as the player's execution order has it. A later
// request for the same clip or level replaces a waiting one; unloading a clip is at once.
// A movie loaded into level 0 takes the root's place.
//
// Limits: at most kMaxPendingLoads requests wait; MovieLoads caps sizes, live movies and
// nesting.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/load_requests.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {

namespace {

constexpr uint8_t kLoadTarget = 0x40;     // GetURL2: the target is a clip to load into
constexpr uint8_t kLoadVariables = 0x80;  // GetURL2: load variables, not a movie

// N of "_levelN", or -1 (callers pass property keys: any case before SWF 7).
int levelIn(const std::string& target) {
  static const std::string kPrefix = "_level";
  if (target.size() <= kPrefix.size() || target.size() > kPrefix.size() + 5) return -1;
  if (target.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  int n = 0;
  for (size_t i = kPrefix.size(); i < target.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(target[i]))) return -1;
    n = n * 10 + (target[i] - '0');
  }
  return n <= kMaxLevel ? n : -1;
}

void broadcast(Machine& m, Object* listener, const char* event, std::vector<Value> args) {
  if (!listener) return;
  args.insert(args.begin(), Value(event));
  m.callMethod(Value(listener), "broadcastMessage", args);
}

void releaseListener(Machine& m, Object* listener) {
  if (!listener) return;
  auto it = std::find_if(m.extraRoots.begin(), m.extraRoots.end(),
                         [&](const Value& v) { return v.isObject() && v.o == listener; });
  if (it != m.extraRoots.end()) m.extraRoots.erase(it);
}

// The size a clip's movie reports: the loaded file's, or the player's own movie's (as its
// header declares it to MovieClip.getBytesTotal, as the file is to MovieClipLoader).
double movieBytes(Machine& m, const Timeline* t, bool fileSize = false) {
  if (t && t->loaded) return double(t->loaded->bytesTotal);
  if (fileSize && m.context().loads) return double(m.context().loads->rootBytes);
  return double(m.movie().header.declaredLength);
}

// The clip's script object stays the same object across a load (scripts that hold it see
// the new movie) but loses its variables and class; _lockroot belongs to the clip and stays.
void keepScriptObject(Machine& m, Object* o, Timeline* now) {
  if (!o || !now || now->ref->scriptObject) return;
  auto lock = o->props.find(m.key("_lockroot"));
  std::optional<Property> kept;
  if (lock != o->props.end()) kept = lock->second;
  o->props.clear();
  if (kept) o->props.emplace(m.key("_lockroot"), *kept);
  o->watches.clear();
  o->proto = m.clipProto;
  o->clip = now->ref;
  now->ref->scriptObject = o;
}

// A later movie load or unload for the same clip or level replaces one still waiting; a
// MovieClipLoader's, cancelled by an unload, still tells of its start.
void dropPending(Machine& m, const std::shared_ptr<TimelineRef>& ref, int lvl, bool unload = false) {
  auto& pending = m.loadRequests->pending;
  for (auto it = pending.begin(); it != pending.end();) {
    bool same = ref ? it->clip == ref : (!it->clip && it->level == lvl);
    if (same && unload && it->listener) {
      it->cancelled = true;
      ++it;
    } else if (same && it->kind != Machine::LoadKind::Variables) {
      releaseListener(m, it->listener);
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

// ---- the machine's side ----

Timeline* firstInitOfLoaded(Machine& m, Timeline& t, uint16_t spriteId) {
  if (!m.loadRequests) m.loadRequests = std::make_unique<Machine::LoadRequests>();
  if (!m.loadRequests->initDone.insert({t.loaded->url, spriteId}).second) return nullptr;
  Timeline* root = &t;
  while (root->parent && root->parent->loaded == t.loaded) root = root->parent;
  return root;
}

int Machine::levelNamed(const std::string& name) { return levelIn(name); }

Timeline* Machine::level(int n) const {
  if (n == 0) return root_;
  return ctx_.loads && n > 0 ? ctx_.loads->level(n) : nullptr;
}

// A clip whose _lockroot is true is the _root of everything inside it.
Timeline* Machine::rootOf(Timeline* t) const {
  if (!t) return root_;
  for (int guard = 0; t && t->parent && guard < 4 * kMaxSpriteNesting; ++guard) {
    if (auto* o = static_cast<Object*>(t->ref->scriptObject)) {
      auto it = o->props.find(key("_lockroot"));
      if (it != o->props.end() && toBooleanPrimitive(it->second.value, version_)) return t;
    }
    t = t->parent;
  }
  return t;
}

int Machine::levelNumber(const Timeline* root) const {
  if (root == root_) return 0;
  return ctx_.loads ? ctx_.loads->levelOf(root) : -1;
}

bool Machine::requestLoad(LoadKind kind, const std::string& url, Timeline* target, int lvl, Object* listener) {
  if (!loadRequests) loadRequests = std::make_unique<LoadRequests>();
  auto& pending = loadRequests->pending;
  if (target && !target->self) {  // a level's root: addressed by its number
    lvl = levelNumber(target);
    target = nullptr;
  }
  if (!target && lvl < 0) return false;
  if (kind == LoadKind::Unload && target) {  // a clip empties at once; only levels wait
    dropPending(*this, target->ref, -1, true);
    if (!target->self || !target->parent || !ctx_.loads) return true;
    std::shared_ptr<TimelineRef> old = target->ref;
    Timeline* now = ctx_.loads->empty(*target->self, *target->parent, ctx_);
    keepScriptObject(*this, static_cast<Object*>(old->scriptObject), now);
    for (auto& r : pending)  // the cancelled requests still name the clip
      if (r.clip == old && now) r.clip = now->ref;
    return true;
  }
  std::shared_ptr<TimelineRef> ref = target ? target->ref : nullptr;
  if (kind != LoadKind::Variables) dropPending(*this, ref, lvl);
  if (pending.size() >= kMaxPendingLoads) return false;
  if (listener) extraRoots.push_back(Value(listener));
  pending.push_back({kind, url, ref, ref ? -1 : lvl, listener, ctx_.tick, false, nullptr});
  return true;
}

bool Machine::loadAction(const std::string& url, const std::string& target, uint8_t flags, Timeline* from) {
  int n = levelIn(target);
  if (!(flags & (kLoadTarget | kLoadVariables)) && n < 0) return false;
  LoadKind kind = (flags & kLoadVariables) ? LoadKind::Variables : url.empty() ? LoadKind::Unload : LoadKind::Movie;
  Timeline* t = n < 0 ? resolveTarget(target, from) : nullptr;
  if (n < 0 && !t) return true;  // no such clip: nothing happens
  requestLoad(kind, url, t, n, nullptr);
  return true;
}

namespace {

struct Completed {
  std::shared_ptr<TimelineRef> ref;
  Object* listener;
};

// A movie loaded into level 0 takes the root's place: the player's own root timeline is
// emptied and stopped, and the new movie, kept as level 0 beside it, becomes _level0.
void emptyRoot(Machine& m, Timeline& root) {
  std::vector<Depth> depths;
  for (const auto& [depth, obj] : root.objects()) depths.push_back(depth);
  for (Depth d : depths) root.removeAt(d, m.context());
  root.drawing.reset();
  root.playing = false;
}

// Puts `movie` at level n (none removes the level); the old movie there goes first.
Timeline* placeLevel(Machine& m, int n, const std::shared_ptr<LoadedMovie>& movie) {
  MovieLoads& loads = *m.context().loads;
  if (n == 0 && !movie) return nullptr;  // level 0 is only ever replaced
  if (n == 0 && !loads.level(0)) emptyRoot(m, *m.rootTimeline());
  if (Timeline* old = loads.level(n)) {
    m.spriteRemoving(*old);
    loads.removeLevel(n);
  }
  if (!movie) return nullptr;
  Timeline* t = loads.makeLevel(n, movie);
  if (!t) return nullptr;
  if (n == 0)
    m.setRoot(*t);
  else
    m.spritePlaced(*t);
  t->enter(m.context());
  return t;
}

// What a file that is no movie shows: nothing, under its own URL.
std::shared_ptr<LoadedMovie> blankMovie(Machine& m, const std::string& url) {
  auto blank = std::make_shared<LoadedMovie>();
  blank->data.header.version = uint8_t(m.version());
  blank->library = std::make_unique<CharacterLibrary>(blank->data);
  blank->url = url.substr(0, url.find('?'));
  return blank;
}

// The clip or level a request aims at, as it stands now; null when it went.
Timeline* targetOf(Machine& m, const Machine::LoadRequests::Request& r) {
  if (r.clip) return r.clip->timeline;
  return m.level(r.level);
}

Timeline* loadMovieInto(Machine& m, const Machine::LoadRequests::Request& r, const Fetched& f) {
  MovieLoads& loads = *m.context().loads;
  if (r.clip) {
    Timeline* t = r.clip->timeline;
    if (!t || !t->self || !t->parent) return nullptr;
    auto* o = static_cast<Object*>(r.clip->scriptObject);
    Timeline* now = loads.showIn(*t->self, *t->parent, f.movie ? f.movie : blankMovie(m, r.url), m.context());
    keepScriptObject(m, o, now);
    return now;
  }
  if (r.level < 0) return nullptr;
  return placeLevel(m, r.level, f.movie);
}

void completeMovie(Machine& m, const Machine::LoadRequests::Request& r, std::vector<Completed>& done) {
  // A query string's pairs become the loaded movie's variables; the file is the rest.
  size_t query = r.url.find('?');
  const Fetched& f = *r.fetched;
  if (f.outcome == Fetched::Outcome::NotFound) {
    Timeline* t = targetOf(m, r);
    broadcast(m, r.listener, "onLoadError", {t ? Value(m.clipObject(t)) : Value(), Value("URLNotFound"), Value(0.0)});
    return;
  }
  if (r.cancelled) {
    if (Timeline* t = targetOf(m, r)) broadcast(m, r.listener, "onLoadStart", {Value(m.clipObject(t))});
    return;
  }
  Timeline* t = loadMovieInto(m, r, f);
  if (!t) return;
  if (query != std::string::npos) setUrlVariables(m, m.clipObject(t), r.url.substr(query + 1));
  double bytes = f.movie ? double(f.size) : 0;
  Value clip(m.clipObject(t));
  broadcast(m, r.listener, "onLoadStart", {clip});
  broadcast(m, r.listener, "onLoadProgress", {clip, Value(bytes), Value(bytes)});
  broadcast(m, r.listener, "onLoadComplete", {clip, Value(0.0)});
  done.push_back({t->ref, r.listener});
}

void completeUnload(Machine& m, const Machine::LoadRequests::Request& r) {
  if (r.level > 0) placeLevel(m, r.level, nullptr);
}

void completeVariables(Machine& m, const Machine::LoadRequests::Request& r) {
  Timeline* t = targetOf(m, r);
  if (!t) return;
  const Fetched& f = *r.fetched;
  if (f.outcome != Fetched::Outcome::Other) return;
  setUrlVariables(m, m.clipObject(t), std::string(f.bytes.begin(), f.bytes.end()));
  m.fireClipEvent(t, ClipAction::Data, "onData");
}

}  // namespace

void Machine::completeLoads() {
  if (!loadRequests || loadRequests->pending.empty() || !ctx_.loads) return;
  // The file is read at the end of the tick that asks for it, and the load completes then;
  // a MovieClipLoader's arrives at the end of the next tick (a missing file fails at once).
  std::vector<LoadRequests::Request> batch, waiting;
  for (auto& r : loadRequests->pending) {
    if (!r.fetched && r.kind != LoadKind::Unload)
      r.fetched = std::make_shared<Fetched>(ctx_.loads->fetch(r.url.substr(0, r.url.find('?'))));
    bool missing = r.fetched && r.fetched->outcome == Fetched::Outcome::NotFound;
    (r.tick < ctx_.tick || missing || !r.listener ? batch : waiting).push_back(std::move(r));
  }
  loadRequests->pending = std::move(waiting);
  std::vector<Completed> done;
  for (const auto& r : batch) {
    if (aborted_) break;
    switch (r.kind) {
      case LoadKind::Movie:
        completeMovie(*this, r, done);
        break;
      case LoadKind::Unload:
        completeUnload(*this, r);
        break;
      case LoadKind::Variables:
        completeVariables(*this, r);
        break;
    }
  }
  runQueue();  // the new movies' first frames
  for (auto it = done.rbegin(); it != done.rend(); ++it)
    if (it->ref->timeline) broadcast(*this, it->listener, "onLoadInit", {Value(clipObject(it->ref->timeline))});
  runQueue();
  for (const auto& r : batch) releaseListener(*this, r.listener);
}

// ---- the script side ----

namespace {

Timeline* self(Machine& m, const Value& t) { return m.timelineOf(t); }

Value clipLoadMovie(Machine& m, Object*, const Value& t, Args& a) {
  if (Timeline* tl = self(m, t); tl && !a.empty())
    m.requestLoad(Machine::LoadKind::Movie, m.toString(a[0]), tl, -1, nullptr);
  return Value();
}

Value clipUnloadMovie(Machine& m, Object*, const Value& t, Args&) {
  if (Timeline* tl = self(m, t)) m.requestLoad(Machine::LoadKind::Unload, "", tl, -1, nullptr);
  return Value();
}

Value clipLoadVariables(Machine& m, Object*, const Value& t, Args& a) {
  if (Timeline* tl = self(m, t); tl && !a.empty())
    m.requestLoad(Machine::LoadKind::Variables, m.toString(a[0]), tl, -1, nullptr);
  return Value();
}

Value clipBytes(Machine& m, Object*, const Value& t, Args&) {
  Timeline* tl = self(m, t);
  return tl ? Value(movieBytes(m, tl)) : Value();
}

// A MovieClipLoader target: a clip, a level number, or a path (a level name or a clip's).
// False when it names nothing; *lvl is set for a level that may not exist yet.
bool loaderTarget(Machine& m, const Value& v, Timeline*& t, int& lvl) {
  t = nullptr;
  lvl = -1;
  if (v.isNumber()) {
    double n = std::floor(v.n);
    if (!(n >= 0 && n <= kMaxLevel)) return false;
    lvl = int(n);
    t = m.level(lvl);
    return true;
  }
  if (v.isString()) {
    lvl = levelIn(v.s);
    if (lvl >= 0) {
      t = m.level(lvl);
      return true;
    }
    t = m.resolveTarget(v.s, m.rootTimeline());
    return t != nullptr;
  }
  t = m.timelineOf(v);
  return t != nullptr;
}

Value loaderLoadClip(Machine& m, Object*, const Value& thisv, Args& a) {
  if (a.size() < 2 || !thisv.isObject()) return Value();
  if (!a[0].isString()) return Value(false);
  Timeline* t;
  int lvl;
  if (!loaderTarget(m, a[1], t, lvl)) return Value(false);
  return Value(m.requestLoad(Machine::LoadKind::Movie, a[0].s, t, lvl, thisv.o));
}

Value loaderUnloadClip(Machine& m, Object*, const Value& thisv, Args& a) {
  if (a.empty() || !thisv.isObject()) return Value();
  Timeline* t;
  int lvl;
  if (!loaderTarget(m, a[0], t, lvl) || (!t && lvl < 0)) return Value(false);
  return Value(m.requestLoad(Machine::LoadKind::Unload, "", t, lvl, nullptr));
}

Value loaderProgress(Machine& m, Object*, const Value&, Args& a) {
  Value v = arg(a, 0);
  if (!v.isString() && !v.isNumber() && !m.timelineOf(v)) return Value();
  Timeline* t;
  int lvl;
  bool found = loaderTarget(m, v, t, lvl) && t;
  Object* o = m.makeObject(Kind::Plain, nullptr);  // no prototype, as the player's
  m.set(o, "bytesLoaded", found ? Value(movieBytes(m, t, true)) : Value());
  m.set(o, "bytesTotal", found ? Value(movieBytes(m, t, true)) : Value());
  return Value(o);
}

// A broadcaster that hears itself.
Value loaderCtor(Machine& m, Object*, const Value& t, Args&) {
  if (!t.isObject()) return Value();
  m.defineOwn(t.o, "_listeners", Value(m.newArray({t})), DontEnum);
  return Value();
}

}  // namespace

void installMovieLoading(Machine& m) {
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"loadMovie", clipLoadMovie},
                       {"unloadMovie", clipUnloadMovie},
                       {"loadVariables", clipLoadVariables},
                       {"getBytesLoaded", clipBytes},
                       {"getBytesTotal", clipBytes}})
    method(m, m.clipProto, n, fn);

  Object* proto = m.newObject();
  defineClass(m, "MovieClipLoader", loaderCtor, nullptr, proto);
  Value bc = m.getOf(m.global(), "AsBroadcaster");
  if (bc.isObject())
    for (const char* n : {"addListener", "removeListener", "broadcastMessage"})
      m.defineOwn(proto, n, m.getOf(bc.o, n), DontEnum);
  method(m, proto, "loadClip", loaderLoadClip);
  method(m, proto, "unloadClip", loaderUnloadClip);
  method(m, proto, "getProgress", loaderProgress);
}

}  // namespace swf::avm1
