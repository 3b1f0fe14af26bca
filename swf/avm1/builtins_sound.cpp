// Sound: a script's handle on the sound of one clip (or, made without a target, of the
// whole movie).
//
// A Sound object remembers its target as a path, taken when it is made (a clip's own path,
// anything else as its string), and finds the clip again on every call, as the player
// does: a target renamed or removed makes the calls answer undefined, and a new clip of
// that name is the target again. Volume, pan and the channel weights belong to the target
// clip, not to the object, so every Sound of one clip shares them. A Sound made without a
// target (or with null) has the whole movie's; _root is a clip like the others here, with
// settings of its own. A Sound plays a sound of the library (attachSound, by linkage name) or an MP3
// file read through the host's loader (loadSound, whose onID3 and onLoad come before it
// returns: a local file is there at once). onSoundComplete fires once a tick, after the
// frame's scripts, never in the middle of one.
#include <algorithm>
#include <cmath>

#include "swf/audio/id3_tags.h"
#include "swf/audio/movie_audio.h"
#include "swf/audio/sound_decode.h"
#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"
#include "swf/format/tag_codes.h"

namespace swf::avm1 {
namespace {

struct SoundData : HostData {
  bool global = true;  // made without a target
  std::string path;    // the target's path otherwise
  uint16_t soundId = 0;
  std::shared_ptr<audio::EventSound> loaded;  // loadSound
  bool loadRequested = false;
  bool loadPending = false;  // reading the file (onID3 runs meanwhile)
  size_t bytes = 0;
  std::vector<audio::Mixer::VoiceId> voices;  // started and not yet ended
  double lastPositionMs = 0;                  // where the newest voice was when it ended
};

SoundData* dataOf(const Value& t) { return t.isObject() ? dynamic_cast<SoundData*>(t.o->hostData.get()) : nullptr; }

// The owner of the target's sounds in the audio layer (null: the whole movie); false when
// the target is not on the stage or there is no sound at all.
bool ownerOf(Machine& m, const SoundData& d, const void** owner) {
  if (!m.audio) return false;
  *owner = nullptr;
  if (d.global) return true;
  Timeline* t = m.resolveTarget(d.path, m.rootTimeline());
  *owner = t;
  return t != nullptr;
}

// setVolume and setPan convert as the player's own code does: NaN and numbers beyond 32 bits
// are the smallest integer, not wrapped.
int32_t toIntOrLowest(double n) {
  if (std::isnan(n) || n >= 2147483648.0 || n <= -2147483649.0) return INT32_MIN;
  return int32_t(n);
}

int32_t wrap32(int64_t n) { return int32_t(uint32_t(uint64_t(n))); }

double lengthMs(const audio::EventSound& s) { return std::round(double(s.length()) * 1000 / s.rate()); }

void track(Machine& m, Object* o) {
  if (std::find(m.soundsInFlight.begin(), m.soundsInFlight.end(), o) == m.soundsInFlight.end())
    m.soundsInFlight.push_back(o);
}

uint16_t exportedSound(Machine& m, const std::string& name) {
  for (const auto& e : m.movie().exports) {
    bool same = m.version() >= 7 ? e.name == name : propertyKey(e.name, 6) == propertyKey(name, 6);
    if (!same) continue;
    const Character* c = m.movie().find(e.characterId);
    const auto* raw = c ? std::get_if<RawCharacter>(&c->def) : nullptr;
    if (raw && raw->code == kDefineSound) return e.characterId;
  }
  return 0;
}

Value getDuration(Machine& m, Object*, const Value& t, Args&);
Value getPosition(Machine& m, Object*, const Value& t, Args&);
void addTimeProperties(Machine& m, Object* o);

Value ctor(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  auto d = std::make_unique<SoundData>();
  Value target = arg(a, 0);
  if (!target.isNullish()) {
    d->global = false;
    Timeline* clip = m.timelineOf(target);
    d->path = clip ? m.targetPath(clip, false) : m.toString(target);
  }
  t.o->hostData = std::move(d);
  m.defineOwn(t.o, "checkPolicyFile", Value(false), DontEnum);
  return Value();
}

Value getVolume(Machine& m, Object*, const Value& t, Args&) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  return Value(double(m.audio->levels(owner).volume));
}

Value setVolume(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  audio::SoundLevels l = m.audio->levels(owner);
  l.volume = a.empty() ? 0 : toIntOrLowest(m.toNumber(a[0]));
  m.audio->setLevels(owner, l);
  return Value();
}

// Pan is not stored: it is read back from the weights of the side it took off.
Value getPan(Machine& m, Object*, const Value& t, Args&) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  audio::SoundLevels l = m.audio->levels(owner);
  int64_t pan = l.ll == 100 ? std::abs(int64_t(l.rr)) - 100 : 100 - std::abs(int64_t(l.ll));
  return Value(double(wrap32(pan)));
}

Value setPan(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  audio::SoundLevels l = m.audio->levels(owner);
  int64_t pan = a.empty() ? 0 : toIntOrLowest(m.toNumber(a[0]));
  l.ll = pan >= 0 ? wrap32(100 - pan) : 100;
  l.rr = pan >= 0 ? 100 : wrap32(100 + pan);
  l.lr = l.rl = 0;
  m.audio->setLevels(owner, l);
  return Value();
}

Value getTransform(Machine& m, Object*, const Value& t, Args&) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  audio::SoundLevels l = m.audio->levels(owner);
  Object* o = m.newObject();
  m.set(o, "ll", Value(double(l.ll)));
  m.set(o, "lr", Value(double(l.lr)));
  m.set(o, "rr", Value(double(l.rr)));
  m.set(o, "rl", Value(double(l.rl)));
  return Value(o);
}

// Weights the object does not name itself (inherited ones are not read) keep their values.
Value setTransform(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  Value from = arg(a, 0);
  if (!d || !from.isObject() || !ownerOf(m, *d, &owner)) return Value();
  audio::SoundLevels l = m.audio->levels(owner);
  for (auto [name, field] :
       {std::pair<const char*, int32_t*>{"ll", &l.ll}, {"lr", &l.lr}, {"rl", &l.rl}, {"rr", &l.rr}})
    if (m.hasOwn(from.o, name)) *field = toInt32(m.toNumber(m.getOf(from.o, name)));
  m.audio->setLevels(owner, l);
  return Value();
}

Value attachSound(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || a.empty() || !ownerOf(m, *d, &owner)) return Value();
  uint16_t id = exportedSound(m, m.toString(a[0]));
  if (!id) return Value();
  d->soundId = id;
  d->loaded = nullptr;
  d->loadRequested = false;
  d->lastPositionMs = 0;
  addTimeProperties(m, t.o);
  return Value();
}

Value start(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || (!d->soundId && !d->loaded) || !ownerOf(m, *d, &owner)) return Value();
  SoundInfo info;
  double offset = a.empty() ? 0 : m.toNumber(a[0]);
  if (offset > 0) info.inPoint = uint32_t(std::min(offset, 86400.0) * 44100);
  double loops = a.size() < 2 ? 1 : m.toNumber(a[1]);
  info.loops = uint16_t(loops >= 1 ? std::min(loops, 65535.0) : 1);
  audio::Mixer::VoiceId voice =
      d->loaded ? m.audio->startLoaded(d->loaded, info, owner) : m.audio->startSound(d->soundId, info, owner);
  if (!voice) return Value();
  d->voices.push_back(voice);
  track(m, t.o);
  return Value();
}

// No name: every sound of the target (of the whole movie for a Sound without one); streams
// play on.
Value stop(Machine& m, Object*, const Value& t, Args& a) {
  const void* owner;
  SoundData* d = dataOf(t);
  if (!d || !ownerOf(m, *d, &owner)) return Value();
  uint16_t id = 0;
  if (!a.empty() && !(id = exportedSound(m, m.toString(a[0])))) return Value();
  if (!d->voices.empty() && m.audio->mixer().playing(d->voices.back()))
    d->lastPositionMs = m.audio->positionMs(d->voices.back());
  if (owner)
    m.audio->stopSounds(owner, id);
  else
    m.audio->mixer().stopWhere([id](const audio::VoiceTag& tag) { return !tag.stream && (!id || tag.soundId == id); });
  d->voices.erase(std::remove_if(d->voices.begin(), d->voices.end(),
                                 [&](audio::Mixer::VoiceId v) { return !m.audio->mixer().playing(v); }),
                  d->voices.end());
  return Value();
}

Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value boundObject(Machine&, Object* self, const Value&, Args&) { return self->data ? Value(self->data) : Value(); }

// Sound.id3: an object without a prototype (it prints as undefined, as the player's does),
// each frame under its id and the common ones under a name too; COMM holds every comment,
// `comment` the last. Read-only once there, unless the script put an id3 of its own first.
void setId3(Machine& m, Object* o, const std::vector<uint8_t>& file) {
  auto frames = audio::readId3Frames(file.data(), file.size());
  if (frames.empty()) return;
  static const std::pair<const char*, const char*> kNames[] = {
      {"TPE1", "artist"}, {"TALB", "album"}, {"TIT2", "songname"}, {"TRCK", "track"},
      {"TYER", "year"},   {"TCON", "genre"}, {"COMM", "comment"}};
  Object* tags = m.makeObject(Kind::Plain, nullptr);
  std::vector<Value> comments;
  for (const auto& [id, text] : frames) {
    for (const auto& [frameId, name] : kNames)
      if (id == frameId) m.set(tags, name, Value(text));
    if (id == "COMM") {
      comments.push_back(Value(text));
      if (comments.size() == 1) m.set(tags, "COMM", Value());
    } else {
      m.set(tags, id, Value(text));
    }
  }
  if (!comments.empty()) m.set(tags, "COMM", Value(m.newArray(comments)));
  if (m.hasOwn(o, "id3")) return;
  m.defineOwn(o, "id3", Value(), DontEnum | DontDelete);
  Property* p = m.findOwn(o, "id3");
  p->getter = m.newFunction(boundObject);
  p->getter->data = tags;
  p->setter = m.newFunction(nothing);
}

// Local files arrive at once: onID3 (when the file has tags) and onLoad are called before
// loadSound returns, and a streaming sound starts between the two.
Value loadSound(Machine& m, Object*, const Value& t, Args& a) {
  SoundData* d = dataOf(t);
  if (!d || !m.audio) return Value();
  for (auto v : d->voices) m.audio->mixer().stop(v);
  d->voices.clear();
  d->soundId = 0;
  d->loaded = nullptr;
  d->loadRequested = true;
  d->loadPending = true;
  d->bytes = 0;
  d->lastPositionMs = 0;
  addTimeProperties(m, t.o);
  std::vector<uint8_t> bytes;
  LoaderPort* loader = m.ports().loader;
  if (loader && loader->load(m.toString(arg(a, 0)), bytes)) {
    d->bytes = bytes.size();
    setId3(m, t.o, bytes);
    std::string error;
    d->loaded = audio::decodeMp3File(std::move(bytes), m.ports().mp3, &error);
    if (!error.empty()) m.scriptError("loadSound: " + error);
    if (m.hasOwn(t.o, "id3") && d->loaded) m.callMethod(t, "onID3", {Value(true)});
  }
  d->loadPending = false;
  if (d->loaded && m.toBoolean(arg(a, 1))) {
    Args none;
    start(m, nullptr, t, none);
  }
  m.callMethod(t, "onLoad", {Value(d->loaded != nullptr)});
  return Value();
}

Value getPosition(Machine& m, Object*, const Value& t, Args&) {
  SoundData* d = dataOf(t);
  if (!d || !m.audio || (!d->soundId && !d->loadRequested)) return Value();
  for (auto it = d->voices.rbegin(); it != d->voices.rend(); ++it)
    if (m.audio->mixer().playing(*it)) return Value(std::trunc(m.audio->positionMs(*it)));
  return Value(std::trunc(d->lastPositionMs));
}

Value getDuration(Machine& m, Object*, const Value& t, Args&) {
  SoundData* d = dataOf(t);
  if (!d || !m.audio) return Value();
  if (d->loadRequested) return Value(d->loaded && !d->loadPending ? lengthMs(*d->loaded) : 0.0);
  if (!d->soundId) return Value();
  double ms = m.audio->durationMs(d->soundId);
  return ms < 0 ? Value() : Value(std::round(ms));
}

Value getBytesLoaded(Machine&, Object*, const Value& t, Args&) {
  SoundData* d = dataOf(t);
  if (!d || !d->loadRequested) return Value();
  return Value(double(d->loadPending ? 0 : d->bytes));
}

Value getBytesTotal(Machine&, Object*, const Value& t, Args&) {
  SoundData* d = dataOf(t);
  if (!d || !d->loadRequested) return Value();
  return Value(double(d->bytes));
}

// duration and position appear on a Sound once it has a sound (read-only from then on).
// Values a script stored under both names before stay; one of them alone is replaced, as
// the player puts the pair in place together.
void addTimeProperties(Machine& m, Object* o) {
  if (m.hasOwn(o, "duration") && m.hasOwn(o, "position")) return;
  for (auto [name, get] : {std::pair<const char*, NativeFn>{"duration", getDuration}, {"position", getPosition}}) {
    m.deleteProperty(o, name);
    m.defineOwn(o, name, Value(), DontEnum | DontDelete);
    Property* p = m.findOwn(o, name);
    p->getter = m.newFunction(get);
    p->setter = m.newFunction(nothing);
  }
}

// One Sound object's events; false once it has none to wait for.
bool fireEvents(Machine& m, Object* o) {
  SoundData* d = dataOf(Value(o));
  if (!d || !m.audio) return false;
  std::vector<audio::Mixer::VoiceId> ended;
  for (auto v : d->voices)
    if (!m.audio->mixer().playing(v)) ended.push_back(v);
  for (auto v : ended) {
    auto it = std::find(d->voices.begin(), d->voices.end(), v);
    if (it == d->voices.end()) continue;  // a handler stopped it meanwhile
    d->voices.erase(it);
    if (d->loaded)
      d->lastPositionMs = lengthMs(*d->loaded);
    else if (d->soundId)
      d->lastPositionMs = std::max(0.0, m.audio->durationMs(d->soundId));
    m.callMethod(Value(o), "onSoundComplete", {});
  }
  return !d->voices.empty();
}

}  // namespace

void soundEvents(Machine& m) {
  std::vector<Object*> sounds = m.soundsInFlight;
  std::vector<Object*> keep;
  for (Object* o : sounds)
    if (m.budgetLeft() ? fireEvents(m, o) : true) keep.push_back(o);
  // Handlers may have started others meanwhile.
  for (Object* o : m.soundsInFlight)
    if (std::find(sounds.begin(), sounds.end(), o) == sounds.end()) keep.push_back(o);
  m.soundsInFlight = std::move(keep);
}

void installSound(Machine& m) {
  Object* proto = m.newObject();
  defineClass(m, "Sound", ctor, nullptr, proto);
  for (auto [n, f] : {std::pair<const char*, NativeFn>{"attachSound", attachSound},
                      {"getPan", getPan},
                      {"getTransform", getTransform},
                      {"getVolume", getVolume},
                      {"setPan", setPan},
                      {"setTransform", setTransform},
                      {"setVolume", setVolume},
                      {"start", start},
                      {"stop", stop}})
    method(m, proto, n, f);
  // Movies before SWF 6 do not see these.
  for (auto [n, f] : {std::pair<const char*, NativeFn>{"getBytesLoaded", getBytesLoaded},
                      {"getBytesTotal", getBytesTotal},
                      {"getDuration", getDuration},
                      {"setDuration", nothing},
                      {"getPosition", getPosition},
                      {"setPosition", nothing},
                      {"loadSound", loadSound}}) {
    method(m, proto, n, f);
    m.findOwn(proto, n)->flags |= 0x80;
  }
}

}  // namespace swf::avm1
