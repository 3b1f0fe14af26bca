// Player: the decoded movie, its character library, the root timeline and a renderer,
// behind the narrow interface of player.h.
#include "swf/movie/player.h"

#include <algorithm>

#include "swf/audio/movie_audio.h"
#include "swf/avm1/builtins.h"
#include "swf/avm1/machine.h"
#include "swf/avm2/movie_scripts.h"
#include "swf/display/focus_highlight.h"
#include "swf/format/import_assets.h"
#include "swf/format/movie_data.h"
#include "swf/movie/character_library.h"
#include "swf/movie/display_renderer.h"
#include "swf/movie/loaded_movies.h"
#include "swf/movie/timeline.h"

namespace swf {

namespace {

// The clock when the host gives none: one frame's time per tick.
class FrameClock : public ClockPort {
 public:
  double millisSinceStart() override { return ms; }
  // The epoch reading is a fixed base plus the frame time, so runs without a host clock see the
  // same times every run.
  double millisSinceEpoch() override { return 1.2e12 + ms; }
  // Only Player::tick moves this, by 1000 / frame rate each tick: at 24 fps about 41.67 ms.
  double ms = 0;
};

}  // namespace

namespace {

// Button state changes play the button's DefineButtonSound sounds: the four transitions the
// tag has sounds for.
class ButtonSoundsToAudio final : public display::ButtonSoundHook {
 public:
  explicit ButtonSoundsToAudio(audio::MovieAudio& audio) : audio_(audio) {}
  void buttonTransition(uint16_t buttonId, display::Transition t) override {
    switch (t) {
      case display::Transition::IdleToOverUp:
        audio_.buttonSound(buttonId, ButtonSounds::IdleToOverUp);
        break;
      case display::Transition::OverUpToIdle:
        audio_.buttonSound(buttonId, ButtonSounds::OverUpToIdle);
        break;
      case display::Transition::OverUpToOverDown:
        audio_.buttonSound(buttonId, ButtonSounds::OverUpToOverDown);
        break;
      case display::Transition::OverDownToOverUp:
        audio_.buttonSound(buttonId, ButtonSounds::OverDownToOverUp);
        break;
      // Any other transition has no sound slot here and plays nothing.
      default:
        break;
    }
  }

 private:
  audio::MovieAudio& audio_;
};

}  // namespace

// Members are destroyed in reverse order, so root goes before loads, machine and audio; the
// remarks on audio and loads rely on that order.
struct Player::Impl {
  MovieData movie;
  std::unique_ptr<CharacterLibrary> library;
  // The context every timeline step receives; load() points it at the library, audio, loads and
  // script machine before the root enters its first frame.
  PlayContext ctx;
  std::unique_ptr<audio::MovieAudio> audio;  // before root: timelines report to it until they go
  FrameClock frameClock;
  std::unique_ptr<avm1::Machine> machine;       // ActionScript 1/2 movies
  std::unique_ptr<avm2::MovieScripts> scripts;  // ActionScript 3 movies
  std::unique_ptr<MovieLoads> loads;            // movies scripts load; before root: levels go after it
  std::unique_ptr<Timeline> root;
  std::unique_ptr<display::InputRouter> router;  // ActionScript 1/2 movies
  std::unique_ptr<ButtonSoundsToAudio> buttonSounds;
  std::unique_ptr<Renderer> renderer;
  std::vector<LoadProblem> problems;
  bool loop = true;
  bool hasScripts = false;  // any action at all: then ticks matter while the root stands
};

namespace {

// True at the first DoAction, DoInitAction or PlaceObject carrying clip actions in any frame; no
// frames gives false.
bool framesHaveActions(const std::vector<Frame>& frames) {
  for (const Frame& f : frames)
    for (const ControlTag& tag : f.tags) {
      if (std::holds_alternative<DoAction>(tag) || std::holds_alternative<DoInitAction>(tag)) return true;
      const auto* place = std::get_if<PlaceObject>(&tag);
      if (place && !place->clipActions.empty()) return true;
    }
  return false;
}

// Scans the root frames, then each sprite's own frames and each button's actions; other characters
// never count.
bool movieHasActions(const MovieData& movie) {
  if (framesHaveActions(movie.frames)) return true;
  for (const auto& [id, c] : movie.characters) {
    if (const auto* sprite = std::get_if<SpriteDef>(&c.def); sprite && framesHaveActions(sprite->frames)) return true;
    if (const auto* button = std::get_if<ButtonDef>(&c.def); button && !button->actions.empty()) return true;
  }
  return false;
}

}  // namespace

Player::Player() : impl_(std::make_unique<Impl>()) {}
Player::~Player() {
  // Only ActionScript 1/2 movies have a machine, so only they write their shared objects back when
  // the player goes.
  if (impl_->machine) avm1::writeSharedObjects(*impl_->machine);
}

// Steps run in order: parse, pull in imports, build the library and the context, wire the
// ActionScript 1/2 machine, enter the root's first frame, then start ActionScript 3 scripts; each
// step reads what earlier ones put into ctx.
std::unique_ptr<Player> Player::load(const uint8_t* data, size_t size, std::string* error, const HostPorts& ports) {
  std::unique_ptr<Player> p(new Player());
  Impl& m = *p->impl_;
  std::string why;
  if (!parseMovie(data, size, m.movie, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  // Without a loader port imports are skipped with no problem recorded; with one, each failing
  // import adds a problem and the others still load.
  if (ports.loader) {
    for (const auto& imp : m.movie.imports) {
      Bytes bytes;
      MovieData other;
      std::string why;
      if (!ports.loader->load(imp.url, bytes) || !parseMovie(bytes.data(), bytes.size(), other, &why)) {
        m.problems.push_back({57, 0, "cannot import from " + imp.url});
        continue;
      }
      importCharacters(m.movie, other, imp);
      // Imported characters are there from the start (their offsets are the other file's).
      for (const auto& asset : imp.assets) {
        auto it = m.movie.characters.find(asset.characterId);
        if (it != m.movie.characters.end()) it->second.offset = 0;
      }
    }
  }
  // The parser's problems are appended after any import failures, so problems() lists those first.
  for (const auto& tp : m.movie.problems) m.problems.push_back({tp.tagCode, tp.offset, tp.what});
  m.library = std::make_unique<CharacterLibrary>(m.movie);
  m.ctx.library = m.library.get();
  if (ports.deviceFonts) m.library->setDeviceFonts(ports.deviceFonts);
  m.audio = std::make_unique<audio::MovieAudio>(m.movie, ports.mp3);
  m.ctx.sound = m.audio.get();
  m.loads = std::make_unique<MovieLoads>(ports.loader);
  m.ctx.loads = m.loads.get();
  m.loads->rootBytes = size;
  m.loads->rootUrl = ports.url;
  m.root = std::make_unique<Timeline>(m.movie.frames, m.movie.header.frameCount, 0);
  m.ctx.loadingRoot = m.root.get();
  m.ctx.loadedTo = 0;
  bool as3 = m.movie.fileAttributes && m.movie.fileAttributes->actionScript3();
  // An ActionScript 3 movie counts as scripted without a scan.
  m.hasScripts = as3 || movieHasActions(m.movie);
  if (!as3) {
    // A copy of the ports, so the frame clock can stand in for a missing host clock without
    // touching the caller's struct.
    HostPorts hp = ports;
    if (!hp.clock) hp.clock = &m.frameClock;
    m.machine = std::make_unique<avm1::Machine>(m.movie, m.ctx, hp);
    m.machine->audio = m.audio.get();
    // A zero budget leaves the machine's own default in place.
    if (ports.scriptBudget) m.machine->instructionBudget = ports.scriptBudget;
    m.machine->setRoot(*m.root);
    m.ctx.script = m.machine.get();
    // The router needs both the root and the machine, and the machine gets the router back, so
    // this order is fixed.
    m.router = std::make_unique<display::InputRouter>(*m.root, m.ctx, m.machine.get());
    m.machine->router = m.router.get();
    m.buttonSounds = std::make_unique<ButtonSoundsToAudio>(*m.audio);
    m.router->setSoundHook(m.buttonSounds.get());
  }
  // The first frame is entered only after everything is wired, so its scripts find the machine and
  // router; afterAdvance then follows it as it does each frame in tick.
  m.root->enter(m.ctx);
  if (m.machine) m.machine->afterAdvance();
  if (as3) {
    // Uncaught ActionScript 3 errors are part of the output, as the player's log shows them.
    LogPort* log = ports.log;
    // The lambda captures the log pointer, not the ports struct, so it stays usable after load
    // returns; with no log the lines are dropped.
    m.scripts = std::make_unique<avm2::MovieScripts>([log](const std::string& line) {
      if (log) log->trace(line);
    });
    m.scripts->setClipboard(ports.clipboard);
    m.scripts->start(m.movie, *m.root, m.ctx);
  }
  return p;
}

// Each call counts one tick, resets the per-tick tag count and moves the fallback clock one frame;
// a header rate of 0 or below is taken as 12, so each tick adds 83.33 ms.
void Player::tick() {
  Impl& m = *impl_;
  ++m.ctx.tick;
  m.ctx.tagsThisTick = 0;
  float rate = m.movie.header.frameRate > 0 ? m.movie.header.frameRate : 12;
  m.frameClock.ms += 1000.0 / rate;
  // Frames the stream sound has already played are skipped, so the picture keeps up; their
  // scripts still run.
  int frames = 1 + std::max(0, m.audio->framesBehind(m.root.get(), m.root->current()));
  for (int i = 0; i < frames; ++i) {
    // ActionScript 3 scripts and the machine never exist together; without a machine the scripts
    // or the bare root advance, with one the machine steps every timeline between its before and
    // after hooks.
    if (!m.machine) {
      if (m.scripts)
        m.scripts->tick(m.movie, 1000.0 / rate);  // it advances the root in the player's order
      else
        m.root->advance(m.ctx, m.loop);
      continue;
    }
    m.machine->beforeAdvance();
    m.machine->advanceTimelines(m.loop);
    m.machine->afterAdvance();
  }
  // The router refreshes once, after all of this tick's advances.
  if (m.router) m.router->refresh();
}

void Player::play() { impl_->root->playing = true; }

void Player::stop() {
  impl_->root->playing = false;
  // Unlike play, stopping also tells the audio that the root timeline stopped.
  impl_->audio->timelineStopped(impl_->root.get());
}

void Player::mixAudio(int16_t* out, size_t frames) { impl_->audio->mix(out, frames); }
const std::vector<std::string>& Player::soundProblems() const { return impl_->audio->problems(); }

void Player::gotoFrame(int frame) {
  // The tag count is reset as in tick, and the machine's queue runs at once instead of waiting for
  // the next tick.
  impl_->ctx.tagsThisTick = 0;
  impl_->root->gotoFrame(frame, impl_->ctx);
  if (impl_->machine) impl_->machine->runQueue();
}

void Player::nextFrame() {
  stop();
  // No bound check: past the last frame, as prevFrame's -1 at frame 0, is left to gotoFrame's
  // clamping.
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
// True while the root plays, when the movie has any scripts, or when an object in the root's own
// list has a timeline; nested lists and levels are not looked at.
bool Player::animating() const {
  const Impl& m = *impl_;
  if (m.root->playing || m.hasScripts) return true;
  for (const auto& [depth, obj] : m.root->objects())
    if (obj.timeline) return true;
  return false;
}
bool Player::loop() const { return impl_->loop; }
void Player::setLoop(bool on) { impl_->loop = on; }
float Player::frameRate() const { return impl_->movie.header.frameRate; }
Rect Player::stage() const { return impl_->movie.header.stage; }
// Opaque white when the movie sets no background.
Rgba Player::background() const { return impl_->movie.background.value_or(Rgba{255, 255, 255, 255}); }
int Player::version() const { return impl_->movie.header.version; }
const std::vector<LoadProblem>& Player::problems() const { return impl_->problems; }
void Player::setScriptBudget(uint64_t actions) {
  // No effect on ActionScript 3 movies, which have no machine.
  if (impl_->machine) impl_->machine->instructionBudget = actions;
}
int Player::findLabel(const std::string& label) const { return impl_->root->findLabel(label); }

void Player::setDeviceFonts(std::shared_ptr<text::DeviceFonts> fonts) {
  impl_->library->setDeviceFonts(std::move(fonts));
}

void Player::mouseMove(float x, float y) {
  Impl& m = *impl_;
  if (m.scripts) m.scripts->mouse(avm2::MovieScripts::Mouse::Move, x, y);
  if (!m.machine) return;
  // The script machine and router take twips, 20 per stage pixel: a move to (10, 5) reaches them
  // as (200, 100); ActionScript 3 scripts get pixels. Listeners hear the move before the router
  // updates button states.
  m.machine->mouseEvent(avm1::MouseEvent::Move, x * 20, y * 20);
  m.router->mouseMove(x * 20, y * 20);
}
void Player::mouseDown(float x, float y) {
  Impl& m = *impl_;
  if (m.scripts) m.scripts->mouse(avm2::MovieScripts::Mouse::Down, x, y);
  if (!m.machine) return;
  m.machine->mouseEvent(avm1::MouseEvent::Down, x * 20, y * 20);
  m.router->mouseDown(x * 20, y * 20);
}
void Player::mouseUp(float x, float y) {
  Impl& m = *impl_;
  if (m.scripts) m.scripts->mouse(avm2::MovieScripts::Mouse::Up, x, y);
  if (!m.machine) return;
  m.machine->mouseEvent(avm1::MouseEvent::Up, x * 20, y * 20);
  m.router->mouseUp(x * 20, y * 20);
}
void Player::keyDown(int keyCode, uint32_t charCode) {
  if (impl_->scripts) impl_->scripts->key(true, keyCode, charCode);
  if (impl_->machine) impl_->machine->keyEvent(true, keyCode, charCode);
}
void Player::keyUp(int keyCode, uint32_t charCode) {
  if (impl_->scripts) impl_->scripts->key(false, keyCode, charCode);
  if (impl_->machine) impl_->machine->keyEvent(false, keyCode, charCode);
}
void Player::mouseWheel(float x, float y, int delta) {
  Impl& m = *impl_;
  if (!m.machine) return;
  // Sent as a move to the wheel's position first, so the wheel turns where the pointer is;
  // ActionScript 3 movies get no wheel events.
  m.machine->mouseEvent(avm1::MouseEvent::Move, x * 20, y * 20);
  m.router->mouseMove(x * 20, y * 20);
  m.machine->wheelEvent(delta);
}
void Player::focusLost() {
  if (impl_->machine) impl_->machine->hostFocusLost();
}
void Player::focusGained() {}
void Player::textInput(int keyCode, uint32_t charCode) {
  if (impl_->scripts) impl_->scripts->textInput(keyCode, charCode);
  if (impl_->machine) impl_->machine->textInput(keyCode, charCode);
}
void Player::setKeysType(bool on) {
  if (impl_->machine) impl_->machine->keysType = on;
}
bool Player::interactiveAt(float x, float y) const {
  // Script-made objects are asked first, in pixels, then the router in twips.
  if (impl_->scripts && impl_->scripts->pressableAt(x, y)) return true;
  return impl_->router && impl_->router->pressableAt(x * 20, y * 20);
}
Player::Cursor Player::cursor() const {
  const display::InputRouter* r = impl_->router.get();
  // Without a router, as in ActionScript 3 movies, the cursor is always the arrow; a text field
  // under the router's last mouse position wins over a hand.
  if (!r) return Cursor::Arrow;
  display::ObjectRef at = r->pick(r->mouseX(), r->mouseY());
  if (r->textAt(at)) return Cursor::IBeam;
  return r->handAt(r->mouseX(), r->mouseY()) ? Cursor::Hand : Cursor::Arrow;
}

void Player::render(const Canvas& canvas, Quality quality, const View& view) {
  Impl& m = *impl_;
  // A canvas without pixels or with a zero or negative size gets nothing; the renderer is made on
  // first use and kept.
  if (!canvas.pixels || canvas.width <= 0 || canvas.height <= 0) return;
  if (!m.renderer) m.renderer = std::make_unique<Renderer>();
  Rgba bg = background();
  // The background is drawn opaque whatever alpha the movie gave.
  bg.a = 255;
  m.renderer->begin(canvas, quality, bg);
  Matrix toCanvas = stageToCanvas(stage(), canvas.width, canvas.height, view);
  DisplayRenderer drawer(*m.renderer, *m.library, toCanvas);
  // Script content is gathered afresh each render and handed to the drawer only when there is
  // some.
  ScriptContent scripted;
  if (m.scripts) {
    m.scripts->content(scripted);
    if (!scripted.empty()) drawer.setScriptContent(&scripted);
  }
  // Draw order: root, then levels in ascending number as the map keeps them, then the stage's
  // script nodes over everything, drawn with the root's matrix and no colour change, then the
  // focus highlight on top.
  drawer.drawTimeline(*m.root, m.root->rootPlace.matrix, m.root->rootPlace.colorTransform);
  for (const auto& [n, level] : m.loads->levels())
    drawer.drawTimeline(*level, level->rootPlace.matrix, level->rootPlace.colorTransform);
  drawer.drawScriptNodes(scripted.onStage, m.root->rootPlace.matrix, ColorTransform{});
  if (m.machine && m.machine->showsFocusHighlight())
    display::drawFocusHighlight(*m.renderer, display::stageBox(*m.library, m.machine->focus), toCanvas);
}

void Player::canvasToStage(int width, int height, const View& view, float x, float y, float* stageX,
                           float* stageY) const {
  Matrix m = stageToCanvas(stage(), width, height, view);
  // Inverts the matrix's 2x2 part after removing its translation, then divides by 20 to turn twips
  // into pixels; a zero determinant gives (0, 0). With a = d = 0.05 and no offset, canvas (10, 10)
  // gives 200 twips, 10 stage pixels.
  float det = m.a * m.d - m.b * m.c;
  float dx = x - m.tx, dy = y - m.ty;
  *stageX = det == 0 ? 0 : (m.d * dx - m.c * dy) / det / 20;
  *stageY = det == 0 ? 0 : (m.a * dy - m.b * dx) / det / 20;
}

}  // namespace swf
