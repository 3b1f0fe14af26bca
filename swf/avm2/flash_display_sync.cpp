// Transforms shared by a timeline's objects and their script objects. The renderer draws
// placements; scripts read and set x, y, scale, rotation, alpha and visible. After scripts
// have run, a script object whose values changed since they last agreed with its placement
// writes them to the placement and owns it from then on (the timeline no longer moves it,
// as in the player); one that scripts left alone takes what the timeline did to it.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/timeline.h"

namespace swf::avm2 {

namespace {

bool sameMatrix(const Matrix& a, const Matrix& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool scriptChanged(const DisplayData& d) {
  const DisplayData::Agreed& g = d.agreed;
  return d.x != g.x || d.y != g.y || d.scaleX != g.scaleX || d.scaleY != g.scaleY || d.rotation != g.rotation ||
         d.alpha != g.alpha || d.visible != g.visible;
}

// The script's values into the placement; a move alone keeps the placement's skew.
void push(DisplayData& d, Placement& p, bool whole) {
  const DisplayData::Agreed& g = d.agreed;
  if (whole || d.scaleX != g.scaleX || d.scaleY != g.scaleY || d.rotation != g.rotation) {
    double r = d.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    p.matrix.a = float(d.scaleX * cs);
    p.matrix.b = float(d.scaleX * sn);
    p.matrix.c = float(-d.scaleY * sn);
    p.matrix.d = float(d.scaleY * cs);
  }
  p.matrix.tx = float(std::round(d.x * 20));
  p.matrix.ty = float(std::round(d.y * 20));
  if (whole || d.alpha != g.alpha) p.colorTransform.aMult = int16_t(std::clamp(std::lround(d.alpha * 256), -32768L, 32767L));
  p.visible = d.visible;
}

}  // namespace

void takePlacement(DisplayData& d, const Placement& p) {
  const Matrix& m = p.matrix;
  d.x = m.tx / 20.0;
  d.y = m.ty / 20.0;
  d.scaleX = std::sqrt(double(m.a) * m.a + double(m.b) * m.b);
  d.scaleY = std::sqrt(double(m.c) * m.c + double(m.d) * m.d);
  d.rotation = std::atan2(double(m.b), double(m.a)) * 180 / kPi;
  d.visible = p.visible;
  d.alpha = p.colorTransform.aMult / 256.0;
}

void FlashRuntime::agree(DisplayData& d) {
  DisplayData::Agreed& g = d.agreed;
  g.x = d.x;
  g.y = d.y;
  g.scaleX = d.scaleX;
  g.scaleY = d.scaleY;
  g.rotation = d.rotation;
  g.alpha = d.alpha;
  g.visible = d.visible;
  if (d.engine) {
    g.matrix = d.engine->place.matrix;
    g.alphaMult = d.engine->place.colorTransform.aMult;
  }
}

void FlashRuntime::syncTransforms() {
  std::vector<Object*> all;
  collectTree(stage, all);
  for (Object* o : all) {
    DisplayData* d = displayOf(vm, Value::object(o));
    DisplayData* pd = d && d->fromTimeline && d->parent ? displayOf(vm, Value::object(d->parent)) : nullptr;
    Timeline* t = pd ? pd->timeline() : nullptr;
    if (!t) continue;
    auto it = t->objects().find(d->depth);
    if (it == t->objects().end() || &it->second != d->engine || it->second.bornTick != d->engineBorn) continue;
    Placement& p = it->second.place;
    bool timelineMoved = !sameMatrix(p.matrix, d->agreed.matrix) || p.colorTransform.aMult != d->agreed.alphaMult;
    if (scriptChanged(*d)) {
      push(*d, p, false);
      d->scriptOwned = true;
    } else if (timelineMoved && d->scriptOwned) {
      push(*d, p, true);  // the script's values stay
    } else if (timelineMoved) {
      takePlacement(*d, p);
    }
    agree(*d);
  }
}

}  // namespace swf::avm2
