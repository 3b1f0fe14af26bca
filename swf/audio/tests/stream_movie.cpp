// stream_movie pcm|mp3 OUT.swf: a two-second movie at 30 fps whose sound is a stream, for
// checks that play a movie somewhere else (the control under Wine) and compare what comes
// out with swfrender's mix. The sound is stereo: a rising tone on the left, a falling one on
// the right, with a swell, so a shifted or swapped copy correlates badly. MP3 blocks hold
// the MP3 frames that start within their movie frame, as encoders lay streams out.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "swf/audio/tests/lame_encode.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace {

constexpr int kFps = 30;
constexpr int kFrames = 60;
constexpr size_t kPerFrame = 44100 / kFps;

std::vector<int16_t> sweep() {
  std::vector<int16_t> s;
  double phaseL = 0, phaseR = 0;
  for (size_t i = 0; i < kFrames * kPerFrame; ++i) {
    double t = double(i) / 44100;
    double swell = 0.3 + 0.7 * std::sin(M_PI * t / 2);
    phaseL += 2 * M_PI * (300 + 200 * t) / 44100;
    phaseR += 2 * M_PI * (900 - 250 * t) / 44100;
    s.push_back(int16_t(12000 * swell * std::sin(phaseL)));
    s.push_back(int16_t(9000 * swell * std::sin(phaseR)));
  }
  return s;
}

std::vector<uint8_t> movie(bool mp3) {
  swfwriter::Header h;
  h.frameRate = kFps;
  h.stage = {0, 2000, 0, 2000};
  swfwriter::MovieWriter m(h);
  auto pcm = sweep();
  if (!mp3) {
    m.soundStreamHead({swf::SoundFormat::PcmLittle, 3, true, true}, uint16_t(kPerFrame));
    for (int f = 0; f < kFrames; ++f) {
      auto first = pcm.begin() + ptrdiff_t(f * kPerFrame * 2);
      m.soundStreamBlock(swfwriter::encodePcm16(std::vector<int16_t>(first, first + ptrdiff_t(kPerFrame * 2))));
      m.showFrame();
    }
    return m.finish();
  }
  auto coded = swf::audio::test::encodeMp3(pcm, 44100, 2, 128);
  auto offsets = swf::audio::test::mp3FrameOffsets(coded);
  offsets.push_back(coded.size());
  m.soundStreamHead({swf::SoundFormat::Mp3, 3, true, true}, uint16_t(kPerFrame));
  size_t next = 0;  // MP3 frame
  for (int f = 0; f < kFrames; ++f) {
    size_t first = next;
    while (next + 1 < offsets.size() && next * 1152 < (f + 1) * kPerFrame) ++next;
    swfwriter::BitWriter w;
    w.u16(uint16_t((next - first) * 1152));
    w.i16(0);
    w.bytes(coded.data() + offsets[first], offsets[next] - offsets[first]);
    m.soundStreamBlock(w.data());
    m.showFrame();
  }
  return m.finish();
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "pcm" && kind != "mp3") {
    std::fprintf(stderr, "usage: stream_movie pcm|mp3 OUT.swf\n");
    return 2;
  }
  auto bytes = movie(kind == "mp3");
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 1;
}
