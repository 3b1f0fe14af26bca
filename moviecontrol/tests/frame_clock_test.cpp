// Frame pacing arithmetic: the timeline keeps the movie's rate whatever the wake-ups do.
#include <gtest/gtest.h>

#include "moviecontrol/server/frame_clock.h"

namespace moviecontrol {
namespace {

constexpr int64_t kHz = 10'000'000;  // QueryPerformanceCounter's usual frequency

TEST(FrameClock, AdvancesOneFrameAtEachDueTimeAndNoneBefore) {
  FrameClock clock;
  clock.start(5000, kHz, 25);  // 400,000 ticks a frame
  EXPECT_EQ(clock.advance(5000 + 399'999), 0);
  EXPECT_EQ(clock.untilNext(5000 + 399'999), 1);
  EXPECT_EQ(clock.advance(5000 + 400'000), 1);
  EXPECT_EQ(clock.advance(5000 + 400'001), 0);
  EXPECT_EQ(clock.advance(5000 + 800'000), 1);
}

TEST(FrameClock, LateWakeUpsAdvanceThroughTheMissedFramesAtOnce) {
  FrameClock clock;
  clock.start(0, kHz, 25);
  EXPECT_EQ(clock.advance(1'000'000), 2);  // 2.5 frames late: two due, drawn once
  EXPECT_EQ(clock.advance(1'199'999), 0);
  EXPECT_EQ(clock.advance(1'200'000), 1);
}

TEST(FrameClock, LatenessNeverAccumulates) {
  // Every wake-up 7 ms after its frame is due, at a rate whose period is not a whole number
  // of counter ticks: after a simulated hour the count is exact.
  FrameClock clock;
  clock.start(0, kHz, 29.97);
  int64_t frames = 0, now = 0;
  for (int i = 0; i < 29.97 * 3600; ++i) {
    now += clock.untilNext(now) + 70'000;
    frames += clock.advance(now);
  }
  EXPECT_EQ(frames, int64_t(now / (kHz / 29.97)));
}

TEST(FrameClock, RestartsAfterALongStallInsteadOfRacing) {
  FrameClock clock;
  clock.start(0, kHz, 10);
  EXPECT_EQ(clock.advance(5 * kHz), 1);  // fifty frames behind: one frame, then a fresh start
  EXPECT_EQ(clock.advance(5 * kHz + kHz / 10 - 1), 0);
  EXPECT_EQ(clock.advance(5 * kHz + kHz / 10), 1);
}

TEST(FrameClock, WaitsAreRoundedUpSoAWakeUpIsNeverEarly) {
  FrameClock clock;
  clock.start(0, kHz, 25);
  EXPECT_EQ(clock.waitMilliseconds(1), 40u);  // 39.9999 ms
  EXPECT_EQ(clock.waitMilliseconds(400'000 - 10'001), 2u);
  EXPECT_EQ(clock.waitMilliseconds(400'000), 0u);
}

TEST(FrameClock, ARateOfZeroCountsAsTwelve) {
  FrameClock clock;
  clock.start(0, kHz, 0);
  EXPECT_EQ(clock.advance(833'332), 0);
  EXPECT_EQ(clock.advance(833'333), 1);
}

}  // namespace
}  // namespace moviecontrol
