// The seam between the display layer and sound: what timelines and buttons tell the audio
// layer. They know nothing else of sound; the audio layer reads the tags itself.
#pragma once

#include <vector>

#include "swf/format/movie_data.h"
#include "swf/format/sound.h"

namespace swf::audio {

class TimelineSound {
 public:
  virtual ~TimelineSound() = default;
  // `timeline` now shows `frame` of `frames`. `jumped`: reached by a goto or a loop back,
  // not by playing on from the frame before. `playing`: the timeline plays on from here.
  virtual void frameShown(const void* timeline, const std::vector<Frame>& frames, int frame, bool jumped,
                          bool playing) = 0;
  // The timeline stopped playing: its stream sound stops.
  virtual void timelineStopped(const void* timeline) = 0;
  // The timeline is gone: its stream stops, and what was kept for it is dropped (its event
  // sounds play on).
  virtual void timelineRemoved(const void* timeline) = 0;
  // A button went through a state transition: its DefineButtonSound sound for it, if any.
  virtual void buttonTransition(const ButtonDef& button, ButtonSounds::Transition transition) = 0;
};

}  // namespace swf::audio
