// An event sound's samples, decoded as far as its voices have reached and shared by them.
//
// Uncompressed sound and our own codecs decode whole when first started: they are fast.
// MP3 decodes a few frames at a time, a little ahead of the voice that has got furthest,
// so a long MP3 (a movie's music is often minutes of it) starts without a stall, and a
// sound that is stopped early is never decoded to its end. The length is the sample count
// that the tag claims, after the SeekSamples of latency at the start; data that ends early
// makes the sound shorter once the decoder reaches that point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/audio/mp3_port.h"
#include "swf/audio/pcm_sound.h"

namespace swf::audio {

class EventSound {
 public:
  explicit EventSound(PcmSound whole);
  // MP3 frames (the tag's data after SeekSamples), `skip` frames of latency and the claimed
  // length. Null when not even the first frames decode.
  static std::shared_ptr<EventSound> mp3(std::unique_ptr<Mp3Decoder> decoder, std::vector<uint8_t> frames, size_t skip,
                                         size_t length);

  int rate() const { return pcm_.rate; }
  int channels() const { return pcm_.channels; }
  // Sample frames the sound has (as claimed until the data proves shorter).
  size_t length() const { return length_; }
  // Decodes until frame `end` is available (or the sound ends); returns the frames there are.
  size_t ensure(size_t end);
  // Interleaved samples of the frames ensured; valid until the next ensure().
  const int16_t* samples() const { return pcm_.samples.data(); }
  // Memory the sound takes when decoded whole.
  size_t fullBytes() const { return length_ * size_t(pcm_.channels) * sizeof(int16_t); }

 private:
  EventSound() = default;
  bool decodeMore();      // one group of MP3 frames; false at the data's end
  size_t usable() const;  // frames decoded past the latency

  PcmSound pcm_;
  size_t length_ = 0;
  std::unique_ptr<Mp3Decoder> decoder_;
  std::vector<uint8_t> mp3_;
  size_t fed_ = 0;   // bytes of mp3_ given to the decoder
  size_t skip_ = 0;  // latency frames still to drop
};

// The size in bytes of the MPEG audio frame whose 4-byte header is at `p` (all versions and
// layers), or 0 when it is not a frame header.
size_t mpegFrameBytes(const uint8_t* p, size_t available);
// The sample frames that frame codes (p must be a frame header, as mpegFrameBytes says).
size_t mpegFrameSamples(const uint8_t* p);

}  // namespace swf::audio
