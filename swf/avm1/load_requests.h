// The loads a movie's scripts have asked for and not yet seen completed
// (builtins_movie_loader.cpp).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "swf/avm1/machine.h"
#include "swf/movie/loaded_movies.h"

namespace swf::avm1 {

// Requests waiting at once; more are refused, so a movie that asks for loads in a loop
// cannot grow the queue without end.
constexpr size_t kMaxPendingLoads = 256;

struct Machine::LoadRequests {
  struct Request {
    LoadKind kind = LoadKind::Movie;
    std::string url;
    std::shared_ptr<TimelineRef> clip;  // the target clip, or null for a level
    int level = -1;
    Object* listener = nullptr;        // kept alive through extraRoots while the request waits
    uint64_t tick = 0;                 // when it was asked for
    bool cancelled = false;            // its clip was unloaded meanwhile: only onLoadStart still comes
    std::shared_ptr<Fetched> fetched;  // what the URL brought, once read
  };
  std::vector<Request> pending;
  std::set<std::pair<std::string, uint16_t>> initDone;  // a loaded movie's (URL) init actions run
};

// The root of the loaded movie `t` belongs to when its init actions for `spriteId` have not
// run yet (they run once per movie), else null.
Timeline* firstInitOfLoaded(Machine& m, Timeline& t, uint16_t spriteId);

}  // namespace swf::avm1
