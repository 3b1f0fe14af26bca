// The mixer (mixer.h).
#include "swf/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace swf::audio {

namespace {

constexpr size_t kChunkFrames = 256;
constexpr float kEnvelopeFull = 32768.0f;

}  // namespace

struct Mixer::Voice {
  VoiceId id = 0;
  VoiceTag tag;
  std::shared_ptr<SoundSource> source;
  std::vector<SoundEnvelopePoint> envelope;
  SoundTransform transform;
  double step = 1;  // source frames per output frame
  double frac = 0;  // position between cur and next
  float cur[2] = {0, 0}, next[2] = {0, 0};
  std::vector<int16_t> chunk;
  size_t chunkPos = 0, chunkLen = 0;
  bool sourceEnded = false;  // next[] is past the last real frame
  bool done = false;
  uint64_t played = 0;   // source frames passed
  uint64_t elapsed = 0;  // output frames mixed
  size_t envelopeIndex = 0;

  // The next source frame as stereo; false at the source's end.
  bool fetch(float out[2]) {
    const int ch = source->channels();
    if (chunkPos == chunkLen) {
      chunkLen = source->read(chunk.data(), kChunkFrames);
      chunkPos = 0;
      if (chunkLen == 0) return false;
    }
    const int16_t* s = chunk.data() + chunkPos * size_t(ch);
    out[0] = s[0];
    out[1] = ch == 2 ? s[1] : s[0];
    ++chunkPos;
    return true;
  }

  void start() {
    chunk.resize(kChunkFrames * size_t(source->channels()));
    step = double(source->rate()) / kOutputRate;
    done = !fetch(cur);
    if (!done) advanceNext();
  }

  void advanceNext() {
    if (sourceEnded) return;
    if (!fetch(next)) {
      sourceEnded = true;
      next[0] = next[1] = 0;  // the last frame fades to silence over one step
    }
  }

  // Envelope levels (0 to 1) for the output frame now being mixed.
  void levels(float& left, float& right) {
    if (envelope.empty()) {
      left = right = 1;
      return;
    }
    while (envelopeIndex + 1 < envelope.size() && envelope[envelopeIndex + 1].pos44 <= elapsed) ++envelopeIndex;
    const SoundEnvelopePoint& a = envelope[envelopeIndex];
    if (envelopeIndex + 1 == envelope.size() || elapsed <= a.pos44) {
      left = a.left / kEnvelopeFull;
      right = a.right / kEnvelopeFull;
      return;
    }
    const SoundEnvelopePoint& b = envelope[envelopeIndex + 1];
    float t = float(elapsed - a.pos44) / float(b.pos44 - a.pos44);
    left = (a.left + (float(b.left) - a.left) * t) / kEnvelopeFull;
    right = (a.right + (float(b.right) - a.right) * t) / kEnvelopeFull;
  }

  void mixInto(float* sum, size_t frames) {
    const SoundTransform& t = transform;
    for (size_t i = 0; i < frames && !done; ++i) {
      float f = float(frac);
      float l = cur[0] + (next[0] - cur[0]) * f;
      float r = cur[1] + (next[1] - cur[1]) * f;
      float el, er;
      levels(el, er);
      l *= el;
      r *= er;
      sum[2 * i] += t.volume * (t.ll * l + t.rl * r);
      sum[2 * i + 1] += t.volume * (t.lr * l + t.rr * r);
      ++elapsed;
      frac += step;
      while (frac >= 1 && !done) {
        frac -= 1;
        ++played;
        if (sourceEnded) {
          done = true;
          break;
        }
        cur[0] = next[0];
        cur[1] = next[1];
        advanceNext();
      }
    }
  }
};

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

Mixer::VoiceId Mixer::play(std::shared_ptr<SoundSource> source, VoiceTag tag,
                           std::vector<SoundEnvelopePoint> envelope) {
  if (!source || voices_.size() >= kMaxVoices) return 0;
  int ch = source->channels();
  int rate = source->rate();
  // Rates far outside what a movie can hold would make the resampler crawl or leap.
  if ((ch != 1 && ch != 2) || rate < 1000 || rate > 192000) return 0;
  auto v = std::make_unique<Voice>();
  v->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  v->tag = tag;
  v->source = std::move(source);
  v->envelope = std::move(envelope);
  v->start();
  if (v->done) return 0;
  VoiceId id = v->id;
  voices_.push_back(std::move(v));
  return id;
}

void Mixer::stop(VoiceId id) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& v) { return v->id == id; }),
                voices_.end());
}

void Mixer::stopWhere(const std::function<bool(const VoiceTag&)>& match) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const auto& v) { return match(v->tag); }),
                voices_.end());
}

void Mixer::stopAll() { voices_.clear(); }

bool Mixer::playing(VoiceId id) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return v->id == id; });
}

bool Mixer::anyPlaying(const std::function<bool(const VoiceTag&)>& match) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& v) { return match(v->tag); });
}

uint64_t Mixer::framesPlayed(VoiceId id) const {
  for (const auto& v : voices_)
    if (v->id == id) return v->played;
  return 0;
}

double Mixer::secondsPlayed(VoiceId id) const {
  for (const auto& v : voices_)
    if (v->id == id) return double(v->played) / v->source->rate();
  return 0;
}

void Mixer::setTransform(VoiceId id, const SoundTransform& t) {
  for (auto& v : voices_)
    if (v->id == id) v->transform = t;
}

void Mixer::setTransformWhere(const std::function<bool(const VoiceTag&)>& match, const SoundTransform& t) {
  for (auto& v : voices_)
    if (match(v->tag)) v->transform = t;
}

void Mixer::mix(int16_t* out, size_t frames) {
  sum_.assign(frames * 2, 0.0f);
  for (auto& v : voices_) v->mixInto(sum_.data(), frames);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->done; }), voices_.end());
  const SoundTransform& g = global_;
  for (size_t i = 0; i < frames; ++i) {
    float l = sum_[2 * i], r = sum_[2 * i + 1];
    float ol = g.volume * (g.ll * l + g.rl * r);
    float orr = g.volume * (g.lr * l + g.rr * r);
    out[2 * i] = int16_t(std::clamp(std::lrint(ol), -32768L, 32767L));
    out[2 * i + 1] = int16_t(std::clamp(std::lrint(orr), -32768L, 32767L));
  }
}

}  // namespace swf::audio
