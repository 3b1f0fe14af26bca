// The playback interface the movie control (and the headless tools) drive.
//
// A Player owns one loaded movie: its character library, its root timeline and the
// display list of the frame now shown. It knows nothing of windows or clocks: the caller
// calls tick() at the movie's frame rate and render() when it wants a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/types.h"
#include "swf/render/renderer.h"

namespace swf {

// A part of the movie that could not be decoded; the rest still plays.
struct LoadProblem {
  uint16_t tagCode = 0;
  size_t offset = 0;  // of the tag in the uncompressed movie
  std::string what;
};

// What the view adds to "show all": zoom multiplies the fitted magnification (1 = the
// whole stage, never below 1); (centerX, centerY) is the stage point, in twips, shown at
// the centre of the canvas when zoomed.
struct View {
  float zoom = 1;
  float centerX = 0, centerY = 0;
};

class Player {
 public:
  // Null with *error set ("not a movie: ...", "truncated header", ...) when the bytes are
  // not a movie at all; a movie with broken parts loads and reports them in problems().
  static std::unique_ptr<Player> load(const uint8_t* data, size_t size, std::string* error);
  // The same, with a sink for the movie's trace output and uncaught script errors (one
  // line a call). ActionScript 3 runs from load on.
  using TraceSink = std::function<void(const std::string&)>;
  static std::unique_ptr<Player> load(const uint8_t* data, size_t size, std::string* error, TraceSink trace);
  ~Player();

  // Advances one frame if playing (looping at the end when loop() is on, else stopping).
  void tick();
  void play();
  void stop();
  void gotoFrame(int frame);  // counted from 0; clamped to the movie; stops nothing by itself
  void nextFrame();
  void prevFrame();
  void rewind();

  int totalFrames() const;
  int currentFrame() const;  // counted from 0
  bool playing() const;
  bool loop() const;
  void setLoop(bool on);
  float frameRate() const;  // frames per second, as the header says (0 treated as 12 by callers)
  Rect stage() const;       // twips
  Rgba background() const;
  int version() const;
  const std::vector<LoadProblem>& problems() const;
  // The root frame (from 0) that carries a frame label, compared without regard to ASCII
  // case; -1 when no frame has it.
  int findLabel(const std::string& label) const;

  // Draws the frame now shown into `canvas`: the stage scaled to show all of it, centred,
  // letterboxed in the background colour, then the view's zoom and centre applied.
  void render(const Canvas& canvas, Quality quality, const View& view = {});

 private:
  Player();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace swf
