/*
 * Moves a dragged clip with the mouse and finds the clip it is dropped on. startDrag stores the
 * clip's offset from the mouse in its parent's coordinates. followMouse maps each later mouse
 * position into the parent through the inverse of the parent's stage matrix, adds that offset,
 * clamps the result to the bounds and writes it to the clip's translation. dropTarget walks the
 * display tree from the topmost object down and returns the timeline holding the first visible,
 * unmasked object under the mouse.
 */
#include "swf/display/drag.h"

#include <algorithm>
#include <cmath>

namespace swf::display {
namespace {

// (x, y) stage twips in the coordinates of the timeline holding `clip`.
bool inParent(Timeline& clip, double x, double y, double& px, double& py) {
  // A clip with no parent uses the identity, so stage twips are already its parent's coordinates.
  Matrix m = clip.parent ? toStage(*clip.parent) : Matrix{};
  std::optional<Matrix> inv = invert(m);
  // A singular matrix, such as a parent scaled to zero on one axis, has no inverse, so no mapping
  // exists.
  if (!inv) return false;
  px = double(inv->a) * x + double(inv->c) * y + inv->tx;
  py = double(inv->b) * x + double(inv->d) * y + inv->ty;
  return true;
}

Timeline* dropIn(CharacterLibrary& lib, Timeline& t, const Matrix& m, const Timeline* exclude, double x, double y,
                 int nesting) {
  if (nesting > kMaxSpriteNesting) return nullptr;
  // Reverse depth order visits the highest depth first, so the first hit is the object drawn on
  // top.
  for (auto it = t.objects().rbegin(); it != t.objects().rend(); ++it) {
    DisplayObject& obj = it->second;
    // Masks are never targets, and skipping the excluded clip here also keeps the search out of
    // everything inside it.
    if (obj.place.clipDepth || !obj.place.visible || (exclude && obj.timeline.get() == exclude)) continue;
    Matrix cm = m * obj.place.matrix;
    if (obj.timeline) {
      if (Timeline* r = dropIn(lib, *obj.timeline, cm, exclude, x, y, nesting + 1)) return r;
    } else if (hitObject(lib, obj, cm, x, y, true) && !maskedOut(lib, t, it->first, m, x, y)) {
      // A leaf that is hit makes the timeline holding it the answer, so the innermost clip wins.
      return &t;
    }
  }
  return nullptr;
}

}  // namespace

Drag startDrag(Timeline& clip, bool lockCenter, std::optional<Box> bounds, double x, double y) {
  Drag d;
  d.clip = ObjectRef::of(clip);
  d.bounds = bounds;
  double px = 0, py = 0;
  // With lockCenter, or when the mapping fails, the offset stays zero and the registration point
  // sits on the mouse.
  if (!lockCenter && inParent(clip, x, y, px, py)) {
    const Matrix& m = clip.placement().matrix;
    // Example: the clip is at tx 200 and the mouse is at 150 in the parent, so the offset is 50; a
    // later mouse at 300 puts the clip at 350.
    d.offsetX = m.tx - px;
    d.offsetY = m.ty - py;
  }
  return d;
}

void followMouse(const Drag& drag, double x, double y) {
  Timeline* clip = drag.clip.timeline();
  double px, py;
  if (!clip || !inParent(*clip, x, y, px, py)) return;
  double nx = px + drag.offsetX, ny = py + drag.offsetY;
  if (drag.bounds) {
    // std::clamp needs lo <= hi, so a rectangle with xmax < xmin collapses the range to xmin.
    nx = std::clamp(nx, drag.bounds->xmin, std::max(drag.bounds->xmin, drag.bounds->xmax));
    ny = std::clamp(ny, drag.bounds->ymin, std::max(drag.bounds->ymin, drag.bounds->ymax));
  }
  // A non-finite result leaves the clip where it was.
  if (!std::isfinite(nx) || !std::isfinite(ny)) return;
  Matrix& m = clip->placement().matrix;
  m.tx = float(std::round(nx));
  m.ty = float(std::round(ny));
}

Timeline* dropTarget(CharacterLibrary& lib, Timeline& root, const Timeline* exclude, double x, double y) {
  Timeline* t = dropIn(lib, root, toStage(root), exclude, x, y, 0);
  // A hit on one of the root's own leaves yields the root, and that is reported as no target.
  return t == &root ? nullptr : t;
}

}  // namespace swf::display
