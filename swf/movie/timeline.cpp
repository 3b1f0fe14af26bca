#include "swf/movie/timeline.h"

#include <algorithm>
#include <cctype>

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
  return n;
}

void applyPlace(Placements& state, const PlaceObject& p, int frame) {
  auto it = state.find(p.depth);
  bool modify = p.version >= 2 && p.move;
  if (it == state.end()) {
    // A new object. A move that finds nothing to modify places its character, if any.
    if (p.characterId) state.emplace(p.depth, newPlacement(p, frame));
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
    : frames_(frames), frameCount_(std::max(1, claimedFrames > 0 ? claimedFrames : int(frames.size()))), nesting_(nesting) {}

Timeline::~Timeline() {
  if (sound_) sound_->timelineRemoved(this);
}

void Timeline::enter(PlayContext& ctx) {
  sound_ = ctx.sound;
  gotoFrame(0, ctx);
}

void Timeline::advance(PlayContext& ctx, bool loop) {
  if (playing && frameCount() > 1) {
    int next = current_ + 1;
    if (next < frameCount())
      gotoFrame(next, ctx);
    else if (loop)
      gotoFrame(0, ctx);
    else
      playing = false;
  }
  if (!playing && sound_) sound_->timelineStopped(this);
  for (auto& [depth, obj] : objects_)
    if (obj.timeline && obj.bornTick != ctx.tick) obj.timeline->advance(ctx);
}

void Timeline::gotoFrame(int frame, PlayContext& ctx) {
  frame = std::clamp(frame, 0, frameCount() - 1);
  if (frame == current_) return;
  Placements state;
  if (frame > current_) {
    state = currentPlacements();
    applyFrames(state, current_ + 1, frame, ctx);
  } else {
    applyFrames(state, 0, frame, ctx);
  }
  reconcile(state, ctx);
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
        applyPlace(state, *p, f);
      else if (auto* r = std::get_if<RemoveObject>(&tag))
        state.erase(r->depth);
    }
  }
}

void Timeline::reconcile(const Placements& target, PlayContext& ctx) {
  for (auto it = objects_.begin(); it != objects_.end();) {
    auto t = target.find(it->first);
    bool keep = t != target.end() && t->second.characterId == it->second.place.characterId &&
                t->second.placedFrame == it->second.place.placedFrame;
    it = keep ? std::next(it) : objects_.erase(it);
  }
  for (const auto& [depth, p] : target) {
    auto it = objects_.find(depth);
    if (it != objects_.end())
      it->second.place = p;
    else
      create(depth, p, ctx);
  }
}

void Timeline::create(uint16_t depth, const Placement& p, PlayContext& ctx) {
  if (ctx.liveObjects >= kMaxLiveObjects) return;
  DisplayObject obj{p, ctx.library->kind(p.characterId), nullptr, ctx.tick, LiveToken(&ctx.liveObjects)};
  if (obj.kind == CharacterKind::Sprite && nesting_ + 1 < kMaxSpriteNesting) {
    const SpriteDef* def = ctx.library->sprite(p.characterId);
    obj.timeline = std::make_unique<Timeline>(def->frames, def->frameCount, nesting_ + 1);
    obj.timeline->enter(ctx);
  }
  objects_.emplace(depth, std::move(obj));
}

}  // namespace swf
