// Movies that scripts load while the player runs (loadMovie, MovieClipLoader, Loader).
//
// Design: a loaded movie is decoded once into a LoadedMovie (its data and its own character
// library) and shared by every timeline that shows it; the timelines hold it, so it lives
// exactly as long as one of its objects does. Loading the same URL again while a copy lives
// reuses that copy, so a movie that loads itself over and over decodes once. Bytes come
// through the host's LoaderPort; the engine opens nothing itself.
//
// MovieLoads answers nothing inside the script call that asks: the script machines queue
// their requests and complete them on a later tick, as Flash Player does, with its events.
// It also holds the levels above 0 (ActionScript 1/2's _level1, _level2, ...), which the
// player draws above the root in level order.
//
// Limits: a file over kMaxLoadedBytes is refused, at most kMaxLoadedMovies decoded movies
// (kMaxLiveLoadedBytes of files together) live at once, levels are numbered up to
// kMaxLevel, and a loaded movie nests inside others no deeper than the timelines' own
// nesting allows; past a limit a load fails as a missing file would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "swf/host.h"
#include "swf/movie/character_library.h"
#include "swf/movie/timeline.h"

namespace swf {

constexpr size_t kMaxLoadedBytes = 64u << 20;
constexpr size_t kMaxLoadedMovies = 64;
constexpr size_t kMaxLiveLoadedBytes = 128u << 20;  // the files of the movies alive at once
constexpr int kMaxLevel = 0x7fff;

struct LoadedMovie {
  MovieData data;
  std::unique_ptr<CharacterLibrary> library;
  std::string url;
  size_t bytesTotal = 0;  // the file's size, as fetched
  int version() const { return data.header.version; }
  bool actionScript3() const { return data.fileAttributes && data.fileAttributes->actionScript3(); }
};

// What fetching a URL brought.
struct Fetched {
  enum class Outcome { Movie, Other, NotFound };
  Outcome outcome = Outcome::NotFound;
  std::vector<uint8_t> bytes;          // Other: the file as it is (text, an image)
  std::shared_ptr<LoadedMovie> movie;  // Movie: decoded
  size_t size = 0;                     // the file's size
};

class MovieLoads {
 public:
  explicit MovieLoads(LoaderPort* port) : port_(port) {}
  ~MovieLoads();

  // Reads `url` through the port: a movie comes decoded (shared with any live copy of the same
  // URL), anything else as bytes; a missing or refused file is NotFound.
  Fetched fetch(const std::string& url);
  // The movie in `bytes` (a file already read, or bytes a script holds), decoded as fetch()
  // decodes it and under the same limits; `url` names it for sharing (empty: never shared).
  Fetched decode(const std::string& url, std::vector<uint8_t> bytes);
  // The file `url` names as it is (URLLoader); false when it is missing or too large.
  bool read(const std::string& url, std::vector<uint8_t>& out);

  // Makes the sprite `obj` of `holder` show `movie` from its first frame; what it showed goes
  // (the script machine hears of its removal). The object keeps its depth, name and
  // transform. Null when the nesting limit refuses it.
  Timeline* showIn(DisplayObject& obj, Timeline& holder, std::shared_ptr<const LoadedMovie> movie, PlayContext& ctx);
  // Empties the sprite `obj` (unloadMovie): an empty timeline takes its place.
  Timeline* empty(DisplayObject& obj, Timeline& holder, PlayContext& ctx);

  // Levels above 0, in order, and a movie loaded into level 0, which takes the place of the
  // player's own root. A new level's timeline is made here; the caller enters it (after
  // telling its script machine) so the first frame's scripts go where they belong.
  const std::map<int, std::unique_ptr<Timeline>>& levels() const { return levels_; }
  Timeline* level(int n) const;
  Timeline* makeLevel(int n, std::shared_ptr<const LoadedMovie> movie);
  // The level a root timeline stands at; -1 when `t` is no level above 0.
  int levelOf(const Timeline* t) const;
  void removeLevel(int n);

  size_t rootBytes = 0;  // the size of the player's own movie file, as loaded
  std::string rootUrl;   // the player's own movie's address, as the host gave it

 private:
  LoaderPort* port_;
  std::map<std::string, std::weak_ptr<LoadedMovie>> decoded_;
  std::map<int, std::unique_ptr<Timeline>> levels_;
  uint64_t unnamed_ = 0;  // movies decoded from script bytes so far
};

}  // namespace swf
