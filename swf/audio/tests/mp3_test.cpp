// MP3 through the port: every MPEG version's rates in mono and stereo, the seek samples of
// event sounds, and stream blocks that share one decoder.
#include <gtest/gtest.h>

#include <cmath>

#include "swf/audio/event_sound.h"
#include "swf/audio/host/mpg123_port.h"
#include "swf/audio/sound_decode.h"
#include "swf/audio/stream_source.h"
#include "swf/audio/tests/lame_encode.h"
#include "swf/host.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace swf::audio {
namespace {

using Samples = std::vector<int16_t>;

// Zero crossings of the first channel over the middle of the sound, as a frequency.
double measuredHz(const Samples& s, int channels, int rate) {
  size_t frames = s.size() / size_t(channels);
  size_t from = frames / 4, to = frames * 3 / 4;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[(i - 1) * size_t(channels)] < 0) != (s[i * size_t(channels)] < 0)) ++crossings;
  return crossings / 2.0 * rate / double(to - from);
}

TEST(Mp3Port, EveryVersionRateAndMode) {
  const int rates[] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
  Mpg123Port port;
  for (int rate : rates) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channel(s)");
      Samples in = swfwriter::tone(300, rate, size_t(rate) / 2, 12000, channels);
      auto mp3 = test::encodeMp3(in, rate, channels, rate >= 32000 ? 128 : 32);
      size_t mp3Frames = test::mp3FrameOffsets(mp3).size();
      ASSERT_GT(mp3Frames, 0u);
      auto decoder = port.open();
      Samples out;
      ASSERT_TRUE(decoder->decode(mp3.data(), mp3.size(), kMaxSoundFrames, out));
      EXPECT_EQ(decoder->rate(), rate);
      EXPECT_EQ(decoder->channels(), channels);
      size_t perFrame = rate >= 32000 ? 1152 : 576;
      EXPECT_EQ(out.size() / size_t(channels), mp3Frames * perFrame);
      EXPECT_NEAR(measuredHz(out, channels, rate), 300, 6);
    }
  }
}

TEST(Mp3Port, CapAndGarbage) {
  Mpg123Port port;
  Samples in = swfwriter::tone(300, 44100, 22050, 12000);
  auto mp3 = test::encodeMp3(in, 44100, 1);
  Samples out;
  auto decoder = port.open();
  decoder->decode(mp3.data(), mp3.size(), 1000, out);
  EXPECT_EQ(out.size(), 1000u);
  std::vector<uint8_t> garbage(4000, 0x5a);
  out.clear();
  EXPECT_FALSE(port.open()->decode(garbage.data(), garbage.size(), kMaxSoundFrames, out));
  EXPECT_TRUE(out.empty());
}

// DefineSound's MP3 data opens with SeekSamples: that many decoded samples are latency, and
// the sound is the claimed count after them.
TEST(Mp3EventSound, SkipsSeekSamplesAndEndsAtTheCount) {
  Mpg123Port port;
  Samples in = swfwriter::tone(300, 22050, 11025, 12000);
  auto mp3 = test::encodeMp3(in, 22050, 1, 32);
  Samples whole;
  port.open()->decode(mp3.data(), mp3.size(), kMaxSoundFrames, whole);

  const int16_t seek = 1105;
  swfwriter::BitWriter w;
  w.i16(seek);
  w.bytes(mp3);
  SoundDef def;
  def.format = decodeSoundFormat(uint8_t(2 << 4 | 2 << 2 | 2));
  def.sampleCount = 11025;
  def.data = w.data();
  std::string error;
  auto sound = decodeEventSound(def, &port, &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->rate(), 22050);
  EXPECT_EQ(sound->length(), 11025u);
  // Decoded as it is played, a few frames at a time: the same samples as all at once.
  for (size_t at = 0; at <= 11025; at += 1000) {
    ASSERT_EQ(sound->ensure(at), at);
    EXPECT_TRUE(std::equal(sound->samples(), sound->samples() + at, whole.begin() + seek)) << at;
  }
  EXPECT_EQ(sound->ensure(20000), 11025u);
  EXPECT_TRUE(std::equal(sound->samples(), sound->samples() + 11025, whole.begin() + seek));

  // Data that ends before the claimed count ends the sound there.
  def.sampleCount = 100000;
  def.data.resize(def.data.size() / 2);
  sound = decodeEventSound(def, &port, &error);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->length(), 100000u);
  size_t have = sound->ensure(100000);
  EXPECT_LT(have, 11025u);
  EXPECT_EQ(sound->length(), have);
}

// A sound of fewer MP3 frames than one feed: all its data goes in at once, and its decoder
// is gone before the latency has been dropped (this crashed, then decoded to nothing).
TEST(Mp3EventSound, ShortSoundDecodedInOneFeed) {
  Mpg123Port port;
  auto mp3 = test::encodeMp3(swfwriter::tone(300, 11025, 800, 9000), 11025, 1, 32);
  ASSERT_LT(test::mp3FrameOffsets(mp3).size(), 8u);
  swfwriter::BitWriter w;
  w.i16(100);
  w.bytes(mp3);
  SoundDef def;
  def.format = decodeSoundFormat(uint8_t(2 << 4 | 1 << 2 | 2));
  def.sampleCount = 700;
  def.data = w.data();
  std::string error;
  auto sound = decodeEventSound(def, &port, &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->ensure(700), 700u);
}

// Through the player: at 38.28125 frames a second a tick is exactly one 1152-sample MP3
// frame, each SWF frame's block holds one, and the ticks' sound is the stream decoded whole,
// after the latency; a goto restarts it at the new frame's block with a fresh decoder.
TEST(Mp3Stream, PlayerTicksAndGoto) {
  Mpg123Port port;
  auto mp3 = test::encodeMp3(swfwriter::tone(440, 44100, 44100 / 2, 12000), 44100, 1, 128);
  auto offsets = test::mp3FrameOffsets(mp3);
  offsets.push_back(mp3.size());
  const size_t blocks = offsets.size() - 1;
  const int16_t latency = 1105;
  swfwriter::Header h;
  h.frameRate = 38.28125f;
  swfwriter::MovieWriter m(h);
  m.soundStreamHead({SoundFormat::Mp3, 3, true, false}, 1152, latency);
  for (size_t i = 0; i < blocks; ++i) {
    swfwriter::BitWriter w;
    w.u16(1152);
    w.i16(i == 0 ? latency : 0);
    w.bytes(mp3.data() + offsets[i], offsets[i + 1] - offsets[i]);
    m.soundStreamBlock(w.data());
    m.showFrame();
  }
  auto file = m.finish();
  std::string error;
  swf::HostPorts ports;
  ports.mp3 = &port;
  auto player = Player::load(file.data(), file.size(), &error, ports);
  ASSERT_TRUE(player) << error;

  Samples whole;
  port.open()->decode(mp3.data(), mp3.size(), kMaxSoundFrames, whole);
  Samples tick(1152 * 2);
  for (size_t t = 0; t < 5; ++t) {
    if (t) player->tick();
    player->mixAudio(tick.data(), 1152);
    for (size_t i = 0; i < 1152; ++i) ASSERT_EQ(tick[2 * i], whole[latency + t * 1152 + i]) << t << " " << i;
  }

  const size_t k = 10;
  player->gotoFrame(int(k));
  Samples fresh;
  port.open()->decode(mp3.data() + offsets[k], mp3.size() - offsets[k], kMaxSoundFrames, fresh);
  player->mixAudio(tick.data(), 1152);
  for (size_t i = 0; i < 1152; ++i) ASSERT_EQ(tick[2 * i], fresh[i]) << i;
}

TEST(MpegFrames, SizesFromHeaders) {
  struct Case {
    std::vector<uint8_t> header;
    size_t bytes;
  } cases[] = {
      {{0xff, 0xfb, 0x90, 0x00}, 417},  // MPEG-1 layer III 128 kbit/s 44.1 kHz
      {{0xff, 0xfb, 0x92, 0x00}, 418},  // padded
      {{0xff, 0xf3, 0x48, 0x00}, 144},  // MPEG-2 layer III 32 kbit/s 16 kHz
      {{0xff, 0xf3, 0x40, 0x00}, 104},  // the same at 22.05 kHz
      {{0xff, 0xe3, 0x18, 0x00}, 72},   // MPEG-2.5 layer III 8 kbit/s 8 kHz
      {{0xff, 0xfb, 0xf0, 0x00}, 0},    // bad bitrate
      {{0xff, 0xfb, 0x0c, 0x00}, 0},    // free format, reserved rate
      {{0x49, 0x44, 0x33, 0x03}, 0},    // an ID3 tag
  };
  for (const auto& c : cases) EXPECT_EQ(mpegFrameBytes(c.header.data(), c.header.size()), c.bytes);
}

// A stream split into blocks of whole MP3 frames plays exactly what one decoder gives for
// the whole, after the latency of the first block: the bit reservoir runs across blocks.
TEST(Mp3Stream, BlocksJoinAsOneStream) {
  Mpg123Port port;
  Samples in = swfwriter::tone(440, 44100, 44100, 12000, 2);
  auto mp3 = test::encodeMp3(in, 44100, 2, 96);
  Samples whole;
  port.open()->decode(mp3.data(), mp3.size(), kMaxSoundFrames, whole);
  auto offsets = test::mp3FrameOffsets(mp3);
  offsets.push_back(mp3.size());

  std::vector<Frame> frames;
  SoundStreamHeadTag head;
  head.stream = decodeSoundFormat(uint8_t(2 << 4 | 3 << 2 | 2 | 1));
  const int latency = 529;
  for (size_t i = 0; i + 1 < offsets.size(); i += 2) {
    size_t end = offsets[std::min(i + 2, offsets.size() - 1)];
    swfwriter::BitWriter w;
    w.u16(uint16_t(2 * 1152));
    w.i16(i == 0 ? int16_t(latency) : int16_t(0));
    w.bytes(mp3.data() + offsets[i], end - offsets[i]);
    Frame f;
    f.tags.push_back(RawTag{19, 0, w.data()});
    frames.push_back(std::move(f));
    frames.push_back(Frame());  // a frame without a block adds nothing
  }
  StreamSource source(frames, 0, head, &port);
  ASSERT_EQ(source.rate(), 44100);
  ASSERT_EQ(source.channels(), 2);
  Samples played(whole.size());
  size_t got = 0, n;
  while ((n = source.read(played.data() + got * 2, 700)) > 0) got += n;
  played.resize(got * 2);
  ASSERT_EQ(played.size(), whole.size() - latency * 2);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), whole.begin() + latency * 2));
  EXPECT_EQ(source.frameAt(0), 0);
  EXPECT_EQ(source.frameAt(2 * 1152 - latency), 2);  // the second block, in frame 2
}

}  // namespace
}  // namespace swf::audio
