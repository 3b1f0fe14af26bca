// EventSource (sound_source.h).
#include <algorithm>
#include <cstring>

#include "swf/audio/sound_source.h"

namespace swf::audio {

namespace {

size_t toSourceFrames(uint32_t pos44, int rate) { return size_t(uint64_t(pos44) * uint64_t(rate) / 44100); }

}  // namespace

EventSource::EventSource(std::shared_ptr<EventSound> sound, const SoundInfo& info) : sound_(std::move(sound)) {
  // The claimed length bounds the points; a sound that proves shorter is cut in read().
  size_t frames = sound_->length();
  end_ = info.outPoint ? std::min(frames, toSourceFrames(*info.outPoint, sound_->rate())) : frames;
  begin_ = info.inPoint ? std::min(end_, toSourceFrames(*info.inPoint, sound_->rate())) : 0;
  pos_ = begin_;
  loopsLeft_ = std::max<uint32_t>(1, info.loops);
}

size_t EventSource::read(int16_t* out, size_t frames) {
  size_t given = 0;
  const size_t ch = size_t(sound_->channels());
  while (given < frames) {
    size_t end = std::min(end_, sound_->length());
    if (begin_ >= end) break;
    if (pos_ >= end) {
      if (loopsLeft_ <= 1) break;
      --loopsLeft_;
      pos_ = begin_;
    }
    size_t want = std::min(frames - given, end - pos_);
    size_t have = sound_->ensure(pos_ + want);
    if (have <= pos_) continue;  // the sound ended early: its length is now shorter
    size_t n = std::min(want, have - pos_);
    std::memcpy(out + given * ch, sound_->samples() + pos_ * ch, n * ch * sizeof(int16_t));
    pos_ += n;
    given += n;
  }
  return given;
}

}  // namespace swf::audio
