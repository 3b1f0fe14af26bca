// The bridge between a movie and its ActionScript 3: runs each frame's DoABC blocks as the
// timeline reaches them, makes the stage and the root (as the document class, SymbolClass
// id 0, once the first frame's blocks have run) over the engine's root timeline, and
// drives the frame lifecycle of flash_runtime.h each tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "swf/host.h"

namespace swf {
class Timeline;
struct PlayContext;
struct ScriptContent;
}  // namespace swf

namespace swf::avm2 {

class Vm;
class FlashRuntime;

class MovieScripts {
 public:
  using TraceSink = std::function<void(const std::string&)>;
  explicit MovieScripts(TraceSink sink);
  ~MovieScripts();

  // Runs frame 0's blocks, constructs the document class over `root` and runs frame 1's
  // scripts.
  void start(const MovieData& movie, Timeline& root, PlayContext& ctx);
  // One tick: enterFrame, the root timeline's next frame (its new blocks run), frame
  // scripts, exitFrame; then the clock advances and garbage is collected.
  void tick(const MovieData& movie, double frameMs);
  // What the scripts drew and the objects they made, for this frame's drawing.
  void content(ScriptContent& out) const;
  // Input, positions in stage pixels.
  enum class Mouse { Move, Down, Up };
  void mouse(Mouse what, double x, double y);
  void key(bool down, int keyCode, uint32_t charCode);
  void textInput(int keyCode, uint32_t charCode);
  // Where Ctrl+C, X and V in text fields go (none: they do nothing).
  void setClipboard(ClipboardPort* clipboard);
  bool pressableAt(double x, double y) const;

 private:
  void runBlocks(const Frame& frame);
  void readScenes(const Bytes& data);
  std::unique_ptr<Vm> vm_;
  std::unique_ptr<FlashRuntime> runtime_;
  std::vector<bool> ran_;
  std::string rootClass_;
  Timeline* root_ = nullptr;
};

}  // namespace swf::avm2
