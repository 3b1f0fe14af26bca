// The sound mixer's CPU cost for eight simultaneous MP3 sounds, as a share of one core
// ("core_%": CPU time per second of sound, in percent; the budget is 5 %).
//
// Streams: eight MP3 stream sounds (44.1 and 22.05 kHz, stereo and mono) decoded through
// libmpg123 block by block while they are mixed, as a movie's streams are played. Events:
// the same eight as event sounds already decoded, so only resampling and mixing count.
// Mixing runs in ticks of 1470 samples (30 frames per second).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "swf/audio/host/mpg123_port.h"
#include "swf/audio/mixer.h"
#include "swf/audio/sound_decode.h"
#include "swf/audio/stream_source.h"
#include "swf/audio/tests/lame_encode.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace {

using namespace swf::audio;

constexpr size_t kTick = 1470;
constexpr int kSounds = 8;
constexpr int kSeconds = 1;  // of sound mixed per iteration

struct Mp3Stream {
  std::vector<swf::Frame> frames;  // one MP3 frame per block
  swf::SoundStreamHeadTag head;
};

Mp3Stream makeStream(int index) {
  int rate = index % 2 ? 22050 : 44100;
  int channels = index % 4 < 2 ? 2 : 1;
  auto pcm = swfwriter::tone(220 + 110 * index, rate, size_t(rate) * (kSeconds + 1), 9000, channels);
  auto mp3 = test::encodeMp3(pcm, rate, channels, 128);
  auto offsets = test::mp3FrameOffsets(mp3);
  offsets.push_back(mp3.size());
  Mp3Stream s;
  s.head.stream = swf::decodeSoundFormat(uint8_t(2 << 4 | (rate == 44100 ? 3 : 2) << 2 | 2 | (channels - 1)));
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    swfwriter::BitWriter w;
    w.u16(rate == 44100 ? 1152 : 576);
    w.i16(0);
    w.bytes(mp3.data() + offsets[i], offsets[i + 1] - offsets[i]);
    swf::Frame f;
    f.tags.push_back(swf::RawTag{19, 0, w.data()});
    s.frames.push_back(std::move(f));
  }
  return s;
}

const std::vector<Mp3Stream>& streams() {
  static const std::vector<Mp3Stream> all = [] {
    std::vector<Mp3Stream> v;
    for (int i = 0; i < kSounds; ++i) v.push_back(makeStream(i));
    return v;
  }();
  return all;
}

void mixSeconds(Mixer& mixer, benchmark::State& state) {
  std::vector<int16_t> out(kTick * 2);
  for (size_t done = 0; done < size_t(44100 * kSeconds); done += kTick) mixer.mix(out.data(), kTick);
  benchmark::DoNotOptimize(out.data());
  if (mixer.voices() != kSounds) state.SkipWithError("a sound ended early");
}

void reportCoreShare(benchmark::State& state) {
  // CPU seconds per iteration over kSeconds of sound, in percent.
  state.counters["core_%"] =
      benchmark::Counter(0.01 * kSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EightMp3Streams(benchmark::State& state) {
  Mpg123Port port;
  const auto& all = streams();
  for (auto _ : state) {
    Mixer mixer;
    for (const auto& s : all) mixer.play(std::make_shared<StreamSource>(s.frames, 0, s.head, &port));
    mixSeconds(mixer, state);
  }
  reportCoreShare(state);
}
BENCHMARK(BM_EightMp3Streams)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EightMp3EventSounds(benchmark::State& state) {
  Mpg123Port port;
  std::vector<std::shared_ptr<EventSound>> sounds;
  for (const auto& s : streams()) {
    StreamSource source(s.frames, 0, s.head, &port);
    PcmSound pcm;
    pcm.rate = source.rate();
    pcm.channels = source.channels();
    std::vector<int16_t> chunk(4096 * 2);
    while (size_t n = source.read(chunk.data(), 4096))
      pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + ptrdiff_t(n) * pcm.channels);
    sounds.push_back(std::make_shared<EventSound>(std::move(pcm)));
  }
  for (auto _ : state) {
    Mixer mixer;
    for (const auto& pcm : sounds) mixer.play(std::make_shared<EventSource>(pcm, swf::SoundInfo{}));
    mixSeconds(mixer, state);
  }
  reportCoreShare(state);
}
BENCHMARK(BM_EightMp3EventSounds)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
