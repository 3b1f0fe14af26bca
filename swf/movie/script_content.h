// What ActionScript 3 scripts add to a movie beyond its timelines, as the renderer needs
// it: each clip's own drawing (under its timeline's objects) and the children its scripts
// made (over them), keyed by the clip's timeline; the stage's script-made children go over
// everything.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "swf/format/types.h"
#include "swf/render/renderer.h"

namespace swf {

class Timeline;
namespace text {
class TextField;
}

// A display object a script made, with what it drew and its own script-made children.
struct ScriptNode {
  Matrix matrix;  // to its parent's space, twips
  ColorTransform colorTransform;
  std::shared_ptr<const PreparedShape> drawing;
  std::vector<ScriptNode> children;
  // A linked symbol's own timeline: drawn as a clip (its drawing and script children are
  // that timeline's ScriptClip) in place of the two above.
  const Timeline* timeline = nullptr;
  // A TextField a script made: drawn in place of a drawing.
  std::shared_ptr<text::TextField> field;
};

struct ScriptClip {
  std::shared_ptr<const PreparedShape> drawing;
  std::vector<ScriptNode> added;
};

struct ScriptContent {
  std::unordered_map<const Timeline*, ScriptClip> clips;
  std::vector<ScriptNode> onStage;  // the stage's children besides the root
  bool empty() const { return clips.empty() && onStage.empty(); }
};

}  // namespace swf
