// A handle on a display object that finds nothing once the object has gone: input keeps the
// objects under the mouse, pressed and focused across frames that may remove them.
#pragma once

#include <memory>

#include "swf/movie/timeline.h"

namespace swf::display {

struct ObjectRef {
  // Objects with a timeline (sprites, buttons, the root) by their timeline's handle; others
  // (text fields) by the list they sit in, their depth and their address there.
  std::shared_ptr<TimelineRef> self;
  std::shared_ptr<TimelineRef> parent;
  Depth depth = 0;
  const DisplayObject* object = nullptr;

  static ObjectRef of(Timeline& t) { return {t.ref, nullptr, 0, t.self}; }
  static ObjectRef child(Timeline& parent, Depth depth, const DisplayObject& obj) {
    if (obj.timeline) return of(*obj.timeline);
    return {nullptr, parent.ref, depth, &obj};
  }
  Timeline* timeline() const { return self ? self->timeline : nullptr; }
  // The object itself; null for the root (which is no child) and for an object gone.
  DisplayObject* get() const {
    if (self) return self->timeline ? self->timeline->self : nullptr;
    if (!parent || !parent->timeline) return nullptr;
    auto& list = parent->timeline->objects();
    auto it = list.find(depth);
    return it != list.end() && &it->second == object ? &it->second : nullptr;
  }
  bool alive() const { return self ? self->timeline != nullptr : get() != nullptr; }
  bool empty() const { return !self && !parent; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    if (a.self || b.self) return a.self == b.self;
    return a.parent == b.parent && a.depth == b.depth && a.object == b.object;
  }
  friend bool operator!=(const ObjectRef& a, const ObjectRef& b) { return !(a == b); }
};

}  // namespace swf::display
