// The MP3 port: the engine hands whole MPEG audio frames (layer III, MPEG-1, 2 and 2.5, any
// rate and channel mode) to a decoder that lives outside the portable core. On the host it
// is libmpg123 (swf/audio/host/); in the movie control, the system's MP3 codec.
//
// A decoder is one continuous stream: frames fed in order share the bit reservoir, so a
// stream sound feeds its blocks one after the other to the same decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace swf::audio {

class Mp3Decoder {
 public:
  virtual ~Mp3Decoder() = default;
  // Decodes the frames in data (whole frames; a cut last frame is dropped) and appends at
  // most maxFrames sample frames, interleaved 16-bit, to out. False when nothing in the
  // data could be decoded although it was not empty. The first decoded frame fixes
  // rate() and channels(); later frames of another format are converted to it or dropped.
  virtual bool decode(const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out) = 0;
  virtual int rate() const = 0;      // 0 until a frame was decoded
  virtual int channels() const = 0;  // 1 or 2; 0 until a frame was decoded
};

class Mp3Port {
 public:
  virtual ~Mp3Port() = default;
  virtual std::unique_ptr<Mp3Decoder> open() = 0;
};

}  // namespace swf::audio
