// The MovieClip methods that meet the mouse: hitTest against a point (by box or by shape)
// or another clip's box, and startDrag/stopDrag with the drop target they leave.
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/display/hit_test.h"

namespace swf::avm1 {
namespace {

display::Box stageBox(Machine& m, Timeline& t) {
  if (!m.context().library) return {};
  Matrix toParent = t.parent ? display::toStage(*t.parent) : Matrix{};
  if (!t.self) return display::boundsOfChildren(*m.context().library, t, display::toStage(t));
  return display::boundsOf(*m.context().library, *t.self, toParent * t.self->place.matrix);
}

Value hitTest(Machine& m, Object*, const Value& self, Args& a) {
  Timeline* t = m.timelineOf(self);
  if (!t || a.empty() || !m.context().library) return Value(false);
  if (a.size() == 1) {
    Timeline* other = m.timelineOf(a[0]);
    if (!other) other = a[0].isString() ? m.resolveTarget(a[0].s, t) : nullptr;
    if (!other) return Value(false);
    display::Box x = stageBox(m, *t), y = stageBox(m, *other);
    if (x.empty() || y.empty()) return Value(false);
    return Value(x.xmin <= y.xmax && y.xmin <= x.xmax && x.ymin <= y.ymax && y.ymin <= x.ymax);
  }
  double px = m.toNumber(a[0]) * 20, py = m.toNumber(arg(a, 1)) * 20;
  if (!std::isfinite(px) || !std::isfinite(py)) return Value(false);
  if (a.size() >= 3 && m.toBoolean(a[2]))
    return Value(display::hitChildren(*m.context().library, *t, display::toStage(*t), px, py, true));
  return Value(stageBox(m, *t).contains(px, py));
}

Value startDrag(Machine& m, Object*, const Value& self, Args& a) {
  Timeline* t = m.timelineOf(self);
  if (!t) return Value();
  bool lock = m.toBoolean(arg(a, 0));
  if (a.size() >= 5)
    m.startDrag(t, lock, true, m.toNumber(a[1]), m.toNumber(a[2]), m.toNumber(a[3]), m.toNumber(a[4]));
  else
    m.startDrag(t, lock, false, 0, 0, 0, 0);
  return Value();
}

Value stopDrag(Machine& m, Object*, const Value&, Args&) {
  m.stopDrag();
  return Value();
}

}  // namespace

void Machine::startDrag(Timeline* clip, bool lockCenter, bool constrain, double left, double top, double right,
                        double bottom) {
  if (!clip || !router) return;
  std::optional<display::Box> box;
  if (constrain) {
    display::Box b;
    b.xmin = std::fmin(left, right) * 20;
    b.xmax = std::fmax(left, right) * 20;
    b.ymin = std::fmin(top, bottom) * 20;
    b.ymax = std::fmax(top, bottom) * 20;
    if (std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.ymin) && std::isfinite(b.ymax)) box = b;
  }
  router->startDrag(*clip, lockCenter, box);
}

void Machine::stopDrag() {
  if (router) router->stopDrag();
}

std::string Machine::dropTarget(Timeline* clip) {
  Timeline* t = router && clip ? router->dropTargetOf(*clip) : nullptr;
  return t ? targetPath(t, true) : std::string();
}

void installClipInput(Machine& m) {
  method(m, m.clipProto, "hitTest", hitTest);
  method(m, m.clipProto, "startDrag", startDrag);
  method(m, m.clipProto, "stopDrag", stopDrag);
}

}  // namespace swf::avm1
