// FrameQueue (frame_queue.h).
#include "swf/audio/frame_queue.h"

#include <algorithm>
#include <cstring>

namespace swf::audio {

FrameQueue::FrameQueue(size_t capacityFrames) : ring_(std::max<size_t>(1, capacityFrames) * 2) {}

size_t FrameQueue::push(const int16_t* samples, size_t frames) {
  const size_t cap = capacity();
  if (frames > cap) {  // only the newest part fits
    samples += (frames - cap) * 2;
    size_t dropped = size_ + frames - cap;
    clear();
    push(samples, cap);
    return dropped;
  }
  size_t dropped = size_ + frames > cap ? size_ + frames - cap : 0;
  head_ = (head_ + dropped) % cap;
  size_ -= dropped;
  size_t tail = (head_ + size_) % cap;
  size_t first = std::min(frames, cap - tail);
  std::memcpy(&ring_[tail * 2], samples, first * 2 * sizeof(int16_t));
  std::memcpy(&ring_[0], samples + first * 2, (frames - first) * 2 * sizeof(int16_t));
  size_ += frames;
  return dropped;
}

size_t FrameQueue::pull(int16_t* out, size_t frames) {
  const size_t cap = capacity();
  size_t given = std::min(frames, size_);
  size_t first = std::min(given, cap - head_);
  std::memcpy(out, &ring_[head_ * 2], first * 2 * sizeof(int16_t));
  std::memcpy(out + first * 2, &ring_[0], (given - first) * 2 * sizeof(int16_t));
  std::fill(out + given * 2, out + frames * 2, int16_t(0));
  head_ = (head_ + given) % cap;
  size_ -= given;
  return given;
}

void FrameQueue::clear() {
  head_ = 0;
  size_ = 0;
}

}  // namespace swf::audio
