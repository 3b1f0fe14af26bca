// Test helpers: decode a movie made by the fixture writer and drive its root timeline
// directly, describing display lists as short strings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "swf/movie/character_library.h"
#include "swf/movie/timeline.h"

namespace swf::test {

class TimelineHarness {
 public:
  explicit TimelineHarness(const std::vector<uint8_t>& file);
  void tick();
  void gotoFrame(int frame);
  Timeline& root() { return *root_; }
  bool loop = true;

  // "depth:cID" per object, then "@x,y" for a translation, "r=N" ratio, "clip=N" mask,
  // and for sprites "{fN ...}" with their own frame and list unless rootOnly.
  std::string list(bool rootOnly = false) const;
  // An expected list() string with the sprites' contents removed.
  static std::string describeRoot(const std::string& full);

 private:
  MovieData movie_;
  std::unique_ptr<CharacterLibrary> library_;
  PlayContext ctx_;
  std::unique_ptr<Timeline> root_;
};

std::string describe(const Timeline& t, bool nested);

}  // namespace swf::test
