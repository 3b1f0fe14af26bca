// Writes seed movies for sound_fuzz with the fixture writer: event sounds of every coded
// format with loops, points and envelopes, and stream sounds on the root and in a sprite.
// sound_fuzz_seeds <folder>.
#include <cstdio>
#include <string>

#include "swf/audio/tests/lame_encode.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace {

using swf::SoundFormat;
using Samples = std::vector<int16_t>;

swf::SoundInfo styled() {
  swf::SoundInfo info;
  info.inPoint = 100;
  info.outPoint = 3000;
  info.loops = 3;
  info.envelope = {{0, 0, 32768}, {2000, 32768, 0}};
  return info;
}

std::vector<uint8_t> mp3Data(const Samples& tone, int rate, int channels) {
  swfwriter::BitWriter w;
  w.i16(100);  // seek samples
  w.bytes(swf::audio::test::encodeMp3(tone, rate, channels, 32));
  return w.data();
}

std::vector<uint8_t> eventSounds() {
  swfwriter::MovieWriter m;
  Samples mono = swfwriter::tone(440, 11025, 800, 9000), stereo = swfwriter::tone(220, 22050, 800, 9000, 2);
  m.defineSound(1, {SoundFormat::PcmLittle, 1, true, false}, 800, swfwriter::encodePcm16(mono));
  m.defineSound(2, {SoundFormat::PcmNative, 2, false, true}, 800, swfwriter::encodePcm8(stereo));
  m.defineSound(3, {SoundFormat::Adpcm, 1, true, false}, 800, swfwriter::encodeAdpcm(mono, 1, 3));
  m.defineSound(4, {SoundFormat::Adpcm, 2, true, true}, 800, swfwriter::encodeAdpcm(stereo, 2, 5));
  m.defineSound(5, {SoundFormat::G711ALaw, 1, false, false}, 400, std::vector<uint8_t>(400, 0x35));
  m.defineSound(6, {SoundFormat::Mp3, 1, true, false}, 700, mp3Data(mono, 11025, 1));
  m.defineSound(7, {SoundFormat::Mp3, 3, true, true}, 1500,
                mp3Data(swfwriter::tone(330, 44100, 3000, 9000, 2), 44100, 2));
  std::vector<uint8_t> nelly(3 * 64);
  for (size_t i = 0; i < nelly.size(); ++i) nelly[i] = uint8_t(i * 37 + 11);
  m.defineSound(8, {SoundFormat::Nellymoser8k, 0, true, false}, 3 * 256, nelly);
  m.defineSound(9, {SoundFormat::Nellymoser, 2, true, false}, 3 * 256, nelly);
  m.defineSound(10, {SoundFormat::G711MuLaw, 1, false, false}, 400, std::vector<uint8_t>(400, 0x93));
  for (uint16_t id = 1; id <= 10; ++id) m.startSound(id, id % 2 ? styled() : swf::SoundInfo{});
  m.showFrame();
  swf::SoundInfo once;
  once.noMultiple = true;
  m.startSound(1, once);
  swf::SoundInfo stop;
  stop.stop = true;
  m.startSound(3, stop);
  m.showFrame();
  return m.finish();
}

// A Nellymoser stream at 11 kHz, two 64-byte blocks (512 samples) a frame.
void nellymoserStream(swfwriter::TagStream& s) {
  s.soundStreamHead({SoundFormat::Nellymoser, 1, true, false}, 512);
  for (int f = 0; f < 4; ++f) {
    std::vector<uint8_t> blocks(128);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 13 + size_t(f) * 7);
    s.soundStreamBlock(blocks);
    s.showFrame();
  }
}

void streamFrames(swfwriter::TagStream& s, bool mp3) {
  const int rate = 11025;
  const size_t perFrame = size_t(rate / 24);
  if (mp3) {
    s.soundStreamHead({SoundFormat::Mp3, 1, true, false}, 576, 10);
    auto coded = swf::audio::test::encodeMp3(swfwriter::tone(440, rate, 576 * 6, 9000), rate, 1, 24);
    auto offsets = swf::audio::test::mp3FrameOffsets(coded);
    offsets.push_back(coded.size());
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
      swfwriter::BitWriter w;
      w.u16(576);
      w.i16(int16_t(i == 0 ? 10 : 30));
      w.bytes(coded.data() + offsets[i], offsets[i + 1] - offsets[i]);
      s.soundStreamBlock(w.data());
      s.showFrame();
    }
    return;
  }
  s.soundStreamHead({SoundFormat::Adpcm, 1, true, false}, uint16_t(perFrame));
  for (int f = 0; f < 5; ++f) {
    s.soundStreamBlock(swfwriter::encodeAdpcm(swfwriter::tone(440 + 50 * f, rate, perFrame, 9000), 1, 4));
    s.showFrame();
  }
}

std::vector<uint8_t> streams() {
  swfwriter::MovieWriter m;
  swfwriter::TagStream sprite;
  streamFrames(sprite, false);
  m.defineSprite(1, sprite);
  swfwriter::Place p;
  p.character = 1;
  m.placeObject(p);
  streamFrames(m, true);
  return m.finish();
}

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_fuzz_seeds FOLDER\n");
    return 2;
  }
  std::string dir = argv[1];
  swfwriter::MovieWriter nelly;
  nellymoserStream(nelly);
  bool ok = write(dir + "/events.swf", eventSounds()) && write(dir + "/streams.swf", streams()) &&
            write(dir + "/nellymoser_stream.swf", nelly.finish());
  return ok ? 0 : 1;
}
