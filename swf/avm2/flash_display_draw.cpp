// BitmapData.draw's rendering: a display object drawn as the player draws it on the stage,
// but at its own origin (its transform left out) and through the caller's matrix, onto a
// scratch canvas the size of the bitmap, which the bitmap then composites over its pixels.
//
// A clip with a timeline draws its timeline with what scripts added to it; an object that
// scripts made draws its drawing and its script-made children; the stage draws the root
// and the stage's other children. What scripts added anywhere below comes from the same
// collection the stage's renderer uses.
#include <algorithm>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/display_renderer.h"
#include "swf/movie/script_content.h"

namespace swf::avm2 {

void renderSource(FlashRuntime& rt, Object* source, const Matrix& toBitmap, const ColorTransform& cx, Quality quality,
                  uint32_t* pixels, int w, int h) {
  std::fill(pixels, pixels + size_t(w) * h, 0u);
  if (!rt.ctx || !rt.ctx->library || !source) return;
  ScriptContent content;
  collectScriptContent(rt, content);
  Renderer renderer;
  renderer.begin(Canvas{pixels, w, h, w}, quality, Rgba{0, 0, 0, 0});
  // Matrices here end in twips, as on the stage; the canvas turns twips into pixels.
  Matrix m = toBitmap;
  m.tx *= 20;
  m.ty *= 20;
  DisplayRenderer drawer(renderer, *rt.ctx->library, Matrix::scale(1.0f / 20, 1.0f / 20));
  drawer.setScriptContent(&content);
  if (source == rt.stage) {
    if (rt.rootTimeline) drawer.drawTimeline(*rt.rootTimeline, m, cx);
    drawer.drawScriptNodes(content.onStage, m, cx);
    return;
  }
  ScriptNode node;
  if (!scriptNodeOf(rt, source, node)) return;
  drawer.drawScriptNodes({node}, m, cx);
}

}  // namespace swf::avm2
