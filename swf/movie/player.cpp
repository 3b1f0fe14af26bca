// Player: the decoded movie, its character library, the root timeline and a renderer,
// behind the narrow interface of player.h.
#include "swf/movie/player.h"

#include "swf/audio/movie_audio.h"
#include "swf/format/movie_data.h"
#include "swf/movie/character_library.h"
#include "swf/movie/display_renderer.h"
#include "swf/movie/timeline.h"

namespace swf {

struct Player::Impl {
  MovieData movie;
  std::unique_ptr<CharacterLibrary> library;
  PlayContext ctx;
  std::unique_ptr<audio::MovieAudio> audio;  // before root: timelines report to it until they go
  std::unique_ptr<Timeline> root;
  std::unique_ptr<Renderer> renderer;
  std::vector<LoadProblem> problems;
  bool loop = true;
};

Player::Player() : impl_(std::make_unique<Impl>()) {}
Player::~Player() = default;

std::unique_ptr<Player> Player::load(const uint8_t* data, size_t size, std::string* error, audio::Mp3Port* mp3) {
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
  m.audio = std::make_unique<audio::MovieAudio>(m.movie, mp3);
  m.ctx.sound = m.audio.get();
  m.root = std::make_unique<Timeline>(m.movie.frames, m.movie.header.frameCount, 0);
  m.root->enter(m.ctx);
  return p;
}

void Player::tick() {
  Impl& m = *impl_;
  ++m.ctx.tick;
  m.ctx.tagsThisTick = 0;
  // Frames the stream sound has already played are skipped, so the picture keeps up.
  for (int behind = m.audio->framesBehind(m.root.get(), m.root->current()); behind > 0; --behind)
    m.root->advance(m.ctx, m.loop);
  m.root->advance(m.ctx, m.loop);
}

void Player::play() { impl_->root->playing = true; }

void Player::stop() {
  impl_->root->playing = false;
  impl_->audio->timelineStopped(impl_->root.get());
}

void Player::mixAudio(int16_t* out, size_t frames) { impl_->audio->mix(out, frames); }
const std::vector<std::string>& Player::soundProblems() const { return impl_->audio->problems(); }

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

void Player::setDeviceFonts(std::shared_ptr<text::DeviceFonts> fonts) {
  impl_->library->setDeviceFonts(std::move(fonts));
}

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
