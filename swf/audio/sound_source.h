// Where a voice's samples come from: an event sound (event_sound.h, played with its in and
// out points and loops) or a stream sound (stream_source.h, decoded block by block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "swf/audio/event_sound.h"
#include "swf/format/sound.h"

namespace swf::audio {

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual int rate() const = 0;      // Hz, > 0
  virtual int channels() const = 0;  // 1 or 2
  // Up to `frames` sample frames into out (interleaved, channels() each); how many were
  // given, 0 once the source has ended.
  virtual size_t read(int16_t* out, size_t frames) = 0;
};

// An event sound from its in point to its out point, `loops` times over. The points are in
// 44.1 kHz samples whatever the sound's rate, as the movie stores them.
class EventSource : public SoundSource {
 public:
  EventSource(std::shared_ptr<EventSound> sound, const SoundInfo& info);
  int rate() const override { return sound_->rate(); }
  int channels() const override { return sound_->channels(); }
  size_t read(int16_t* out, size_t frames) override;

 private:
  std::shared_ptr<EventSound> sound_;
  size_t begin_ = 0, end_ = 0, pos_ = 0;  // sample frames
  uint32_t loopsLeft_ = 1;
};

}  // namespace swf::audio
