// The playback interface the movie control (and the headless tools) drive.
//
// A Player owns one loaded movie: its character library, its root timeline and the
// display list of the frame now shown. It knows nothing of windows or clocks: the caller
// calls tick() at the movie's frame rate and render() when it wants a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/types.h"
#include "swf/host.h"
#include "swf/render/renderer.h"

namespace swf {

namespace text {
class DeviceFonts;
}  // namespace text
namespace audio {
class Mp3Port;
}  // namespace audio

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
  bool noScale = false;  // the stage at its own size, centred, instead of fitted
};

class Player {
 public:
  // Null with *error set ("not a movie: ...", "truncated header", ...) when the bytes are
  // not a movie at all; a movie with broken parts loads and reports them in problems().
  // `ports` reach the outside world (trace output, time, getURL, MP3 decoding); null ports
  // are stand-ins: no output, time that advances exactly one frame per tick, silent MP3.
  // They must outlive the player.
  static std::unique_ptr<Player> load(const uint8_t* data, size_t size, std::string* error,
                                      const HostPorts& ports = {});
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
  // Whether ticks still change anything while the root timeline stands: scripts (frame
  // events, intervals) and sprites go on playing when a movie stops its own timeline, as
  // they do in Flash Player.
  bool animating() const;
  bool loop() const;
  void setLoop(bool on);
  float frameRate() const;  // frames per second, as the header says (0 treated as 12 by callers)
  Rect stage() const;       // twips
  Rgba background() const;
  int version() const;
  const std::vector<LoadProblem>& problems() const;
  // Script actions one tick may run before the movie's scripts stop for that tick (fuzzing
  // lowers it).
  void setScriptBudget(uint64_t actions);
  // The root frame (from 0) that carries a frame label, compared without regard to ASCII
  // case; -1 when no frame has it.
  int findLabel(const std::string& label) const;

  // The host's fonts, for text in device fonts; without them such text is not drawn.
  void setDeviceFonts(std::shared_ptr<text::DeviceFonts> fonts);

  // Sound: the next `frames` frames of the movie's sound, 44.1 kHz stereo interleaved. A caller
  // that mixes more than a frame's worth per tick makes a timeline with stream sound skip
  // frames to keep up. Like every call here, on the thread that ticks: a device that wants
  // samples from its own thread is fed from a queue that this thread fills.
  void mixAudio(int16_t* out, size_t frames);
  // Sounds that could not be played, one line each.
  const std::vector<std::string>& soundProblems() const;

  // Input, in stage pixels; scripts hear of it at once (Mouse and Key listeners, clip
  // events). keyCode is the player's key code, charCode the character typed (0: none).
  void mouseMove(float x, float y);
  void mouseDown(float x, float y);
  void mouseUp(float x, float y);
  void keyDown(int keyCode, uint32_t charCode);
  void keyUp(int keyCode, uint32_t charCode);
  // The wheel turned by `delta` lines (positive: away from the user) over (x, y).
  void mouseWheel(float x, float y, int delta);
  // The host window lost the keyboard (the movie's focus goes) or got it back.
  void focusLost();
  void focusGained();
  // Text input that comes without key events (an input method, a host's editing commands):
  // a typed character, or an editing key (Backspace, Delete, arrows, Home, End, Enter; the
  // control characters 1, 3, 22, 24 for select all, copy, paste, cut) for the focused text
  // field only.
  void textInput(int keyCode, uint32_t charCode);
  // Whether keyDown's character is typed as well (into the focused text field, or taken by
  // a button waiting for that key): on by default; a host that delivers every typed
  // character through textInput turns it off.
  void setKeysType(bool on);

  // What a press at (x, y), in stage pixels, would reach: true over a button, a clip with
  // button events or a selectable text field. Hosts that give presses elsewhere a meaning of
  // their own (a borderless window dragged by its movie) ask before they take one.
  bool interactiveAt(float x, float y) const;
  // The cursor the movie wants where the mouse last was.
  enum class Cursor { Arrow, Hand, IBeam };
  Cursor cursor() const;

  // Draws the frame now shown into `canvas`: the stage scaled to show all of it, centred,
  // letterboxed in the background colour, then the view's zoom and centre applied.
  void render(const Canvas& canvas, Quality quality, const View& view = {});
  // The stage point, in stage pixels, that render() draws at (x, y) of a canvas of
  // width x height with `view`: how a host turns a pointer position into movie input.
  void canvasToStage(int width, int height, const View& view, float x, float y, float* stageX, float* stageY) const;

 private:
  Player();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace swf
