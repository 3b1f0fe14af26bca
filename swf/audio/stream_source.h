// A timeline's stream sound as a voice's source.
//
// The stream starts at a frame that holds a SoundStreamBlock and reads the blocks of the
// frames after it in order, decoding each when the mixer needs its samples, whatever frame
// the timeline shows meanwhile; frames without a block add nothing, and the stream ends
// with the timeline's last frame. The first block's SeekSamples are skipped (an MP3
// encoder's latency when the stream starts at the timeline's start; after a jump, the
// distance from the block's first sample to the frame's ideal start).
//
// For keeping the timeline in step, frameAt() maps a count of played samples back to the
// frame whose block held them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "swf/audio/sound_decode.h"
#include "swf/audio/sound_source.h"
#include "swf/format/movie_data.h"

namespace swf::audio {

class StreamSource : public SoundSource {
 public:
  StreamSource(const std::vector<Frame>& frames, int startFrame, const SoundStreamHeadTag& head, Mp3Port* mp3);

  int rate() const override { return rate_; }
  int channels() const override { return channels_; }
  size_t read(int16_t* out, size_t frames) override;

  // The frame whose block holds source sample frame `played` (counted from the start of
  // the stream, after the skipped seek samples).
  int frameAt(uint64_t played) const;
  int startFrame() const { return startFrame_; }
  const std::string& error() const { return decoder_.error(); }

 private:
  // Decodes the next frame's block, if any, into the buffer; false past the last frame.
  bool decodeNext();

  const std::vector<Frame>& frames_;
  int startFrame_;
  int nextFrame_;
  StreamDecoder decoder_;
  int rate_ = 0, channels_ = 0;
  std::vector<int16_t> buffer_;
  size_t bufferPos_ = 0;                          // in samples
  uint64_t decodedFrames_ = 0;                    // source frames decoded so far, after the skip
  size_t skip_ = 0;                               // seek samples still to drop
  std::vector<std::pair<uint64_t, int>> blocks_;  // first decoded frame of a block, its frame
};

// The frame's SoundStreamBlock body, or null.
const RawTag* findStreamBlock(const Frame& frame);

}  // namespace swf::audio
