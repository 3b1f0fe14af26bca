#include "swf/movie/loaded_movies.h"

#include <algorithm>

namespace swf {

namespace {

bool looksLikeMovie(const std::vector<uint8_t>& b) {
  return b.size() >= 8 && (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S';
}

// The loaded movie's root in place of what `obj` showed.
Timeline* replaceTimeline(DisplayObject& obj, Timeline& holder, std::unique_ptr<Timeline> t, PlayContext& ctx) {
  if (obj.timeline && ctx.script) ctx.script->spriteRemoving(*obj.timeline);
  obj.timeline = std::move(t);
  obj.kind = CharacterKind::Sprite;
  obj.bornTick = ctx.tick;  // it shows its first frame now and plays from the next tick
  Timeline& shown = *obj.timeline;
  shown.parent = &holder;
  shown.self = &obj;
  if (ctx.script) ctx.script->spritePlaced(shown);
  shown.enter(ctx);
  return &shown;
}

}  // namespace

MovieLoads::~MovieLoads() = default;

Fetched MovieLoads::fetch(const std::string& url) {
  Fetched f;
  if (!port_ || url.empty()) return f;
  auto cached = decoded_.find(url);
  if (cached != decoded_.end()) {
    if (auto live = cached->second.lock()) {
      f.outcome = Fetched::Outcome::Movie;
      f.movie = live;
      f.size = live->bytesTotal;
      return f;
    }
    decoded_.erase(cached);
  }
  std::vector<uint8_t> bytes;
  if (!port_->load(url, bytes)) return f;
  return decode(url, std::move(bytes));
}

Fetched MovieLoads::decode(const std::string& url, std::vector<uint8_t> bytes) {
  Fetched f;
  if (bytes.size() > kMaxLoadedBytes) return f;
  if (!url.empty())
    if (auto cached = decoded_.find(url); cached != decoded_.end())
      if (auto live = cached->second.lock()) {
        f.outcome = Fetched::Outcome::Movie;
        f.movie = live;
        f.size = live->bytesTotal;
        return f;
      }
  f.size = bytes.size();
  if (!looksLikeMovie(bytes)) {
    f.outcome = Fetched::Outcome::Other;
    f.bytes = std::move(bytes);
    return f;
  }
  size_t liveBytes = bytes.size();
  for (auto it = decoded_.begin(); it != decoded_.end();) {
    auto live = it->second.lock();
    if (live) liveBytes += live->bytesTotal;
    it = live ? std::next(it) : decoded_.erase(it);
  }
  if (decoded_.size() >= kMaxLoadedMovies || liveBytes > kMaxLiveLoadedBytes) return f;
  auto movie = std::make_shared<LoadedMovie>();
  std::string why;
  if (!parseMovie(bytes.data(), bytes.size(), movie->data, &why)) {
    f.outcome = Fetched::Outcome::Other;  // the player shows nothing for it, but it arrived
    f.bytes = std::move(bytes);
    return f;
  }
  movie->library = std::make_unique<CharacterLibrary>(movie->data);
  movie->url = url;
  movie->bytesTotal = bytes.size();
  // Bytes a script holds are counted among the live movies under a name of their own.
  decoded_[url.empty() ? std::string("\x01" "bytes") + std::to_string(++unnamed_) : url] = movie;
  f.outcome = Fetched::Outcome::Movie;
  f.movie = std::move(movie);
  return f;
}

bool MovieLoads::read(const std::string& url, std::vector<uint8_t>& out) {
  out.clear();
  if (!port_ || url.empty() || !port_->load(url, out) || out.size() > kMaxLoadedBytes) {
    out.clear();
    return false;
  }
  return true;
}

Timeline* MovieLoads::showIn(DisplayObject& obj, Timeline& holder, std::shared_ptr<const LoadedMovie> movie,
                             PlayContext& ctx) {
  if (!movie || holder.nesting() + 1 >= kMaxSpriteNesting) return nullptr;
  auto t = std::make_unique<Timeline>(movie->data.frames, movie->data.header.frameCount, holder.nesting() + 1);
  t->library = movie->library.get();
  t->loaded = std::move(movie);
  return replaceTimeline(obj, holder, std::move(t), ctx);
}

Timeline* MovieLoads::empty(DisplayObject& obj, Timeline& holder, PlayContext& ctx) {
  static const std::vector<Frame> kNoFrames;
  if (holder.nesting() + 1 >= kMaxSpriteNesting) return nullptr;
  auto t = std::make_unique<Timeline>(kNoFrames, 1, holder.nesting() + 1);
  t->library = holder.library;
  t->loaded = holder.loaded;
  return replaceTimeline(obj, holder, std::move(t), ctx);
}

Timeline* MovieLoads::level(int n) const {
  auto it = levels_.find(n);
  return it == levels_.end() ? nullptr : it->second.get();
}

Timeline* MovieLoads::makeLevel(int n, std::shared_ptr<const LoadedMovie> movie) {
  if (!movie || n < 0 || n > kMaxLevel) return nullptr;
  auto t = std::make_unique<Timeline>(movie->data.frames, movie->data.header.frameCount, 0);
  t->library = movie->library.get();
  t->loaded = std::move(movie);
  Timeline* made = t.get();
  levels_[n] = std::move(t);
  return made;
}

int MovieLoads::levelOf(const Timeline* t) const {
  for (const auto& [n, level] : levels_)
    if (level.get() == t) return n;
  return -1;
}

void MovieLoads::removeLevel(int n) { levels_.erase(n); }

}  // namespace swf
