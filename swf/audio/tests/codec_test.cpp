// Our codecs against tables worked out by hand, round trips through the fixture writer's
// encoders, and the sound tags decoded back from what the writer wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "swf/audio/codecs.h"
#include "swf/audio/sound_decode.h"
#include "swf/format/sound.h"
#include "swf/format/tag_codes.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace swf::audio {
namespace {

using Samples = std::vector<int16_t>;

TEST(PcmCodec, SamplesByFormat) {
  struct Case {
    const char* what;
    bool sixteenBit;
    int channels;
    std::vector<uint8_t> bytes;
    Samples expected;
    bool complete;
  } cases[] = {
      {"8-bit is unsigned", false, 1, {0x00, 0x80, 0xff}, {-32768, 0, 32512}, true},
      {"16-bit is little-endian", true, 1, {0x34, 0x12, 0x00, 0x80}, {0x1234, -32768}, true},
      {"stereo frames", true, 2, {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}, true},
      {"cut frame dropped", true, 2, {1, 0, 2, 0, 3}, {1, 2}, false},
  };
  for (const auto& c : cases) {
    Samples out;
    EXPECT_EQ(decodePcm(c.bytes.data(), c.bytes.size(), c.sixteenBit, c.channels, kMaxSoundFrames, out), c.complete)
        << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// One packet: code size, first sample and index, then codes, packed as the format packs them.
std::vector<uint8_t> adpcmPacket(int bits, int16_t first, int index, const std::vector<uint32_t>& codes) {
  swfwriter::BitWriter w;
  w.ub(uint32_t(bits - 2), 2);
  w.ub(uint16_t(first), 16);
  w.ub(uint32_t(index), 6);
  for (uint32_t c : codes) w.ub(c, bits);
  return w.data();
}

TEST(AdpcmCodec, CodesByHand) {
  struct Case {
    int bits;
    int16_t first;
    int index;
    std::vector<uint32_t> codes;
    Samples expected;
  } cases[] = {
      // step 7: +7 +3, then the halved rest; index moves by the table of the size.
      {2, 100, 0, {1, 0, 3}, {100, 110, 114, 102}},
      {4, 0, 0, {7, 7, 15, 0}, {0, 11, 41, -22, -13}},
      // Largest steps: the sum clamps at the 16-bit range, the index at the table's end.
      {5, -30000, 63, {31, 15, 0}, {-30000, -32768, -5841, -3794}},
  };
  for (const auto& c : cases) {
    auto bytes = adpcmPacket(c.bits, c.first, c.index, c.codes);
    Samples out;
    EXPECT_TRUE(decodeAdpcm(bytes.data(), bytes.size(), 1, kMaxSoundFrames, out)) << c.bits;
    // Padding bits in the last byte may read as one more code: compare what was coded.
    out.resize(std::min(out.size(), c.expected.size()));
    EXPECT_EQ(out, c.expected) << c.bits << "-bit";
  }
}

double relativeError(const Samples& want, const Samples& got) {
  double err = 0, sig = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    double d = double(want[i]) - (i < got.size() ? got[i] : 0);
    err += d * d;
    sig += double(want[i]) * want[i];
  }
  return std::sqrt(err / sig);
}

// Stereo with different channels, over several 4096-frame packets, every code size.
TEST(AdpcmCodec, RoundTripAcrossPackets) {
  const size_t frames = 10000;
  Samples left = swfwriter::tone(440, 22050, frames, 12000), right = swfwriter::tone(97, 22050, frames, 20000);
  Samples stereo;
  for (size_t i = 0; i < frames; ++i) stereo.insert(stereo.end(), {left[i], right[i]});
  const double limit[] = {0.6, 0.2, 0.08, 0.04};  // 2 to 5 bits
  for (int bits = 2; bits <= 5; ++bits) {
    auto coded = swfwriter::encodeAdpcm(stereo, 2, bits);
    Samples out;
    decodeAdpcm(coded.data(), coded.size(), 2, kMaxSoundFrames, out);
    ASSERT_GE(out.size(), stereo.size()) << bits;
    out.resize(stereo.size());
    EXPECT_LT(relativeError(stereo, out), limit[bits - 2]) << bits << "-bit";
    // Each packet restarts exactly on its first sample.
    EXPECT_EQ(out[4096 * 2], stereo[4096 * 2]);
    EXPECT_EQ(out[4096 * 2 + 1], stereo[4096 * 2 + 1]);
  }
}

TEST(AdpcmCodec, CapAndTruncation) {
  Samples tone = swfwriter::tone(440, 22050, 5000, 10000);
  auto coded = swfwriter::encodeAdpcm(tone, 1, 4);
  Samples out;
  decodeAdpcm(coded.data(), coded.size(), 1, 100, out);
  EXPECT_EQ(out.size(), 100u);
  out.clear();
  uint8_t one = 0x80;  // a code size and nothing else
  EXPECT_TRUE(decodeAdpcm(&one, 1, 1, kMaxSoundFrames, out));
  EXPECT_TRUE(out.empty());
}

TEST(G711Codec, Curves) {
  struct Case {
    uint8_t code;
    int16_t aLaw, muLaw;
  } cases[] = {
      {0xd5, 8, 716}, {0x55, -8, -716}, {0x2a, -32256, -5372}, {0xaa, 32256, 5372},
      {0xff, 848, 0}, {0x7f, -848, 0},  {0x00, -5504, -32124}, {0x80, 5504, 32124},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(aLawToLinear(c.code), c.aLaw) << int(c.code);
    EXPECT_EQ(muLawToLinear(c.code), c.muLaw) << int(c.code);
  }
}

// A Nellymoser block whose envelope is loud in one band only: the sound is a tone at that
// band's frequency, block after block (the halves overlap without a seam).
std::vector<uint8_t> nellyBlock(int loudBand) {
  std::vector<uint8_t> block(64, 0xff);  // every coefficient at its largest level
  int pos = 0;
  auto put = [&](uint32_t v, int bits) {  // least significant bit first
    for (int k = 0; k < bits; ++k, ++pos) {
      uint8_t mask = uint8_t(1 << (pos & 7));
      block[size_t(pos >> 3)] =
          uint8_t((v >> k) & 1 ? block[size_t(pos >> 3)] | mask : block[size_t(pos >> 3)] & ~mask);
    }
  };
  put(20, 6);  // start level 15117
  for (int band = 1; band < 23; ++band) put(band == loudBand ? 31 : band == loudBand + 1 ? 0 : 17, 5);
  return block;
}

double goertzel(const Samples& s, double hz, int rate) {
  const double w = 2 * 3.141592653589793 * hz / rate;
  double a = 0, b = 0;
  for (int16_t x : s) {
    double c = x + 2 * std::cos(w) * a - b;
    b = a;
    a = c;
  }
  return std::sqrt(a * a + b * b - 2 * std::cos(w) * a * b) / double(s.size());
}

TEST(NellymoserCodec, OneLoudBandIsATone) {
  const int rate = 16000;
  auto block = nellyBlock(10);  // coefficients 21 to 23
  std::vector<uint8_t> data;
  for (int i = 0; i < 8; ++i) data.insert(data.end(), block.begin(), block.end());
  Samples out;
  EXPECT_TRUE(NellymoserDecoder().decode(data.data(), data.size(), kMaxSoundFrames, out));
  ASSERT_EQ(out.size(), 8u * 256u);
  Samples steady(out.begin() + 256, out.end());
  auto [low, high] = std::minmax_element(steady.begin(), steady.end());
  EXPECT_GT(*high, 2000);  // loud, and not clipped
  EXPECT_LT(*high, 32767);
  EXPECT_GT(*low, -32768);
  double tone = goertzel(steady, 22.0 / 256 * rate, rate);
  for (double other : {300.0, 3000.0, 6000.0}) EXPECT_GT(tone, 20 * goertzel(steady, other, rate)) << other;
  Samples again;
  NellymoserDecoder().decode(data.data(), data.size(), kMaxSoundFrames, again);
  EXPECT_EQ(out, again);  // the noise fill is the same every time
}

// A stream's blocks continue one another: the overlap carries from block to block.
TEST(NellymoserCodec, StreamBlocksJoinAsOneSound) {
  std::vector<uint8_t> data = nellyBlock(5), second = nellyBlock(12);
  data.insert(data.end(), second.begin(), second.end());
  Samples whole;
  NellymoserDecoder().decode(data.data(), data.size(), kMaxSoundFrames, whole);
  StreamDecoder stream(decodeSoundFormat(uint8_t(6 << 4 | 2 << 2 | 2)), nullptr);
  Samples blocks;
  EXPECT_TRUE(stream.decodeBlock(data.data(), 64, blocks, nullptr));
  EXPECT_TRUE(stream.decodeBlock(data.data() + 64, 64, blocks, nullptr));
  EXPECT_EQ(blocks, whole);
  EXPECT_EQ(stream.rate(), 22050);
  EXPECT_EQ(stream.channels(), 1);
}

// Steps that only go up overflowed the amplitude to infinity and the samples to NaN.
TEST(NellymoserCodec, LevelsRisingWithoutEndStaySaturatedNumbers) {
  std::vector<uint8_t> block(64, 0xff);  // every step the largest rise
  Samples out;
  NellymoserDecoder().decode(block.data(), block.size(), kMaxSoundFrames, out);
  ASSERT_EQ(out.size(), 256u);
  EXPECT_TRUE(std::count(out.begin(), out.end(), 32767) > 0);  // NaN would come out as -32768 only
}

TEST(NellymoserCodec, CutBlockAndCap) {
  std::vector<uint8_t> data(100, 0x5a);
  Samples out;
  EXPECT_FALSE(NellymoserDecoder().decode(data.data(), data.size(), kMaxSoundFrames, out));
  EXPECT_EQ(out.size(), 256u);
  out.clear();
  EXPECT_TRUE(NellymoserDecoder().decode(data.data(), 64, 100, out));
  EXPECT_EQ(out.size(), 100u);
}

// The writer's tags decode back to what was written.
TEST(SoundTags, DecodeWhatWasWritten) {
  SoundInfo info;
  info.noMultiple = true;
  info.inPoint = 10;
  info.outPoint = 5000;
  info.loops = 3;
  info.envelope = {{0, 0, 32768}, {44100, 32768, 0}};
  swfwriter::TagStream s;
  s.defineSound(7, {SoundFormat::Adpcm, 1, true, true}, 1234, {1, 2, 3});
  s.startSound(7, info);
  s.soundStreamHead({SoundFormat::Mp3, 2, true, false}, 576, -3);
  ButtonSounds bs;
  bs.entries[ButtonSounds::OverUpToOverDown] = {7, info};
  s.defineButtonSound(9, bs);

  Reader r(s.bytes().data(), s.bytes().size());
  std::vector<Reader> bodies;
  while (!r.atEnd()) {
    uint16_t head = r.u16();
    uint32_t len = head & 0x3f;
    if (len == 0x3f) len = r.u32();
    bodies.push_back(r.sub(len));
  }
  ASSERT_EQ(bodies.size(), 4u);

  SoundDef def;
  ASSERT_TRUE(decodeDefineSound(bodies[0], def));
  EXPECT_EQ(def.id, 7);
  EXPECT_EQ(def.format.format, SoundFormat::Adpcm);
  EXPECT_EQ(def.format.rate, 11025);
  EXPECT_TRUE(def.format.stereo);
  EXPECT_EQ(def.sampleCount, 1234u);
  EXPECT_EQ(def.data, (std::vector<uint8_t>{1, 2, 3}));

  StartSoundTag start;
  ASSERT_TRUE(decodeStartSound(bodies[1], kStartSound, 10, start));
  EXPECT_EQ(start.soundId, 7);
  EXPECT_TRUE(start.info.noMultiple);
  EXPECT_FALSE(start.info.stop);
  EXPECT_EQ(start.info.inPoint, 10u);
  EXPECT_EQ(start.info.outPoint, 5000u);
  EXPECT_EQ(start.info.loops, 3);
  ASSERT_EQ(start.info.envelope.size(), 2u);
  EXPECT_EQ(start.info.envelope[1].pos44, 44100u);
  EXPECT_EQ(start.info.envelope[1].right, 0);

  SoundStreamHeadTag head;
  ASSERT_TRUE(decodeSoundStreamHead(bodies[2], head));
  EXPECT_EQ(head.stream.format, SoundFormat::Mp3);
  EXPECT_EQ(head.stream.rate, 22050);
  EXPECT_EQ(head.samplesPerBlock, 576);
  EXPECT_EQ(head.latencySeek, -3);

  ButtonSounds back;
  bodies[3].u16();  // the button id
  ASSERT_TRUE(decodeButtonSounds(bodies[3], back));
  EXPECT_EQ(back.entries[ButtonSounds::OverUpToIdle].soundId, 0);
  EXPECT_EQ(back.entries[ButtonSounds::OverUpToOverDown].soundId, 7);
  EXPECT_EQ(back.entries[ButtonSounds::OverUpToOverDown].info.loops, 3);
}

TEST(SoundTags, TruncatedSoundInfoIsRefused) {
  // Has in point and loops, but the loop count is cut.
  std::vector<uint8_t> body = {7, 0, 0x05, 1, 0, 0, 0, 2};
  Reader r(body.data(), body.size());
  StartSoundTag start;
  EXPECT_FALSE(decodeStartSound(r, kStartSound, 10, start));
}

TEST(EventSound, LengthIsTheClaimedCount) {
  Samples tone = swfwriter::tone(440, 11025, 1000, 10000);
  SoundDef def;
  def.format = decodeSoundFormat(uint8_t(3 << 4 | 1 << 2 | 2));  // PCM 11 kHz 16-bit mono
  def.data = swfwriter::encodePcm16(tone);
  def.sampleCount = 600;
  std::string error;
  auto pcm = decodeEventSound(def, nullptr, &error);
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->length(), 600u);
  EXPECT_EQ(pcm->rate(), 11025);
  EXPECT_TRUE(error.empty());

  def.format.format = SoundFormat::Speex;
  EXPECT_FALSE(decodeEventSound(def, nullptr, &error));
  EXPECT_NE(error.find("Speex"), std::string::npos);
  def.format.format = SoundFormat::Mp3;
  error.clear();
  EXPECT_FALSE(decodeEventSound(def, nullptr, &error));
  EXPECT_NE(error.find("no MP3 decoder"), std::string::npos);
}

}  // namespace
}  // namespace swf::audio
