// MovieAudio (movie_audio.h).
#include "swf/audio/movie_audio.h"

#include <algorithm>

#include "swf/format/tag_codes.h"

namespace swf::audio {

namespace {

// Frames a lagging timeline skips at most per tick.
constexpr int kMaxFramesBehind = 4;

}  // namespace

SoundTransform SoundLevels::transform() const {
  SoundTransform t;
  t.volume = float(volume) / 100;
  t.ll = float(ll) / 100;
  t.lr = float(lr) / 100;
  t.rl = float(rl) / 100;
  t.rr = float(rr) / 100;
  return t;
}

MovieAudio::MovieAudio(const MovieData& movie, Mp3Port* mp3) : movie_(movie), mp3_(mp3) {}

void MovieAudio::problem(const std::string& what) {
  if (problems_.size() < 1000) problems_.push_back(what);
}

std::shared_ptr<EventSound> MovieAudio::sound(uint16_t id) {
  auto cached = sounds_.find(id);
  if (cached != sounds_.end()) return cached->second;
  auto& slot = sounds_[id];
  const Character* c = movie_.find(id);
  const auto* raw = c ? std::get_if<RawCharacter>(&c->def) : nullptr;
  if (!raw || raw->code != kDefineSound) {
    problem("sound " + std::to_string(id) + ": no such sound");
    return nullptr;
  }
  if (decodedBytes_ >= kMaxDecodedSoundBytes) {
    problem("sound " + std::to_string(id) + ": the movie's decoded sounds exceed " +
            std::to_string(kMaxDecodedSoundBytes) + " bytes");
    return nullptr;
  }
  Reader r(raw->data.data(), raw->data.size());
  SoundDef def;
  if (!decodeDefineSound(r, def)) {
    problem("sound " + std::to_string(id) + ": DefineSound too short");
    return nullptr;
  }
  std::string error;
  slot = decodeEventSound(def, mp3_, &error);
  if (!error.empty()) problem("sound " + std::to_string(id) + ": " + error);
  if (slot) decodedBytes_ += slot->fullBytes();  // an MP3 counts whole from the start
  return slot;
}

Mixer::VoiceId MovieAudio::startSound(uint16_t id, const SoundInfo& info, const void* owner) {
  // The stop and no-multiple flags look at every instance of the sound, whoever started it.
  auto isThis = [id](const VoiceTag& t) { return t.soundId == id && !t.stream; };
  if (info.stop) {
    mixer_.stopWhere(isThis);
    return 0;
  }
  if (info.noMultiple && mixer_.anyPlaying(isThis)) return 0;
  auto pcm = sound(id);
  if (!pcm) return 0;
  Mixer::VoiceId voice = mixer_.play(std::make_shared<EventSource>(pcm, info), VoiceTag{id, owner}, info.envelope);
  if (auto t = transforms_.find(owner); voice && owner && t != transforms_.end()) mixer_.setTransform(voice, t->second);
  return voice;
}

Mixer::VoiceId MovieAudio::startLoaded(std::shared_ptr<EventSound> sound, const SoundInfo& info, const void* owner) {
  if (!sound) return 0;
  Mixer::VoiceId voice = mixer_.play(std::make_shared<EventSource>(std::move(sound), info), VoiceTag{0, owner});
  if (auto t = transforms_.find(owner); voice && owner && t != transforms_.end()) mixer_.setTransform(voice, t->second);
  return voice;
}

void MovieAudio::stopSounds(const void* owner, uint16_t id) {
  mixer_.stopWhere([&](const VoiceTag& t) { return !t.stream && t.owner == owner && (!id || t.soundId == id); });
}

void MovieAudio::stopAll() {
  mixer_.stopAll();
  streams_.clear();
}

void MovieAudio::setTransform(const void* owner, const SoundTransform& t) {
  if (!owner) {
    mixer_.setGlobalTransform(t);
    return;
  }
  transforms_[owner] = t;
  mixer_.setTransformWhere([owner](const VoiceTag& tag) { return tag.owner == owner; }, t);
}

SoundTransform MovieAudio::transform(const void* owner) const {
  if (!owner) return mixer_.globalTransform();
  auto it = transforms_.find(owner);
  return it == transforms_.end() ? SoundTransform{} : it->second;
}

void MovieAudio::setLevels(const void* owner, const SoundLevels& levels) {
  levels_[owner] = levels;
  setTransform(owner, levels.transform());
}

SoundLevels MovieAudio::levels(const void* owner) const {
  auto it = levels_.find(owner);
  return it == levels_.end() ? SoundLevels{} : it->second;
}

double MovieAudio::durationMs(uint16_t id) const {
  // As the tag claims, whether or not the sound decodes (and without decoding it).
  const Character* c = movie_.find(id);
  const auto* raw = c ? std::get_if<RawCharacter>(&c->def) : nullptr;
  SoundDef def;
  Reader r(raw ? raw->data.data() : nullptr, raw ? raw->data.size() : 0);
  if (!raw || raw->code != kDefineSound || !decodeDefineSound(r, def) || def.format.rate <= 0) return -1;
  return double(std::min<size_t>(def.sampleCount, kMaxSoundFrames)) * 1000 / def.format.rate;
}

const SoundStreamHeadTag* MovieAudio::streamHead(const std::vector<Frame>& frames) {
  auto [it, added] = heads_.try_emplace(&frames);
  if (added) {
    for (const Frame& f : frames) {
      for (const auto& tag : f.tags) {
        auto* raw = std::get_if<RawTag>(&tag);
        if (!raw || (raw->code != kSoundStreamHead && raw->code != kSoundStreamHead2)) continue;
        Reader r(raw->data.data(), raw->data.size());
        SoundStreamHeadTag head;
        if (decodeSoundStreamHead(r, head))
          it->second = head;
        else
          problem("SoundStreamHead at offset " + std::to_string(raw->offset) + ": malformed");
        break;
      }
      if (it->second) break;
    }
    if (!it->second) problem("stream sound blocks without a SoundStreamHead");
  }
  return it->second ? &*it->second : nullptr;
}

void MovieAudio::startStream(const void* timeline, const std::vector<Frame>& frames, int frame) {
  const SoundStreamHeadTag* head = streamHead(frames);
  if (!head) return;
  auto source = std::make_shared<StreamSource>(frames, frame, *head, mp3_);
  Mixer::VoiceId voice = mixer_.play(source, VoiceTag{0, timeline, true});
  if (auto t = transforms_.find(timeline); voice && t != transforms_.end()) mixer_.setTransform(voice, t->second);
  if (!voice && !source->error().empty()) problem("stream sound: " + source->error());
  if (voice) streams_[timeline] = Stream{voice, std::move(source), frame};
}

void MovieAudio::frameShown(const void* timeline, const std::vector<Frame>& frames, int frame, bool jumped,
                            bool playing) {
  if (frame < 0 || size_t(frame) >= frames.size()) return;
  const Frame& f = frames[size_t(frame)];
  for (const auto& tag : f.tags) {
    auto* raw = std::get_if<RawTag>(&tag);
    if (!raw || (raw->code != kStartSound && raw->code != kStartSound2)) continue;
    Reader r(raw->data.data(), raw->data.size());
    StartSoundTag start;
    if (!decodeStartSound(r, raw->code, movie_.header.version, start)) {
      problem("StartSound at offset " + std::to_string(raw->offset) + ": malformed");
      continue;
    }
    if (raw->code == kStartSound2) {
      // A sound class: the exported symbol of that name, if the movie has one.
      auto e = std::find_if(movie_.exports.begin(), movie_.exports.end(),
                            [&](const ExportedAsset& a) { return a.name == start.className; });
      if (e == movie_.exports.end()) continue;
      start.soundId = e->characterId;
    }
    startSound(start.soundId, start.info, timeline);
  }

  auto it = streams_.find(timeline);
  bool running = it != streams_.end() && mixer_.playing(it->second.voice);
  if (running && !jumped && playing && frame == it->second.lastFrame + 1) {
    it->second.lastFrame = frame;
    return;
  }
  timelineStopped(timeline);
  if (playing && findStreamBlock(f)) startStream(timeline, frames, frame);
}

void MovieAudio::timelineStopped(const void* timeline) {
  auto it = streams_.find(timeline);
  if (it == streams_.end()) return;
  mixer_.stop(it->second.voice);
  streams_.erase(it);
}

void MovieAudio::buttonTransition(const ButtonDef& button, ButtonSounds::Transition transition) {
  if (button.sounds.empty() || transition < 0 || transition >= ButtonSounds::kCount) return;
  auto [it, added] = buttons_.try_emplace(&button);
  if (added) {
    Reader r(button.sounds.data(), button.sounds.size());
    ButtonSounds sounds;
    if (decodeButtonSounds(r, sounds))
      it->second = sounds;
    else
      problem("DefineButtonSound: malformed");
  }
  if (!it->second) return;
  const ButtonSounds::Entry& e = it->second->entries[transition];
  if (e.soundId) startSound(e.soundId, e.info);
}

void MovieAudio::buttonSound(uint16_t buttonId, ButtonSounds::Transition transition) {
  const Character* c = movie_.find(buttonId);
  if (const auto* button = c ? std::get_if<ButtonDef>(&c->def) : nullptr) buttonTransition(*button, transition);
}

void MovieAudio::timelineRemoved(const void* timeline) {
  timelineStopped(timeline);
  transforms_.erase(timeline);
  levels_.erase(timeline);
}

int MovieAudio::framesBehind(const void* timeline, int shownFrame) const {
  auto it = streams_.find(timeline);
  if (it == streams_.end() || !mixer_.playing(it->second.voice)) return 0;
  uint64_t played = mixer_.framesPlayed(it->second.voice);
  int streamFrame = it->second.source->frameAt(played ? played - 1 : 0);
  int behind = streamFrame - shownFrame;
  return behind >= 2 ? std::min(behind - 1, kMaxFramesBehind) : 0;
}

}  // namespace swf::audio
