// The Sound object heard through the player: volumes that belong to the target clip (and to
// the movie for a Sound without one), start and stop, onSoundComplete once the mixer has
// played a sound out, and MP3 files read through the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/audio/host/mpg123_port.h"
#include "swf/audio/tests/lame_encode.h"
#include "swf/movie/player.h"
#include "tools/swfwriter/action_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_encoder.h"

namespace swf {
namespace {

using swfwriter::ActionWriter;
using swfwriter::Op;
using swfwriter::PushValue;

class Log : public LogPort {
 public:
  void trace(const std::string& line) override { lines.push_back(line); }
  void scriptError(const std::string& message) override { errors.push_back(message); }
  std::vector<std::string> lines, errors;
};

class OneFile : public LoaderPort {
 public:
  bool load(const std::string& url, std::vector<uint8_t>& out) override {
    if (url != "music.mp3") return false;
    out = bytes;
    return true;
  }
  std::vector<uint8_t> bytes;
};

// var NAME = new Sound(target...)
void newSound(ActionWriter& a, const std::string& name, const std::vector<PushValue>& target) {
  a.push(name);
  for (const auto& v : target) a.push(v);
  a.push({int(target.size()), "Sound"}).op(Op::NewObject).op(Op::SetVariable);
}

// NAME.METHOD(args...), its result traced or dropped.
void call(ActionWriter& a, const std::string& name, const std::string& method, std::vector<PushValue> args,
          bool trace = false) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.push(*it);
  a.push({int(args.size()), name}).op(Op::GetVariable).push(method).op(Op::CallMethod);
  a.op(trace ? Op::Trace : Op::Pop);
}

// NAME.onSoundComplete (or another event) = function () { trace(WHAT); }
void onEvent(ActionWriter& a, const std::string& name, const std::string& event, const std::string& what) {
  ActionWriter body;
  body.push(what).op(Op::Trace);
  a.push(name).op(Op::GetVariable).push(event);
  a.defineFunction("", {}, body);
  a.op(Op::SetMember);
}

const swfwriter::SoundFormatBits kPcm44{SoundFormat::PcmLittle, 3, true, false};

struct Playing {
  Log log;
  OneFile files;
  audio::Mpg123Port mp3;
  std::unique_ptr<Player> player;

  explicit Playing(const std::vector<uint8_t>& movie, std::vector<uint8_t> file = {}) {
    files.bytes = std::move(file);
    HostPorts ports;
    ports.log = &log;
    ports.loader = &files;
    ports.mp3 = &mp3;
    std::string error;
    player = Player::load(movie.data(), movie.size(), &error, ports);
    EXPECT_TRUE(player) << error;
  }
  // The left sample in the middle of the next `frames` of sound.
  int16_t hear(size_t frames = 1470) {
    std::vector<int16_t> out(frames * 2);
    player->mixAudio(out.data(), frames);
    return out[frames];
  }
};

// A movie whose sound 1 ("tone", a constant 10000 for `frames` samples) is exported, with
// one frame of `script` after a clip "mc" is made.
std::vector<uint8_t> soundMovie(const ActionWriter& script, size_t frames = 44100) {
  swfwriter::Header h;
  h.version = 8;
  h.frameRate = 30;
  swfwriter::MovieWriter m(h);
  m.defineSound(1, kPcm44, uint32_t(frames), swfwriter::encodePcm16(std::vector<int16_t>(frames, 10000)));
  m.exportAssets({{1, "tone"}});
  ActionWriter make;
  make.push({1, "mc", 2, "_root"}).op(Op::GetVariable).push("createEmptyMovieClip").op(Op::CallMethod).op(Op::Pop);
  m.doAction(make.finish());
  m.doAction(script.finish());
  m.showFrame();
  return m.finish();
}

TEST(SoundObject, VolumeBelongsToTheTargetClipAndTheMovie) {
  ActionWriter a;
  newSound(a, "clip", {"mc"});
  newSound(a, "other", {"mc"});
  newSound(a, "movie", {});
  call(a, "clip", "attachSound", {"tone"});
  call(a, "clip", "setVolume", {50});
  call(a, "other", "getVolume", {}, true);  // the clip's, whichever Sound set it
  call(a, "movie", "getVolume", {}, true);
  call(a, "clip", "start", {});
  Playing run(soundMovie(a));
  EXPECT_EQ(run.log.lines, (std::vector<std::string>{"50", "100"}));
  EXPECT_EQ(run.hear(), 5000);

  // The movie's volume applies on top; the clip's stays its own.
  Playing second(soundMovie([] {
    ActionWriter c;
    newSound(c, "clip", {"mc"});
    newSound(c, "movie", {});
    call(c, "clip", "attachSound", {"tone"});
    call(c, "clip", "setVolume", {50});
    call(c, "movie", "setVolume", {20});
    call(c, "clip", "start", {});
    call(c, "clip", "getVolume", {}, true);
    return c;
  }()));
  EXPECT_EQ(second.log.lines, (std::vector<std::string>{"50"}));
  EXPECT_EQ(second.hear(), 1000);
}

TEST(SoundObject, SettersConvertAndGettersReadBack) {
  struct Case {
    const char* method;
    PushValue arg;
    const char* getter;
    const char* expected;
  };
  const Case cases[] = {
      {"setVolume", 50.5, "getVolume", "50"},
      {"setVolume", 3e9, "getVolume", "-2147483648"},  // beyond 32 bits: the lowest, not wrapped
      {"setPan", 50, "getPan", "50"},
      {"setPan", -30, "getPan", "-30"},
      {"setPan", 200, "getPan", "0"},  // read back from the weights: left at -100
  };
  for (const Case& c : cases) {
    ActionWriter a;
    newSound(a, "s", {});
    call(a, "s", c.method, {c.arg});
    call(a, "s", c.getter, {}, true);
    Playing run(soundMovie(a));
    EXPECT_EQ(run.log.lines, std::vector<std::string>{c.expected}) << c.method;
  }
}

TEST(SoundObject, StopSilencesAndCompletionFiresOncePlayedOut) {
  ActionWriter a;
  newSound(a, "s", {"mc"});
  call(a, "s", "attachSound", {"tone"});
  onEvent(a, "s", "onSoundComplete", "complete");
  call(a, "s", "start", {});
  call(a, "s", "getDuration", {}, true);
  Playing run(soundMovie(a, 2205));  // 50 ms
  EXPECT_EQ(run.hear(441), 10000);
  run.player->tick();
  EXPECT_EQ(run.log.lines, std::vector<std::string>{"50"});  // still playing
  run.hear(4410);
  run.player->tick();
  EXPECT_EQ(run.log.lines, (std::vector<std::string>{"50", "complete"}));

  ActionWriter b;
  newSound(b, "s", {"mc"});
  call(b, "s", "attachSound", {"tone"});
  onEvent(b, "s", "onSoundComplete", "complete");
  call(b, "s", "start", {});
  call(b, "s", "stop", {});
  Playing stopped(soundMovie(b, 2205));
  EXPECT_EQ(stopped.hear(), 0);
  stopped.player->tick();
  EXPECT_TRUE(stopped.log.lines.empty());  // stopped, not completed
}

TEST(SoundObject, LoadSoundReadsAnMp3ThroughTheLoader) {
  ActionWriter a;
  newSound(a, "s", {});
  onEvent(a, "s", "onLoad", "loaded");
  onEvent(a, "s", "onSoundComplete", "complete");
  call(a, "s", "loadSound", {"music.mp3", true});
  std::vector<int16_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(i % 100 < 50 ? 8000 : -8000);
  Playing run(soundMovie(a), audio::test::encodeMp3(tone, 44100, 1, 128));
  // A local file is there at once: onLoad came before loadSound returned, and the sound
  // plays from there.
  EXPECT_EQ(run.log.lines, std::vector<std::string>{"loaded"});
  int loudest = 0;
  for (int i = 0; i < 20; ++i) loudest = std::max(loudest, std::abs(int(run.hear(1470))));
  run.player->tick();
  EXPECT_GT(loudest, 2000);
  EXPECT_EQ(run.log.lines, (std::vector<std::string>{"loaded", "complete"}));
}

}  // namespace
}  // namespace swf
