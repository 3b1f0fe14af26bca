// The mixer: every playing voice resampled to 44.1 kHz stereo and summed.
//
// A voice reads its source a chunk at a time and resamples it by linear interpolation
// (mono goes to both sides). Per output sample it takes the envelope's levels (interpolated
// between its points, in 44.1 kHz samples since the voice started), then the voice's
// transform (volume and the four channel weights that pan and swap), and adds into a float
// sum; the global transform applies to the sum, and the result is rounded and clamped to
// 16 bits, so loud mixes saturate and never wrap. A voice ends when its source does.
//
// Voices are capped: past kMaxVoices a new sound is refused, and the ones playing go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "swf/audio/sound_source.h"
#include "swf/format/sound.h"

namespace swf::audio {

constexpr int kOutputRate = 44100;

// Volume and channel weights: out.left = volume * (ll * in.left + rl * in.right), and
// out.right = volume * (lr * in.left + rr * in.right). Weights are 0 to 1, as a movie's
// Sound.setTransform gives them in percent; pan moves weight off one side.
struct SoundTransform {
  float volume = 1;
  float ll = 1, lr = 0, rl = 0, rr = 1;
};

// What the engine keeps about a voice besides its samples.
struct VoiceTag {
  uint16_t soundId = 0;         // event sounds; 0 for streams
  const void* owner = nullptr;  // the timeline (or a script's clip) the sound belongs to
  bool stream = false;
};

class Mixer {
 public:
  static constexpr size_t kMaxVoices = 32;
  using VoiceId = uint32_t;  // 0: none

  Mixer();
  ~Mixer();

  // Null source, a source without a rate or channels, or no room: 0.
  VoiceId play(std::shared_ptr<SoundSource> source, VoiceTag tag = {}, std::vector<SoundEnvelopePoint> envelope = {});
  void stop(VoiceId id);
  void stopWhere(const std::function<bool(const VoiceTag&)>& match);
  void stopAll();
  bool playing(VoiceId id) const;
  bool anyPlaying(const std::function<bool(const VoiceTag&)>& match) const;
  size_t voices() const { return voices_.size(); }
  // Source sample frames a voice has played (passed by the resampler); 0 when not playing.
  uint64_t framesPlayed(VoiceId id) const;
  // The same as seconds of its source.
  double secondsPlayed(VoiceId id) const;

  void setTransform(VoiceId id, const SoundTransform& t);
  void setTransformWhere(const std::function<bool(const VoiceTag&)>& match, const SoundTransform& t);
  void setGlobalTransform(const SoundTransform& t) { global_ = t; }
  const SoundTransform& globalTransform() const { return global_; }

  // Mixes the next `frames` output frames (stereo, interleaved) into out, overwriting it;
  // silence where nothing plays.
  void mix(int16_t* out, size_t frames);

 private:
  struct Voice;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<float> sum_;
  SoundTransform global_;
  VoiceId nextId_ = 1;
};

}  // namespace swf::audio
