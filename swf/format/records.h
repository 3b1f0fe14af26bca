// The basic records every tag is built from: RECT, MATRIX, CXFORM(WITHALPHA), colours.
#pragma once

#include "swf/format/reader.h"
#include "swf/format/types.h"

namespace swf {

Rect readRect(Reader& r);
Matrix readMatrix(Reader& r);
ColorTransform readColorTransform(Reader& r, bool withAlpha);
Rgba readRgb(Reader& r);
Rgba readRgba(Reader& r);
Rgba readArgb(Reader& r);

}  // namespace swf
