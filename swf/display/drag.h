// Dragging a clip with the mouse (startDrag): the clip follows the mouse in its parent's
// coordinates, keeping the offset it had from the mouse when the drag began (or with its
// registration point on the mouse: lockCenter), held inside an optional rectangle of its
// parent's coordinates. The drop target is the innermost clip drawn under the mouse, the
// dragged clip and its contents left out.
#pragma once

#include <optional>

#include "swf/display/hit_test.h"
#include "swf/display/object_ref.h"

namespace swf::display {

struct Drag {
  ObjectRef clip;
  double offsetX = 0, offsetY = 0;  // clip position minus the mouse, parent twips
  std::optional<Box> bounds;        // parent twips
};

// Starts a drag of `clip` with the mouse at (x, y), stage twips.
Drag startDrag(Timeline& clip, bool lockCenter, std::optional<Box> bounds, double x, double y);
// Moves the dragged clip to follow the mouse at (x, y).
void followMouse(const Drag& drag, double x, double y);
// The innermost clip other than the root and `exclude` (and its contents) drawn at (x, y).
Timeline* dropTarget(CharacterLibrary& lib, Timeline& root, const Timeline* exclude, double x, double y);

}  // namespace swf::display
