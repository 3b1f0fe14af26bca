/*
 * Derives a clip's scale and rotation from its matrix's 2x2 part and keeps them in the clip's host
 * data, recomputing only when that part no longer matches the copy stored beside them;
 * applyScaleRotation writes them back and stores the new copy.
 */
#include "swf/avm1/clip_scale_rotation.h"

#include <cmath>
#include <memory>

namespace swf::avm1 {

namespace {
constexpr double kDegrees = 180 / 3.141592653589793;

bool describes(const ScaleRotation& s, const Matrix& mx) {
  return s.a == mx.a && s.b == mx.b && s.c == mx.c && s.d == mx.d;
}
}  // namespace

ScaleRotation& scaleRotation(Object* clip, const Matrix& mx) {
  auto* s = dynamic_cast<ScaleRotation*>(clip->hostData.get());
  if (s && describes(*s, mx)) return *s;
  if (!s) {
    auto made = std::make_unique<ScaleRotation>();
    s = made.get();
    clip->hostData = std::move(made);
  }
  s->a = mx.a, s->b = mx.b, s->c = mx.c, s->d = mx.d;
  // Each scale is the length of an axis column times 100: a = 0.5, b = 0 gives 50.
  s->xscale = std::sqrt(double(mx.a) * mx.a + double(mx.b) * mx.b) * 100;
  s->yscale = std::sqrt(double(mx.c) * mx.c + double(mx.d) * mx.d) * 100;
  s->rotX = std::atan2(double(mx.b), double(mx.a));
  s->rotY = std::atan2(-double(mx.c), double(mx.d));
  s->rotation = s->rotX * kDegrees;
  return *s;
}

void applyScaleRotation(ScaleRotation& s, Matrix& mx) {
  mx.a = float(s.xscale / 100 * std::cos(s.rotX));
  mx.b = float(s.xscale / 100 * std::sin(s.rotX));
  mx.c = float(-s.yscale / 100 * std::sin(s.rotY));
  mx.d = float(s.yscale / 100 * std::cos(s.rotY));
  s.a = mx.a, s.b = mx.b, s.c = mx.c, s.d = mx.d;
}

double normalizedDegrees(double degrees) {
  // fmod keeps the sign, then one turn is added or taken off: 540 gives 180, 270 gives -90, -190
  // gives 170.
  double r = std::fmod(degrees, 360);
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  return r;
}

}  // namespace swf::avm1
