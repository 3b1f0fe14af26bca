#include "swf/audio/tests/lame_encode.h"

#include <lame/lame.h>

namespace swf::audio::test {

std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& samples, int rate, int channels, int kbps) {
  lame_global_flags* g = lame_init();
  lame_set_in_samplerate(g, rate);
  lame_set_out_samplerate(g, rate);
  lame_set_num_channels(g, channels);
  lame_set_mode(g, channels == 2 ? JOINT_STEREO : MONO);
  lame_set_brate(g, kbps);
  lame_set_bWriteVbrTag(g, 0);
  lame_set_quality(g, 5);
  lame_init_params(g);
  int frames = int(samples.size() / size_t(channels));
  std::vector<uint8_t> out(size_t(frames) * 5 / 4 + 7200 + 16384);
  std::vector<int16_t> copy = samples;
  int n = channels == 2 ? lame_encode_buffer_interleaved(g, copy.data(), frames, out.data(), int(out.size()))
                        : lame_encode_buffer(g, copy.data(), copy.data(), frames, out.data(), int(out.size()));
  n += lame_encode_flush(g, out.data() + n, int(out.size()) - n);
  lame_close(g);
  out.resize(size_t(n < 0 ? 0 : n));
  return out;
}

std::vector<size_t> mp3FrameOffsets(const std::vector<uint8_t>& mp3) {
  static const int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  std::vector<size_t> offsets;
  size_t at = 0;
  while (at + 4 <= mp3.size() && mp3[at] == 0xff && (mp3[at + 1] & 0xe0) == 0xe0) {
    int version = (mp3[at + 1] >> 3) & 3;
    int bitrate = kBitrates[version == 3 ? 0 : 1][mp3[at + 2] >> 4] * 1000;
    int rate = kRates[version][(mp3[at + 2] >> 2) & 3];
    int padding = (mp3[at + 2] >> 1) & 1;
    if (!bitrate || !rate) break;
    offsets.push_back(at);
    at += size_t((version == 3 ? 144 : 72) * bitrate / rate + padding);
  }
  return offsets;
}

}  // namespace swf::audio::test
