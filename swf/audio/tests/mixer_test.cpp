// The mixer: saturation, pan and channel transforms, resampling, envelopes, loops with in
// and out points, and the voice cap.
#include "swf/audio/mixer.h"

#include <gtest/gtest.h>

namespace swf::audio {
namespace {

using Samples = std::vector<int16_t>;

std::shared_ptr<EventSound> constant(std::vector<int16_t> frame, size_t frames, int rate = 44100) {
  PcmSound pcm;
  pcm.rate = rate;
  pcm.channels = int(frame.size());
  for (size_t i = 0; i < frames; ++i) pcm.samples.insert(pcm.samples.end(), frame.begin(), frame.end());
  return std::make_shared<EventSound>(std::move(pcm));
}

std::shared_ptr<SoundSource> source(std::shared_ptr<EventSound> pcm, const SoundInfo& info = {}) {
  return std::make_shared<EventSource>(std::move(pcm), info);
}

Samples mix(Mixer& m, size_t frames) {
  Samples out(frames * 2, 12345);
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, SumsSaturateNeverWrap) {
  Mixer m;
  m.play(source(constant({30000}, 100)));
  m.play(source(constant({30000}, 100)));
  m.play(source(constant({-30000, 20000}, 50)));
  Samples out = mix(m, 60);
  EXPECT_EQ(out[0], 30000);  // 30000 + 30000 - 30000
  EXPECT_EQ(out[1], 32767);  // 80000
  out = mix(m, 1);
  EXPECT_EQ(out[0], 32767);  // the stereo sound has ended
  Mixer low;
  low.play(source(constant({-30000}, 10)));
  low.play(source(constant({-30000}, 10)));
  EXPECT_EQ(mix(low, 1)[0], -32768);
}

TEST(Mixer, TransformsPanAndSwap) {
  struct Case {
    const char* what;
    std::vector<int16_t> frame;
    SoundTransform voice, global;
    int16_t left, right;
  } cases[] = {
      {"mono to both sides", {10000}, {}, {}, 10000, 10000},
      {"pan hard left", {10000}, {1, 1, 0, 0, 0}, {}, 10000, 0},
      {"swap sides", {1000, -2000}, {1, 0, 1, 1, 0}, {}, -2000, 1000},
      {"both to left", {1000, -2000}, {1, 1, 0, 1, 0}, {}, -1000, 0},
      {"half volume", {1000, -2000}, {0.5f}, {}, 500, -1000},
      {"global then voice", {1000, 3000}, {0.5f}, {1, 0, 1, 0, 1}, 0, 2000},
  };
  for (const auto& c : cases) {
    Mixer m;
    Mixer::VoiceId id = m.play(source(constant(c.frame, 10)));
    m.setTransform(id, c.voice);
    m.setGlobalTransform(c.global);
    Samples out = mix(m, 1);
    EXPECT_EQ(out[0], c.left) << c.what;
    EXPECT_EQ(out[1], c.right) << c.what;
  }
}

TEST(Mixer, ResamplesToOutputRate) {
  for (int rate : {5512, 11025, 22050, 44100}) {
    Mixer m;
    m.play(source(constant({1000}, 100, rate)));
    Samples out = mix(m, 1000);
    size_t sounding = 0;
    for (size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0;
    // 100 source frames last 100 * 44100 / rate output frames (plus the fade of one step).
    size_t expected = size_t(100 * 44100 / rate);
    EXPECT_GE(sounding, expected) << rate;
    EXPECT_LE(sounding, expected + size_t(44100 / rate)) << rate;
    EXPECT_EQ(m.voices(), 0u) << rate;
  }
}

TEST(Mixer, EnvelopeIsInterpolated) {
  Mixer m;
  m.play(source(constant({20000}, 2000)), {}, {{100, 0, 32768}, {500, 32768, 0}});
  Samples out = mix(m, 600);
  EXPECT_EQ(out[0], 0);  // before the first point: its levels
  EXPECT_EQ(out[1], 20000);
  EXPECT_EQ(out[2 * 300], 10000);  // half way
  EXPECT_EQ(out[2 * 300 + 1], 10000);
  EXPECT_EQ(out[2 * 550], 20000);  // after the last point: its levels
  EXPECT_EQ(out[2 * 550 + 1], 0);
}

TEST(EventSource, InOutPointsAndLoops) {
  PcmSound tenFrames;
  tenFrames.rate = 22050;  // points are 44.1 kHz samples: halved here
  for (int16_t i = 0; i < 10; ++i) tenFrames.samples.push_back(i);
  auto pcm = std::make_shared<EventSound>(tenFrames);
  struct Case {
    std::optional<uint32_t> in, out;
    uint16_t loops;
    Samples expected;
  } cases[] = {
      {{}, {}, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {4, 10, 3, {2, 3, 4, 2, 3, 4, 2, 3, 4}},
      {{}, 6, 0, {0, 1, 2}},
      {16, 1000, 2, {8, 9, 8, 9}},
      {30, 10, 5, {}},  // in point past the out point: nothing
  };
  for (const auto& c : cases) {
    SoundInfo info;
    info.inPoint = c.in;
    info.outPoint = c.out;
    info.loops = c.loops;
    EventSource s(pcm, info);
    Samples got(64);
    size_t n = 0, k;
    while ((k = s.read(got.data() + n, 4)) > 0) n += k;
    got.resize(n);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(Mixer, VoicesAreCapped) {
  Mixer m;
  auto pcm = constant({100}, 1000);
  for (size_t i = 0; i < Mixer::kMaxVoices; ++i) EXPECT_NE(m.play(source(pcm)), 0u);
  EXPECT_EQ(m.play(source(pcm)), 0u);
  EXPECT_EQ(m.voices(), Mixer::kMaxVoices);
  EXPECT_EQ(mix(m, 1)[0], int16_t(100 * Mixer::kMaxVoices));
}

}  // namespace
}  // namespace swf::audio
