// A movie's sound: its event sounds, the stream sounds of its timelines, and the mixer.
//
// Timelines report through the TimelineSound seam. When a frame is shown, its StartSound
// tags start (or, with the stop flag, stop) event sounds; "no multiple" skips a sound that
// already plays. A frame with a SoundStreamBlock starts the timeline's stream there unless
// the stream already plays on from the frame before; a jump (goto, loop) restarts it at the
// new frame, and a stopped or removed timeline silences it. Tags of frames that a goto
// passes over are not sounded.
//
// Event sounds are decoded on first use and kept; a sound that fails is reported once and
// stays silent. The decoded sounds of a movie are capped in total memory.
//
// Keeping in step: a stream that has played more than a frame past what its timeline shows
// makes the timeline skip ahead (framesBehind), as Flash Player drops frames to keep up
// with the sound, never the other way round.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "swf/audio/mixer.h"
#include "swf/audio/mp3_port.h"
#include "swf/audio/sound_seam.h"
#include "swf/audio/stream_source.h"
#include "swf/format/movie_data.h"

namespace swf::audio {

constexpr size_t kMaxDecodedSoundBytes = size_t(256) << 20;

// A Sound object's settings in whole percent, as scripts set and read them back: the
// volume and the four channel weights (left to left, left to right, ...). Scripts may set
// any 32-bit value; the mixer takes them as fractions.
struct SoundLevels {
  int32_t volume = 100;
  int32_t ll = 100, lr = 0, rl = 0, rr = 100;
  SoundTransform transform() const;
  bool operator==(const SoundLevels& o) const {
    return volume == o.volume && ll == o.ll && lr == o.lr && rl == o.rl && rr == o.rr;
  }
};

class MovieAudio : public TimelineSound {
 public:
  explicit MovieAudio(const MovieData& movie, Mp3Port* mp3 = nullptr);

  void frameShown(const void* timeline, const std::vector<Frame>& frames, int frame, bool jumped,
                  bool playing) override;
  void timelineStopped(const void* timeline) override;
  void timelineRemoved(const void* timeline) override;
  void buttonTransition(const ButtonDef& button, ButtonSounds::Transition transition) override;

  // Starts (or stops) event sound `id` as a StartSound tag, a button or a script's Sound
  // object would; `owner` is the timeline or clip it belongs to (null: the movie). The
  // voice, or 0 when nothing started.
  Mixer::VoiceId startSound(uint16_t id, const SoundInfo& info, const void* owner = nullptr);
  // Plays a sound that is not in the movie (a script's loadSound) for `owner`; 0 when
  // nothing started.
  Mixer::VoiceId startLoaded(std::shared_ptr<EventSound> sound, const SoundInfo& info, const void* owner);
  // The sound a button character has for a state transition, started as buttonTransition
  // would; nothing when `buttonId` is not a button or has no sound there.
  void buttonSound(uint16_t buttonId, ButtonSounds::Transition transition);
  // Stops the event sounds of `owner` (every one of them when id is 0); streams go on.
  void stopSounds(const void* owner, uint16_t id = 0);
  void stopAll();

  // Volume, pan and channel weights of an owner's sounds, playing and to come, as a Sound
  // object sets them (null owner: the whole movie's, applied to the sum).
  void setTransform(const void* owner, const SoundTransform& t);
  SoundTransform transform(const void* owner) const;
  // The same in a Sound object's percent, kept exactly as set (null owner: the movie's).
  void setLevels(const void* owner, const SoundLevels& levels);
  SoundLevels levels(const void* owner) const;
  // A sound's length in milliseconds as its tag claims, -1 when there is no such sound; how long a voice has
  // played, 0 once it has ended.
  double durationMs(uint16_t id) const;
  double positionMs(Mixer::VoiceId voice) const { return mixer_.secondsPlayed(voice) * 1000; }
  // How many frames the timeline should skip ahead to catch up with its stream, 0 when in
  // step (one frame of slack, for MP3 blocks that hold whole MP3 frames).
  int framesBehind(const void* timeline, int shownFrame) const;

  void mix(int16_t* out, size_t frames) { mixer_.mix(out, frames); }
  Mixer& mixer() { return mixer_; }

  // Sounds that could not be played, one line each ("sound 3: MP3 sound ...").
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  struct Stream {
    Mixer::VoiceId voice = 0;
    std::shared_ptr<StreamSource> source;
    int lastFrame = -1;  // the frame last shown
  };

  std::shared_ptr<EventSound> sound(uint16_t id);
  const SoundStreamHeadTag* streamHead(const std::vector<Frame>& frames);
  void startStream(const void* timeline, const std::vector<Frame>& frames, int frame);
  void problem(const std::string& what);

  const MovieData& movie_;
  Mp3Port* mp3_;
  Mixer mixer_;
  std::map<uint16_t, std::shared_ptr<EventSound>> sounds_;  // null: failed
  size_t decodedBytes_ = 0;
  std::map<const std::vector<Frame>*, std::optional<SoundStreamHeadTag>> heads_;
  std::map<const void*, Stream> streams_;
  std::map<const ButtonDef*, std::optional<ButtonSounds>> buttons_;  // none: malformed
  std::map<const void*, SoundTransform> transforms_;                 // by owner
  std::map<const void*, SoundLevels> levels_;                        // by owner, null: the movie
  std::vector<std::string> problems_;
};

}  // namespace swf::audio
