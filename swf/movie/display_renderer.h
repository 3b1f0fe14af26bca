// Draws a timeline's display list through the renderer.
//
// Objects are drawn in depth order under the concatenation of their parents' matrices and
// colour transforms. Positions on the stage are kept in whole twips, as Flash Player keeps
// them: each concatenated translation is rounded before the stage-to-canvas matrix maps it
// to pixels, which decides which pixel centres an edge covers.
//
// An object with a clip depth is not drawn: it becomes a mask that limits every following
// object up to and including its clip depth. Masks nest as a stack; a mask ends when an
// object deeper than its clip depth comes (or its list ends), and only the innermost mask
// is ended first, so a mask whose clip depth is below an outer one's stays active until
// that outer mask's range has been left too. Inside a mask's own content, further masks
// are ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "swf/movie/player.h"
#include "swf/movie/script_content.h"
#include "swf/movie/timeline.h"
#include "swf/render/renderer.h"

namespace swf {

class DisplayRenderer {
 public:
  // toCanvas maps the stage's twips to canvas pixels.
  DisplayRenderer(Renderer& renderer, CharacterLibrary& library, const Matrix& toCanvas)
      : renderer_(renderer), library_(&library), toCanvas_(toCanvas) {}
  // m: the timeline's matrix to stage twips.
  void drawTimeline(const Timeline& t, const Matrix& m, const ColorTransform& cx, bool asMask = false,
                    int nesting = 0);
  // What scripts drew and made, drawn with the timelines it belongs to (none: nothing).
  void setScriptContent(const ScriptContent* content) { script_ = content; }
  void drawScriptNodes(const std::vector<ScriptNode>& nodes, const Matrix& m, const ColorTransform& cx,
                       int nesting = 0);

 private:
  void drawObject(const DisplayObject& obj, const Matrix& m, const ColorTransform& cx, bool asMask,
                  int nesting);

  Renderer& renderer_;
  CharacterLibrary* library_;  // the library of the timeline being drawn (a loaded movie has its own)
  Matrix toCanvas_;
  std::vector<uint16_t> masks_;  // clip depths of the active masks, innermost last
  const ScriptContent* script_ = nullptr;
};

// The stage-to-canvas matrix: the stage scaled to show all of it and centred; a zoom
// above 1 magnifies further around the view's centre. The stage counts as its size in
// whole pixels (as Flash Player sizes it), so a canvas of that size shows it unscaled.
Matrix stageToCanvas(const Rect& stage, int width, int height, const View& view);

}  // namespace swf
