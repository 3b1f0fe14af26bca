// Player: the decoded movie, its character library, the root timeline and a renderer,
// behind the narrow interface of player.h.
#include "swf/movie/player.h"

#include "swf/avm2/movie_scripts.h"
#include "swf/format/movie_data.h"
#include "swf/movie/character_library.h"
#include "swf/movie/display_renderer.h"
#include "swf/movie/timeline.h"

namespace swf {

struct Player::Impl {
  MovieData movie;
  std::unique_ptr<CharacterLibrary> library;
  PlayContext ctx;
  std::unique_ptr<Timeline> root;
  std::unique_ptr<Renderer> renderer;
  std::vector<LoadProblem> problems;
  bool loop = true;
  std::unique_ptr<avm2::MovieScripts> scripts;  // ActionScript 3 movies
};

Player::Player() : impl_(std::make_unique<Impl>()) {}
Player::~Player() = default;

std::unique_ptr<Player> Player::load(const uint8_t* data, size_t size, std::string* error) {
  return load(data, size, error, nullptr);
}

std::unique_ptr<Player> Player::load(const uint8_t* data, size_t size, std::string* error, TraceSink trace) {
  std::unique_ptr<Player> p(new Player());
  Impl& m = *p->impl_;
  std::string why;
  if (!parseMovie(data, size, m.movie, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  for (const auto& tp : m.movie.problems) m.problems.push_back({tp.tagCode, tp.offset, tp.what});
  m.library = std::make_unique<CharacterLibrary>(m.movie);
  m.ctx.library = m.library.get();
  m.root = std::make_unique<Timeline>(m.movie.frames, m.movie.header.frameCount, 0);
  m.root->enter(m.ctx);
  if (m.movie.fileAttributes && m.movie.fileAttributes->actionScript3()) {
    m.scripts = std::make_unique<avm2::MovieScripts>(std::move(trace));
    m.scripts->start(m.movie);
  }
  return p;
}

void Player::tick() {
  Impl& m = *impl_;
  ++m.ctx.tick;
  m.ctx.tagsThisTick = 0;
  m.root->advance(m.ctx, m.loop);
  if (m.scripts) {
    float rate = m.movie.header.frameRate > 0 ? m.movie.header.frameRate : 12;
    m.scripts->enterFrame(m.movie, size_t(m.root->current()), 1000.0 / rate);
  }
}

void Player::play() { impl_->root->playing = true; }
void Player::stop() { impl_->root->playing = false; }

void Player::gotoFrame(int frame) {
  impl_->ctx.tagsThisTick = 0;
  impl_->root->gotoFrame(frame, impl_->ctx);
}

void Player::nextFrame() {
  stop();
  gotoFrame(currentFrame() + 1);
}

void Player::prevFrame() {
  stop();
  gotoFrame(currentFrame() - 1);
}

void Player::rewind() {
  stop();
  gotoFrame(0);
}

int Player::totalFrames() const { return impl_->root->frameCount(); }
int Player::currentFrame() const { return impl_->root->current(); }
bool Player::playing() const { return impl_->root->playing; }
bool Player::loop() const { return impl_->loop; }
void Player::setLoop(bool on) { impl_->loop = on; }
float Player::frameRate() const { return impl_->movie.header.frameRate; }
Rect Player::stage() const { return impl_->movie.header.stage; }
Rgba Player::background() const { return impl_->movie.background.value_or(Rgba{255, 255, 255, 255}); }
int Player::version() const { return impl_->movie.header.version; }
const std::vector<LoadProblem>& Player::problems() const { return impl_->problems; }
int Player::findLabel(const std::string& label) const { return impl_->root->findLabel(label); }

void Player::render(const Canvas& canvas, Quality quality, const View& view) {
  Impl& m = *impl_;
  if (!canvas.pixels || canvas.width <= 0 || canvas.height <= 0) return;
  if (!m.renderer) m.renderer = std::make_unique<Renderer>();
  Rgba bg = background();
  bg.a = 255;
  m.renderer->begin(canvas, quality, bg);
  Matrix toCanvas = stageToCanvas(stage(), canvas.width, canvas.height, view);
  DisplayRenderer(*m.renderer, *m.library, toCanvas).drawTimeline(*m.root, Matrix{}, ColorTransform{});
}

}  // namespace swf
