// The seam between timelines and sound: what a timeline tells the audio layer. Timelines
// know nothing else of sound; the audio layer reads the frame's tags itself.
#pragma once

#include <vector>

#include "swf/format/movie_data.h"

namespace swf::audio {

class TimelineSound {
 public:
  virtual ~TimelineSound() = default;
  // `timeline` now shows `frame` of `frames`. `jumped`: reached by a goto or a loop back,
  // not by playing on from the frame before. `playing`: the timeline plays on from here.
  virtual void frameShown(const void* timeline, const std::vector<Frame>& frames, int frame, bool jumped,
                          bool playing) = 0;
  // The timeline stopped playing, or is gone: its stream sound stops.
  virtual void timelineStopped(const void* timeline) = 0;
};

}  // namespace swf::audio
