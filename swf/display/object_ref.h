// A handle on a display object that finds nothing once the object has gone: input keeps the
// objects under the mouse, pressed and focused across frames that may remove them.
//
// A child is known by its place (the list it sits in, its depth and its character), as the
// player knows the object under the mouse: a timeline that takes an object away and places
// the same character at the same depth again in one frame (a goto) leaves the mouse's state
// with it.
#pragma once

#include <memory>

#include "swf/movie/timeline.h"

namespace swf::display {

struct ObjectRef {
  std::shared_ptr<TimelineRef> self;    // objects with a timeline (sprites, buttons, the root)
  std::shared_ptr<TimelineRef> parent;  // null for the root
  Depth depth = 0;
  uint16_t characterId = 0;

  static ObjectRef of(Timeline& t) {
    ObjectRef r{t.ref, nullptr, 0, t.characterId};
    if (!t.parent || !t.self) return r;
    r.parent = t.parent->ref;
    for (auto& [d, obj] : t.parent->objects())
      if (&obj == t.self) r.depth = d;
    return r;
  }
  static ObjectRef child(Timeline& parent, Depth depth, const DisplayObject& obj) {
    ObjectRef r{nullptr, parent.ref, depth, obj.place.characterId};
    if (obj.timeline) r.self = obj.timeline->ref;
    return r;
  }
  // The object itself; null for the root (which is no child) and for an object gone.
  DisplayObject* get() const {
    if (self && self->timeline && self->timeline->self) return self->timeline->self;
    if (!parent || !parent->timeline) return nullptr;
    auto& list = parent->timeline->objects();
    auto it = list.find(depth);
    return it != list.end() && it->second.place.characterId == characterId ? &it->second : nullptr;
  }
  Timeline* timeline() const {
    if (self && self->timeline) return self->timeline;
    DisplayObject* o = get();
    return o ? o->timeline.get() : nullptr;
  }
  bool alive() const { return (self && self->timeline) || get() != nullptr; }
  bool empty() const { return !self && !parent; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    if (a.parent || b.parent) return a.parent == b.parent && a.depth == b.depth && a.characterId == b.characterId;
    return a.self == b.self;
  }
  friend bool operator!=(const ObjectRef& a, const ObjectRef& b) { return !(a == b); }
};

}  // namespace swf::display
