// The bridge between a movie and its ActionScript 3: runs each frame's DoABC blocks as the
// timeline reaches them, and constructs the document class (SymbolClass id 0) once the
// first frame's blocks have run. The display list is not wired in yet: the root object is
// an instance of the document class over the stand-in display classes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/movie_data.h"

namespace swf::avm2 {

class Vm;

class MovieScripts {
 public:
  using TraceSink = std::function<void(const std::string&)>;
  explicit MovieScripts(TraceSink sink);
  ~MovieScripts();

  // Runs frame 0's blocks and constructs the document class.
  void start(const MovieData& movie);
  // Runs the blocks of a frame reached for the first time, advances the clock, and
  // collects garbage.
  void enterFrame(const MovieData& movie, size_t frame, double frameMs);

 private:
  void runBlocks(const Frame& frame);
  std::unique_ptr<Vm> vm_;
  std::vector<bool> ran_;
  std::string rootClass_;
};

}  // namespace swf::avm2
