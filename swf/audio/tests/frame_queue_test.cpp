// The queue between the tick thread and an audio device: order kept across the ring's end,
// the oldest frames dropped past the capacity, silence where the queue runs dry.
#include "swf/audio/frame_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace swf::audio {
namespace {

// Stereo frames whose left and right samples are both their value.
std::vector<int16_t> frames(std::initializer_list<int16_t> values) {
  std::vector<int16_t> s;
  for (int16_t v : values) s.insert(s.end(), {v, v});
  return s;
}

std::vector<int16_t> pulled(FrameQueue& q, size_t n, size_t* given = nullptr) {
  std::vector<int16_t> out(n * 2, 99);
  size_t g = q.pull(out.data(), n);
  if (given) *given = g;
  return out;
}

TEST(FrameQueue, KeepsOrderAcrossTheRingsEnd) {
  FrameQueue q(4);
  auto a = frames({1, 2, 3});
  EXPECT_EQ(q.push(a.data(), 3), 0u);
  EXPECT_EQ(pulled(q, 2), frames({1, 2}));
  auto b = frames({4, 5, 6});
  EXPECT_EQ(q.push(b.data(), 3), 0u);  // wraps
  EXPECT_EQ(pulled(q, 4), frames({3, 4, 5, 6}));
  EXPECT_EQ(q.size(), 0u);
}

TEST(FrameQueue, DropsTheOldestPastItsCapacityAndPlaysSilenceWhenDry) {
  FrameQueue q(4);
  auto a = frames({1, 2, 3});
  q.push(a.data(), 3);
  auto b = frames({4, 5});
  EXPECT_EQ(q.push(b.data(), 2), 1u);  // 1 goes
  size_t given = 0;
  EXPECT_EQ(pulled(q, 6, &given), frames({2, 3, 4, 5, 0, 0}));
  EXPECT_EQ(given, 4u);

  auto big = frames({1, 2, 3, 4, 5, 6});  // more than fits at once: the newest part stays
  q.push(a.data(), 1);
  EXPECT_EQ(q.push(big.data(), 6), 3u);
  EXPECT_EQ(pulled(q, 4), frames({3, 4, 5, 6}));
}

}  // namespace
}  // namespace swf::audio
