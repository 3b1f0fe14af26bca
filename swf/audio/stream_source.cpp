// StreamSource (stream_source.h).
#include "swf/audio/stream_source.h"

#include <algorithm>
#include <cstring>

#include "swf/format/tag_codes.h"

namespace swf::audio {

namespace {

// Blocks decoded at most per read, so a long run of empty blocks costs bounded time.
constexpr int kMaxBlocksPerRead = 64;

}  // namespace

const RawTag* findStreamBlock(const Frame& frame) {
  for (const auto& tag : frame.tags)
    if (auto* raw = std::get_if<RawTag>(&tag); raw && raw->code == kSoundStreamBlock) return raw;
  return nullptr;
}

StreamSource::StreamSource(const std::vector<Frame>& frames, int startFrame, const SoundStreamHeadTag& head,
                           Mp3Port* mp3)
    : frames_(frames), startFrame_(startFrame), nextFrame_(startFrame), decoder_(head.stream, mp3) {
  // The first block fixes the format (an MP3 stream's comes from its frames).
  for (int i = 0; i < kMaxBlocksPerRead && buffer_.empty() && decodeNext(); ++i) {
  }
}

bool StreamSource::decodeNext() {
  if (nextFrame_ < 0 || size_t(nextFrame_) >= frames_.size()) return false;
  int frame = nextFrame_++;
  const RawTag* block = findStreamBlock(frames_[size_t(frame)]);
  if (!block) return true;
  std::vector<int16_t> samples;
  int seek = 0;
  decoder_.decodeBlock(block->data.data(), block->data.size(), samples, &seek);
  if (!rate_) {
    rate_ = decoder_.rate();
    channels_ = decoder_.channels();
    if (frame == startFrame_) skip_ = size_t(std::max(0, seek));
  }
  if (channels_ <= 0 || decoder_.channels() != channels_) return true;
  size_t ch = size_t(channels_);
  size_t drop = std::min(skip_, samples.size() / ch);
  skip_ -= drop;
  if (drop * ch == samples.size()) return true;
  blocks_.emplace_back(decodedFrames_, frame);
  decodedFrames_ += samples.size() / ch - drop;
  // Compact what was read before appending, so the buffer holds about one block.
  buffer_.erase(buffer_.begin(), buffer_.begin() + ptrdiff_t(bufferPos_));
  bufferPos_ = 0;
  buffer_.insert(buffer_.end(), samples.begin() + ptrdiff_t(drop * ch), samples.end());
  return true;
}

size_t StreamSource::read(int16_t* out, size_t frames) {
  if (channels_ <= 0) return 0;
  size_t ch = size_t(channels_);
  size_t given = 0;
  int blocks = 0;
  while (given < frames) {
    size_t have = (buffer_.size() - bufferPos_) / ch;
    if (have == 0) {
      if (blocks++ >= kMaxBlocksPerRead || !decodeNext()) break;
      continue;
    }
    size_t n = std::min(have, frames - given);
    std::memcpy(out + given * ch, buffer_.data() + bufferPos_, n * ch * sizeof(int16_t));
    bufferPos_ += n * ch;
    given += n;
  }
  return given;
}

int StreamSource::frameAt(uint64_t played) const {
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), played,
                             [](uint64_t p, const std::pair<uint64_t, int>& b) { return p < b.first; });
  return it == blocks_.begin() ? startFrame_ : std::prev(it)->second;
}

}  // namespace swf::audio
