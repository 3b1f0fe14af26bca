// The yellow rectangle the player draws around the focused object when the keyboard (Tab)
// or a script moved the focus: three pixels wide, inside the object's box rounded to whole
// pixels, drawn over the whole stage.
#pragma once

#include "swf/display/hit_test.h"
#include "swf/display/object_ref.h"
#include "swf/render/renderer.h"

namespace swf::display {

// The box of `obj` on the stage, twips; empty when it has gone or draws nothing.
Box stageBox(CharacterLibrary& lib, const ObjectRef& obj);
// `box` in stage twips; `toCanvas` maps the stage's twips to the canvas.
void drawFocusHighlight(Renderer& renderer, const Box& box, const Matrix& toCanvas);

}  // namespace swf::display
