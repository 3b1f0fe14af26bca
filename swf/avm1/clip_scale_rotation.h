// A clip's _xscale, _yscale and _rotation as the player keeps them: the values a script set,
// exactly as given (27, not the 26.9999990 its float matrix would give back; -321, a sign
// the matrix cannot show), beside the matrix they built. Whenever the matrix changes by
// other means (the timeline, _width) they are read from the matrix again.
#pragma once

#include "swf/avm1/value.h"
#include "swf/format/types.h"

namespace swf::avm1 {

struct ScaleRotation : HostData {
  float a = 1, b = 0, c = 0, d = 1;   // the matrix these describe
  double xscale = 100, yscale = 100;  // percent
  double rotation = 0;                // degrees, as a script reads it
  double rotX = 0, rotY = 0;          // the axes' angles in radians (they differ by the skew)
};

// The clip's values, read from `mx` when the matrix is no longer the one they describe.
ScaleRotation& scaleRotation(Object* clip, const Matrix& mx);
// Builds the matrix's 2x2 part from `s` and remembers it as the one `s` describes.
void applyScaleRotation(ScaleRotation& s, Matrix& mx);
// -180 < degrees <= 180, as the player answers _rotation.
double normalizedDegrees(double degrees);

}  // namespace swf::avm1
