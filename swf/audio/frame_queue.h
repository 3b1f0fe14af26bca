// A bounded first-in, first-out queue of stereo 16-bit frames: the thread that ticks the
// player pushes one frame's worth of the mix per tick, a device's thread pulls what the
// device asks for.
//
// The queue is the latency: it never holds more than its capacity, and a push past it
// drops the oldest frames, so sound that fell behind catches up with the picture instead of
// lagging more and more. A pull that finds too little plays silence for the rest, as an
// audio device must be fed whatever comes. Not thread-safe by itself: the device side wraps
// it in its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf::audio {

class FrameQueue {
 public:
  explicit FrameQueue(size_t capacityFrames);

  // Appends `frames` stereo frames; returns how many older frames were dropped for room.
  size_t push(const int16_t* samples, size_t frames);
  // Fills `frames` stereo frames of out: queued frames first, silence after; returns how
  // many came from the queue.
  size_t pull(int16_t* out, size_t frames);
  void clear();
  size_t size() const { return size_; }
  size_t capacity() const { return ring_.size() / 2; }

 private:
  std::vector<int16_t> ring_;  // capacity * 2 samples
  size_t head_ = 0;            // first queued frame
  size_t size_ = 0;            // frames queued
};

}  // namespace swf::audio
