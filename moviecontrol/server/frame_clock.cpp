#include "moviecontrol/server/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace moviecontrol {

void FrameClock::start(int64_t now, int64_t ticksPerSecond, double fps) {
  if (!(fps > 0)) fps = 12;
  frequency_ = std::max<int64_t>(ticksPerSecond, 1);
  period_ = double(frequency_) / fps;
  start_ = now;
  advanced_ = 0;
  maxBehind_ = std::max(1, int(std::ceil(fps)));
}

int64_t FrameClock::dueTime(int64_t frame) const { return start_ + int64_t(std::llround(frame * period_)); }

int FrameClock::advance(int64_t now) {
  if (now < dueTime(advanced_ + 1)) return 0;
  // At least the frame just found due, whatever the division rounds to.
  int64_t due = std::max(int64_t((now - start_) / period_), advanced_ + 1);
  int64_t behind = due - advanced_;
  if (behind > maxBehind_) {
    // Too far behind to be worth catching up: one frame now, and a fresh start.
    start_ = now;
    advanced_ = 0;
    return 1;
  }
  advanced_ = due;
  return int(behind);
}

int64_t FrameClock::untilNext(int64_t now) const { return std::max<int64_t>(dueTime(advanced_ + 1) - now, 0); }

unsigned FrameClock::waitMilliseconds(int64_t now) const {
  int64_t ticks = untilNext(now);
  return unsigned((ticks * 1000 + frequency_ - 1) / frequency_);
}

}  // namespace moviecontrol
