// The renderer's narrow interface: the display list is drawn through this and nothing else.
//
// A shape is prepared once per character (records to closed per-style paths in twips);
// each frame then draws prepared shapes under a matrix that maps twips to device pixels and
// a colour transform. Masks (clip depth) are drawn into a coverage layer that limits what
// follows until it is popped; masks nest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "swf/format/bitmap.h"
#include "swf/format/shape.h"
#include "swf/format/types.h"

namespace swf {

enum class Quality : uint8_t { Low, Medium, High };  // Low: no anti-aliasing

// A caller-owned 32-bit premultiplied ARGB buffer (a top-down DIB section, a PNG row
// buffer, ...). stride is in pixels.
struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
};

// Looks up a bitmap character by id while a shape is prepared; null when it doesn't exist.
using BitmapLookup = std::function<const Bitmap*(uint16_t id)>;

class PreparedShape;  // opaque; defined by the renderer

std::shared_ptr<const PreparedShape> prepareShape(const Shape& shape, const BitmapLookup& bitmaps);
// A font glyph: a shape whose curves are drawn as finely as Flash Player draws text, which
// is far finer than its shapes (glyph edges land on its pixels only so).
std::shared_ptr<const PreparedShape> prepareGlyph(const Shape& shape, const BitmapLookup& bitmaps);
// Interpolates start and end at ratio 0..65535 and prepares the result.
std::shared_ptr<const PreparedShape> prepareMorph(const MorphShape& morph, uint16_t ratio,
                                                  const BitmapLookup& bitmaps);
// Bounds of the prepared geometry in twips, strokes included.
Rect shapeBounds(const PreparedShape& shape);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts a frame on `canvas` (kept until the next begin), filled with `background`.
  // Scratch memory is kept between frames so a warm renderer allocates nothing.
  void begin(const Canvas& canvas, Quality quality, Rgba background);

  // toPixels maps the shape's twips to device pixels.
  void drawShape(const PreparedShape& shape, const Matrix& toPixels, const ColorTransform& cx);

  // Mask: shapes drawn between beginMask and endMask form a coverage layer (their union,
  // limited by any mask already active); from endMask until popMask every draw is limited
  // by it. Nesting is bounded; beyond the bound masks are ignored rather than failing.
  void beginMask();
  void endMask();
  void popMask();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace swf
