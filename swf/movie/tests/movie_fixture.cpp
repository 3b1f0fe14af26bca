/*
 * Parses a movie, builds its library and root timeline, and steps that timeline directly with no
 * script machine, audio or loads, so frames move only through tick and gotoFrame. describe turns
 * display lists into the short strings tests compare, and describeRoot trims nested sprite
 * contents from them.
 */
#include "swf/movie/tests/movie_fixture.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace swf::test {

TimelineHarness::TimelineHarness(const std::vector<uint8_t>& file) {
  std::string error;
  // A parse failure throws with the parser's message, so the test fails at construction.
  if (!parseMovie(file.data(), file.size(), movie_, &error)) throw std::runtime_error(error);
  library_ = std::make_unique<CharacterLibrary>(movie_);
  ctx_.library = library_.get();
  root_ = std::make_unique<Timeline>(movie_.frames, movie_.header.frameCount, 0);
  ctx_.loadingRoot = root_.get();  // the movie arrives frame by frame, as in the player
  ctx_.loadedTo = 0;
  root_->enter(ctx_);
}

void TimelineHarness::tick() {
  ++ctx_.tick;
  ctx_.tagsThisTick = 0;
  root_->advance(ctx_, loop);
}

void TimelineHarness::gotoFrame(int frame) {
  ctx_.tagsThisTick = 0;
  root_->gotoFrame(frame, ctx_);
}

std::string TimelineHarness::list(bool rootOnly) const { return describe(*root_, !rootOnly); }

// Keeps characters at brace depth 0; both braces drop because '{' counts before the test and '}'
// after it, so "1:c2 2:c3{f0 1:c4}" becomes "1:c2 2:c3".
std::string TimelineHarness::describeRoot(const std::string& full) {
  std::string out;
  int open = 0;
  for (char c : full) {
    if (c == '{') ++open;
    if (!open) out += c;
    if (c == '}') --open;
  }
  return out;
}

std::string describe(const Timeline& t, bool nested) {
  std::ostringstream out;
  bool first = true;
  for (const auto& [depth, obj] : t.objects()) {
    if (!first) out << ' ';
    first = false;
    const Placement& p = obj.place;
    out << depth << ":c" << p.characterId;
    // Translation is rounded to whole twips and shown only when nonzero: character 5 at depth 2
    // moved to (100, 0) reads "2:c5@100,0".
    if (p.matrix.tx != 0 || p.matrix.ty != 0) out << '@' << std::lround(p.matrix.tx) << ',' << std::lround(p.matrix.ty);
    if (p.ratio) out << " r=" << p.ratio;
    if (p.clipDepth) out << " clip=" << p.clipDepth;
    if (nested && obj.timeline) {
      out << "{f" << obj.timeline->current();
      std::string inner = describe(*obj.timeline, true);
      if (!inner.empty()) out << ' ' << inner;
      out << '}';
    }
  }
  return out.str();
}

}  // namespace swf::test
