#include "swf/movie/timeline.h"

#include <algorithm>
#include <cctype>

#include "swf/display/button.h"

namespace swf {
namespace {

Placement newPlacement(const PlaceObject& p, int frame) {
  Placement n;
  n.characterId = *p.characterId;
  n.placedFrame = frame;
  if (p.matrix) n.matrix = *p.matrix;
  if (p.colorTransform) n.colorTransform = *p.colorTransform;
  if (p.ratio) n.ratio = *p.ratio;
  if (p.clipDepth) n.clipDepth = *p.clipDepth;
  if (p.name) n.name = *p.name;
  if (p.visible) n.visible = *p.visible != 0;
  if (!p.clipActions.empty()) n.clipActions = &p.clipActions;
  return n;
}

// Whether the root movie has arrived at the definition of `id` (a movie that a script
// loaded, with its own library, is there whole).
bool arrived(const PlayContext& ctx, const CharacterLibrary& lib, uint16_t id) {
  if (ctx.loadedTo == SIZE_MAX || &lib != ctx.library) return true;
  const Character* c = lib.character(id);
  return !c || c->offset <= ctx.loadedTo;
}

void applyPlace(Placements& state, const PlaceObject& p, int frame, const PlayContext& ctx,
                const CharacterLibrary& lib) {
  auto it = state.find(p.depth);
  bool modify = p.version >= 2 && p.move;
  if (it == state.end()) {
    // A new object. A move that finds nothing to modify places its character, if any.
    if (p.characterId && arrived(ctx, lib, *p.characterId)) state.emplace(p.depth, newPlacement(p, frame));
    return;
  }
  if (!modify) return;  // Flash Player refuses to place onto an occupied depth
  Placement& e = it->second;
  if (p.characterId && *p.characterId != e.characterId) {
    e.characterId = *p.characterId;
    e.placedFrame = frame;
  }
  if (p.matrix) e.matrix = *p.matrix;
  if (p.colorTransform) e.colorTransform = *p.colorTransform;
  if (p.ratio) e.ratio = *p.ratio;
  if (p.clipDepth) e.clipDepth = *p.clipDepth;
  if (p.name) e.name = *p.name;
  if (p.visible) e.visible = *p.visible != 0;
}

bool sameLabel(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

Timeline::Timeline(const std::vector<Frame>& frames, int claimedFrames, int nesting)
    : ref(std::make_shared<TimelineRef>()),
      frames_(frames),
      frameCount_(std::max(1, claimedFrames > 0 ? claimedFrames : int(frames.size()))),
      nesting_(nesting) {
  ref->timeline = this;
}

Timeline::~Timeline() {
  ref->timeline = nullptr;
  if (sound_) sound_->timelineRemoved(this);
}

void Timeline::enter(PlayContext& ctx) {
  sound_ = ctx.sound;
  gotoFrame(0, ctx);
}

// Children advance before their parent, the topmost first: the order in which Flash Player
// runs the frame actions they bring. Scripts may change the list meanwhile, so the
// children are taken by handle first.
void Timeline::advance(PlayContext& ctx, bool loop) {
  std::vector<std::shared_ptr<TimelineRef>> children;
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if (it->second.timeline && it->second.bornTick != ctx.tick) children.push_back(it->second.timeline->ref);
  for (auto& c : children)
    if (c->timeline) c->timeline->advance(ctx);
  advanceOwn(ctx, loop);
}

void Timeline::advanceOwn(PlayContext& ctx, bool loop) {
  if (playing && frameCount() > 1) {
    int next = current_ + 1;
    if (next < frameCount())
      gotoFrame(next, ctx);
    else if (waitsAtEnd)
      return;
    else if (loop)
      gotoFrame(0, ctx);
    else
      playing = false;
  }
  if (!playing && sound_) sound_->timelineStopped(this);
}

void Timeline::gotoFrame(int frame, PlayContext& ctx) {
  frame = std::clamp(frame, 0, frameCount() - 1);
  if (frame == current_) return;
  if (this == ctx.loadingRoot && size_t(frame) < frames_.size())
    ctx.loadedTo = std::max(ctx.loadedTo, frames_[size_t(frame)].end);
  Placements state;
  if (frame > current_) {
    state = currentPlacements();
    applyFrames(state, current_ + 1, frame, ctx);
  } else {
    // Going back rebuilds the list from the first frame, but objects in the depths above
    // the timeline's own range (16384 and up) stay as they are, as in Flash Player.
    for (const auto& [depth, obj] : objects_)
      if (depth >= 16384 && obj.place.placedFrame != kScriptPlaced) state.emplace(depth, obj.place);
    applyFrames(state, 0, frame, ctx);
  }
  reconcile(state, ctx, frame);
  bool jumped = frame != current_ + 1;
  current_ = frame;
  if (sound_) sound_->frameShown(this, frames_, frame, jumped, playing);
}

int Timeline::findLabel(const std::string& label) const {
  for (size_t f = 0; f < frames_.size() && f < size_t(frameCount_); ++f)
    for (const auto& tag : frames_[f].tags)
      if (auto* l = std::get_if<FrameLabel>(&tag); l && sameLabel(l->name, label)) return int(f);
  return -1;
}

Placements Timeline::currentPlacements() const {
  Placements state;
  for (const auto& [depth, obj] : objects_) state.emplace(depth, obj.place);
  return state;
}

void Timeline::applyFrames(Placements& state, int from, int to, PlayContext& ctx) const {
  for (int f = std::max(from, 0); f <= to && f < int(frames_.size()); ++f) {
    for (const auto& tag : frames_[size_t(f)].tags) {
      if (++ctx.tagsThisTick > kMaxTagsPerTick) return;
      if (auto* p = std::get_if<PlaceObject>(&tag))
        applyPlace(state, *p, f, ctx, libraryIn(ctx));
      else if (auto* r = std::get_if<RemoveObject>(&tag))
        state.erase(r->depth);
    }
  }
}

// The objects that leave go in the order the frame's RemoveObject tags name them, the rest
// (replaced, or gone by a jump back) after them by depth. Unload handlers run as each goes
// and may change the list, so each is found again.
std::vector<Depth> Timeline::leaving(const Placements& target, int frame) const {
  std::vector<Depth> gone;
  for (const auto& [depth, obj] : objects_) {
    if (obj.place.placedFrame == kScriptPlaced) continue;
    auto t = target.find(depth);
    bool keep = t != target.end() && t->second.characterId == obj.place.characterId &&
                t->second.placedFrame == obj.place.placedFrame;
    if (!keep) gone.push_back(depth);
  }
  if (size_t(frame) >= frames_.size()) return gone;
  std::vector<Depth> ordered;
  for (const auto& tag : frames_[size_t(frame)].tags) {
    const auto* r = std::get_if<RemoveObject>(&tag);
    auto it = r ? std::find(gone.begin(), gone.end(), r->depth) : gone.end();
    if (it == gone.end()) continue;
    ordered.push_back(*it);
    gone.erase(it);
  }
  ordered.insert(ordered.end(), gone.begin(), gone.end());
  return ordered;
}

void Timeline::reconcile(const Placements& target, PlayContext& ctx, int frame) {
  for (Depth depth : leaving(target, frame)) {
    auto it = objects_.find(depth);
    if (it != objects_.end() && it->second.place.placedFrame != kScriptPlaced) erase(it, ctx);
  }
  for (const auto& [depth, p] : target) {
    auto it = objects_.find(depth);
    if (it == objects_.end() && p.placedFrame != frame)
      create(depth, p, ctx);
    else if (it != objects_.end() && it->second.place.placedFrame != kScriptPlaced) {
      std::string name = std::move(it->second.place.name);  // an "instanceN" stays
      it->second.place = p;
      if (p.name.empty()) it->second.place.name = std::move(name);
    }
  }
  // The frame's actions are queued after the objects that frames passed over (by a goto)
  // placed, and before those the frame itself places.
  if (ctx.script) ctx.script->frameEntered(*this, frame);
  // Those are made in the order the frame's tags place them, whatever their depths.
  if (size_t(frame) < frames_.size())
    for (const auto& tag : frames_[size_t(frame)].tags) {
      const auto* place = std::get_if<PlaceObject>(&tag);
      auto t = place ? target.find(place->depth) : target.end();
      if (t != target.end() && t->second.placedFrame == frame && !objects_.count(t->first))
        create(t->first, t->second, ctx);
    }
  for (const auto& [depth, p] : target)
    if (p.placedFrame == frame && !objects_.count(depth)) create(depth, p, ctx);
}

void Timeline::erase(std::map<Depth, DisplayObject>::iterator it, PlayContext& ctx) {
  if (ctx.script && it->second.timeline) ctx.script->spriteRemoving(*it->second.timeline);
  objects_.erase(it);
}

DisplayObject* Timeline::placeByScript(Depth depth, uint16_t characterId, const std::string& name, PlayContext& ctx) {
  auto old = objects_.find(depth);
  if (old != objects_.end()) erase(old, ctx);
  Placement p;
  p.characterId = characterId;
  p.placedFrame = kScriptPlaced;
  p.name = name;
  return create(depth, p, ctx);
}

DisplayObject* Timeline::placeField(Depth depth, std::unique_ptr<text::TextField> field, const std::string& name,
                                    PlayContext& ctx) {
  auto old = objects_.find(depth);
  if (old != objects_.end()) erase(old, ctx);
  if (ctx.liveObjects >= kMaxLiveObjects || !field) return nullptr;
  Placement p;
  p.placedFrame = kScriptPlaced;
  p.name = name;
  DisplayObject obj{p, CharacterKind::EditText, nullptr, ctx.tick, LiveToken(&ctx.liveObjects), nullptr, {}};
  obj.field = std::move(field);
  DisplayObject& placed = objects_.emplace(depth, std::move(obj)).first->second;
  attachField(placed);
  return &placed;
}

void Timeline::attachField(DisplayObject& obj) {
  if (!obj.field) return;
  obj.handle.ref = std::make_shared<TimelineRef>();
  obj.handle.ref->object = &obj;
  obj.handle.ref->holder = this;
}

void Timeline::removeAt(Depth depth, PlayContext& ctx) {
  auto it = objects_.find(depth);
  if (it != objects_.end()) erase(it, ctx);
}

// Map nodes keep their elements' addresses when re-keyed, so `self` pointers stay valid.
void Timeline::swapDepths(Depth a, Depth b) {
  if (a == b) return;
  auto ia = objects_.find(a), ib = objects_.find(b);
  std::vector<decltype(objects_)::node_type> nodes;
  if (ia != objects_.end()) nodes.push_back(objects_.extract(ia));
  if (ib != objects_.end()) nodes.push_back(objects_.extract(ib));
  for (auto& n : nodes) {
    n.key() = n.key() == a ? b : a;
    objects_.insert(std::move(n));
  }
}

DisplayObject* Timeline::create(Depth depth, const Placement& p, PlayContext& ctx) {
  static const std::vector<Frame> kNoFrames;
  if (ctx.liveObjects >= kMaxLiveObjects) return nullptr;
  CharacterLibrary& lib = libraryIn(ctx);
  DisplayObject obj{p, lib.kind(p.characterId), nullptr, ctx.tick, LiveToken(&ctx.liveObjects), nullptr, {}};
  if (obj.place.name.empty() && (obj.kind == CharacterKind::Sprite || obj.kind == CharacterKind::Button))
    obj.place.name = "instance" + std::to_string(++ctx.instances);
  bool emptySprite = p.placedFrame == kScriptPlaced && p.characterId == 0;
  // A button holds the children of the state it shows in a timeline that never plays.
  bool button = obj.kind == CharacterKind::Button;
  if ((obj.kind == CharacterKind::Sprite || emptySprite || button) && nesting_ + 1 < kMaxSpriteNesting) {
    const SpriteDef* def = emptySprite || button ? nullptr : lib.sprite(p.characterId);
    obj.timeline = def ? std::make_unique<Timeline>(def->frames, def->frameCount, nesting_ + 1)
                       : std::make_unique<Timeline>(kNoFrames, 1, nesting_ + 1);
    obj.timeline->loaded = loaded;
    obj.timeline->library = library;
    obj.timeline->waitsAtEnd = def && !def->ended;
    if (emptySprite) obj.kind = CharacterKind::Sprite;
  }
  if (obj.kind == CharacterKind::EditText) obj.field = lib.newEditText(p.characterId);
  auto [it, added] = objects_.emplace(depth, std::move(obj));
  if (!added) return nullptr;
  DisplayObject& placed = it->second;
  attachField(placed);
  if (placed.field && ctx.script) ctx.script->fieldPlaced(placed);
  if (placed.timeline) {
    placed.timeline->parent = this;
    placed.timeline->self = &placed;
    placed.timeline->characterId = p.characterId;
    if (ctx.script) ctx.script->spritePlaced(*placed.timeline);
    placed.timeline->enter(ctx);
    if (button) display::showButtonState(placed, display::ShownState::Up, ctx);
  }
  return &placed;
}

}  // namespace swf
