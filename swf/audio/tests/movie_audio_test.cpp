// Sound driven by the timeline, through the player: event sounds with their stop and
// no-multiple flags, and stream sound kept in step under play, gotos, stops and loops.
#include "swf/audio/movie_audio.h"

#include <gtest/gtest.h>

#include "swf/movie/player.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace swf::audio {
namespace {

using Samples = std::vector<int16_t>;
constexpr size_t kTickFrames = 1470;  // 44100 / 30

swfwriter::Header header30() {
  swfwriter::Header h;
  h.frameRate = 30;
  return h;
}

std::unique_ptr<Player> load(const std::vector<uint8_t>& file) {
  std::string error;
  auto p = Player::load(file.data(), file.size(), &error);
  EXPECT_TRUE(p) << error;
  return p;
}

// The left sample at the middle of the next tick's sound.
int16_t nextTick(Player& p) {
  Samples out(kTickFrames * 2);
  p.mixAudio(out.data(), kTickFrames);
  return out[kTickFrames];
}

// A 44.1 kHz mono sound of one constant value.
std::vector<uint8_t> level(int16_t value, size_t frames) { return swfwriter::encodePcm16(Samples(frames, value)); }

const swfwriter::SoundFormatBits kPcm44{SoundFormat::PcmLittle, 3, true, false};

TEST(EventSounds, StartNoMultipleAndStop) {
  swfwriter::MovieWriter m(header30());
  m.defineSound(1, kPcm44, 44100, level(1000, 44100));
  m.startSound(1);
  m.showFrame();
  SoundInfo noMultiple;
  noMultiple.noMultiple = true;
  m.startSound(1, noMultiple);
  m.showFrame();
  m.startSound(1);
  m.showFrame();
  SoundInfo stop;
  stop.stop = true;
  m.startSound(1, stop);
  m.showFrame();
  auto p = load(m.finish());
  std::vector<int16_t> heard;
  for (int tick = 0; tick < 4; ++tick) {
    if (tick) p->tick();
    heard.push_back(nextTick(*p));
  }
  EXPECT_EQ(heard, (std::vector<int16_t>{1000, 1000, 2000, 0}));
  EXPECT_TRUE(p->soundProblems().empty());
}

TEST(EventSounds, BrokenSoundsAreReportedOnce) {
  swfwriter::MovieWriter m(header30());
  m.defineSound(1, {SoundFormat::Speex, 0, true, false}, 100, {1, 2, 3});
  m.startSound(1);
  m.startSound(1);
  m.startSound(2);                                     // no such sound
  m.rawTag(swfwriter::tag::StartSound, {1, 0, 0x04});  // loops cut off
  m.showFrame();
  auto p = load(m.finish());
  EXPECT_EQ(nextTick(*p), 0);
  ASSERT_EQ(p->soundProblems().size(), 3u);
  EXPECT_NE(p->soundProblems()[0].find("Speex"), std::string::npos);
  EXPECT_NE(p->soundProblems()[1].find("sound 2"), std::string::npos);
}

MovieData parsed(const std::vector<uint8_t>& file) {
  MovieData movie;
  std::string error;
  EXPECT_TRUE(parseMovie(file.data(), file.size(), movie, &error)) << error;
  return movie;
}

TEST(ButtonSounds, TransitionStartsItsSound) {
  swfwriter::MovieWriter m(header30());
  m.defineSound(1, kPcm44, 44100, level(700, 44100));
  m.rawTag(34, {2, 0, 0, 0, 0, 0});  // DefineButton2 2: no records, no actions
  ButtonSounds sounds;
  sounds.entries[ButtonSounds::OverUpToOverDown].soundId = 1;
  m.defineButtonSound(2, sounds);
  m.showFrame();
  MovieData movie = parsed(m.finish());
  const auto* button = std::get_if<ButtonDef>(&movie.find(2)->def);
  ASSERT_TRUE(button);
  MovieAudio audio(movie);
  audio.buttonTransition(*button, ButtonSounds::IdleToOverUp);  // no sound for this one
  Samples out(2);
  audio.mix(out.data(), 1);
  EXPECT_EQ(out[0], 0);
  audio.buttonTransition(*button, ButtonSounds::OverUpToOverDown);
  audio.mix(out.data(), 1);
  EXPECT_EQ(out[0], 700);
  // By the button's character id, as a button's state change reports it.
  audio.buttonSound(2, ButtonSounds::OverUpToOverDown);
  audio.buttonSound(1, ButtonSounds::OverUpToOverDown);  // a sound, not a button: nothing
  audio.buttonSound(2, ButtonSounds::OverDownToOverUp);  // no sound there
  audio.mix(out.data(), 1);
  EXPECT_EQ(out[0], 1400);
  EXPECT_TRUE(audio.problems().empty());
}

// What scripts' Sound objects need: sounds by owner, their transforms now and for sounds
// started later, lengths and positions.
TEST(SoundObjects, OwnersTransformsAndTimes) {
  swfwriter::MovieWriter m(header30());
  m.defineSound(1, {SoundFormat::PcmLittle, 2, true, false}, 44100, level(1000, 44100));  // 2 s at 22 kHz
  m.showFrame();
  MovieData movie = parsed(m.finish());
  MovieAudio audio(movie);
  EXPECT_EQ(audio.durationMs(1), 2000);
  EXPECT_EQ(audio.durationMs(9), -1);

  int a = 0, b = 0;  // two clips
  auto now = [&] {
    Samples out(2);
    audio.mix(out.data(), 1);
    return out[0];
  };
  SoundInfo fromHalfASecond;
  fromHalfASecond.inPoint = 22050;
  Mixer::VoiceId voice = audio.startSound(1, fromHalfASecond, &a);
  ASSERT_NE(voice, 0u);
  audio.setTransform(&a, {0.5f});
  audio.startSound(1, {}, &b);
  EXPECT_EQ(now(), 1500);
  Samples tenth(4410 * 2);
  audio.mix(tenth.data(), 4410);
  EXPECT_NEAR(audio.positionMs(voice), 100, 1);
  audio.stopSounds(&a);
  EXPECT_EQ(now(), 1000);
  audio.setTransform(nullptr, {0.25f});
  audio.startSound(1, {}, &a);  // takes the owner's transform
  EXPECT_EQ(now(), 375);
  EXPECT_EQ(audio.transform(&a).volume, 0.5f);
  audio.timelineRemoved(&a);  // forgets the transform; the sound plays on
  EXPECT_EQ(audio.transform(&a).volume, 1.0f);
  EXPECT_EQ(now(), 375);
}

// Frame f's block holds `perFrame` samples of value (f + 1) * 1000.
std::vector<uint8_t> streamMovie(int frames, size_t perFrame) {
  swfwriter::MovieWriter m(header30());
  m.soundStreamHead(kPcm44, uint16_t(perFrame));
  for (int f = 0; f < frames; ++f) {
    m.soundStreamBlock(level(int16_t((f + 1) * 1000), perFrame));
    m.showFrame();
  }
  return m.finish();
}

TEST(StreamSound, FollowsPlayGotoStopAndLoop) {
  auto p = load(streamMovie(8, kTickFrames));
  std::vector<int16_t> heard;
  auto tick = [&] {
    p->tick();
    heard.push_back(nextTick(*p));
  };
  heard.push_back(nextTick(*p));
  tick();
  tick();           // frames 0, 1, 2
  p->gotoFrame(5);  // a jump restarts the stream at the new frame
  heard.push_back(nextTick(*p));
  tick();     // frame 6
  p->stop();  // silence, and the picture stays
  heard.push_back(nextTick(*p));
  tick();
  p->play();
  tick();  // plays on from frame 7
  tick();  // loops back to frame 0
  EXPECT_EQ(heard, (std::vector<int16_t>{1000, 2000, 3000, 6000, 7000, 0, 0, 8000, 1000}));
}

TEST(StreamSound, TimelineSkipsFramesToKeepUp) {
  // Each block holds half a tick of sound: the sound runs ahead, and the timeline follows.
  auto p = load(streamMovie(40, kTickFrames / 2));
  for (int i = 0; i < 10; ++i) {
    nextTick(*p);
    p->tick();
  }
  // Without skipping the timeline would show frame 10; the sound has played 20 blocks:
  // the picture is at most one frame behind it.
  EXPECT_GE(p->currentFrame(), 18);
  EXPECT_LE(p->currentFrame(), 20);
}

TEST(StreamSound, SpriteStreamEndsWithTheSprite) {
  swfwriter::TagStream sprite;
  sprite.soundStreamHead(kPcm44, kTickFrames);
  for (int f = 0; f < 4; ++f) {
    sprite.soundStreamBlock(level(500, kTickFrames));
    sprite.showFrame();
  }
  swfwriter::MovieWriter m(header30());
  m.defineSprite(5, sprite);
  swfwriter::Place place;
  place.character = 5;
  m.placeObject(place);
  m.showFrame();
  m.showFrame();
  m.removeObject2(1);
  m.showFrame();
  auto p = load(m.finish());
  EXPECT_EQ(nextTick(*p), 500);
  p->tick();
  EXPECT_EQ(nextTick(*p), 500);
  p->tick();
  EXPECT_EQ(nextTick(*p), 0);
}

}  // namespace
}  // namespace swf::audio
