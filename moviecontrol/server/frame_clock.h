// Frame pacing without drift.
//
// Frame k of a run is due at start + k * period, computed from the start every time rather
// than by adding intervals, so timer lateness never accumulates: the timeline advances at
// the movie's rate on average however late each wake-up is. A wake-up that finds several
// frames due advances through all of them and the picture is drawn once (late frames are
// skipped, not queued). After a long stall (more than a second behind: a suspended machine,
// a debugger) the clock restarts instead of racing to catch up.
//
// Plain arithmetic on a caller-supplied counter (QueryPerformanceCounter in the control), so
// it is tested without a clock.
#pragma once

#include <cstdint>

namespace moviecontrol {

class FrameClock {
 public:
  // Starts a run at `now`; `ticksPerSecond` is the counter's frequency, `fps` the movie's
  // rate (0 or less counts as 12, as players do).
  void start(int64_t now, int64_t ticksPerSecond, double fps);
  // How many frames to advance at `now` (0 when woken early).
  int advance(int64_t now);
  // Counter ticks from `now` until the next frame is due (0 when already due).
  int64_t untilNext(int64_t now) const;
  // Milliseconds to wait for the next frame, rounded up so a wake-up is never early.
  unsigned waitMilliseconds(int64_t now) const;

 private:
  int64_t dueTime(int64_t frame) const;

  int64_t start_ = 0;
  int64_t frequency_ = 1;
  double period_ = 1;  // counter ticks per frame
  int64_t advanced_ = 0;  // frames advanced since start_
  int maxBehind_ = 12;    // frames: about one second
};

}  // namespace moviecontrol
