// Timelines and the display list: the root movie and every sprite instance play one.
//
// Design: a timeline's display list is derived from its frames' control tags. To show a
// frame we compute the list of placements (character, matrix, colour transform, ratio,
// clip depth, name, and the frame whose tag created the object) that the frame has, then
// reconcile the live objects with it: an object whose depth, character and creating frame
// match is kept (a sprite keeps playing where it is) and takes the new properties; any
// other object is removed; new placements become new objects. Playing one frame, a forward
// goto (applying the frames in between to the current placements) and a backward goto
// (rebuilding from the first frame) are therefore one mechanism, and a goto lands on
// exactly the list that playing up to that frame shows.
//
// Every frame shown, and a timeline's stop or end, is reported to the sound seam
// (PlayContext::sound) with whether it was reached by playing on or by a jump; the audio
// layer reads the frame's sound tags itself.
//
// Sprites advance once per tick while they are on a display list; one created during the
// tick shows its first frame and starts advancing on the next tick. Nesting of sprites,
// the number of live objects and the tags applied per tick are bounded, so no movie can
// recurse or grow without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/audio/sound_seam.h"
#include "swf/format/movie_data.h"
#include "swf/movie/character_library.h"

namespace swf::display {
class Drawing;
}

namespace swf {

constexpr int kMaxSpriteNesting = 32;
constexpr size_t kMaxLiveObjects = 65536;
constexpr size_t kMaxTagsPerTick = 4000000;

// What the control tags say about one depth.
struct Placement {
  uint16_t characterId = 0;
  int placedFrame = 0;  // the frame of the owning timeline whose tag created the object
  Matrix matrix;
  ColorTransform colorTransform;
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;  // 0: not a mask
  bool visible = true;
  std::string name;
  const std::vector<ClipAction>* clipActions = nullptr;  // PlaceObject2/3 clip actions
};
using Placements = std::map<uint16_t, Placement>;  // by depth
// A display-list depth: the timeline's own (1 to 65535) or one a script chose, which may lie
// far above them.
using Depth = int32_t;

class Timeline;
struct DisplayObject;
struct LoadedMovie;  // swf/movie/loaded_movies.h
class MovieLoads;

// What a timeline tells the script machine (the display layer's side of it): frames entered,
// sprites placed and removed. The machine queues the scripts these bring and runs them
// in the player's order once the timelines have moved.
class ScriptMachine {
 public:
  virtual ~ScriptMachine() = default;
  virtual void frameEntered(Timeline& t, int frame) = 0;
  virtual void spritePlaced(Timeline& sprite) = 0;
  virtual void spriteRemoving(Timeline& sprite) = 0;
  // A text field placed by the timeline (its variable binding starts).
  virtual void fieldPlaced(DisplayObject&) {}
};

// A timeline's handle for script objects: cleared when the timeline goes, so a script
// object that outlives its sprite finds nothing rather than freed memory.
struct TimelineRef {
  Timeline* timeline = nullptr;
  void* scriptObject = nullptr;  // owned by the script machine's heap
  // A display object without a timeline of its own (a text field): the object and the
  // timeline that holds it, both cleared when it goes.
  DisplayObject* object = nullptr;
  Timeline* holder = nullptr;
};

// Clears a text field's handle when the object goes (moved-from handles hold nothing).
struct ObjectHandle {
  std::shared_ptr<TimelineRef> ref;
  ObjectHandle() = default;
  ObjectHandle(ObjectHandle&&) = default;
  ObjectHandle& operator=(ObjectHandle&&) = default;
  ~ObjectHandle() {
    if (ref) ref->object = nullptr, ref->holder = nullptr;
  }
};

// Shared by every timeline of one player.
struct PlayContext {
  CharacterLibrary* library = nullptr;
  ScriptMachine* script = nullptr;
  uint64_t tick = 0;
  size_t liveObjects = 0;
  size_t tagsThisTick = 0;
  audio::TimelineSound* sound = nullptr;  // told which frames are shown; none: silent
  uint32_t instances = 0;  // unnamed clips and buttons so far: they are called "instanceN"
  // Movies that scripts load, and the levels above 0.
  MovieLoads* loads = nullptr;
  // The movie arrives frame by frame: a character whose definition lies past the end of the
  // furthest frame the root has reached cannot be placed yet (a PlaceObject of it places
  // nothing). The root named here moves the mark; without one everything is there.
  const Timeline* loadingRoot = nullptr;
  size_t loadedTo = SIZE_MAX;
};

class Timeline;

// Counts live objects in the context while it exists.
class LiveToken {
 public:
  explicit LiveToken(size_t* counter) : counter_(counter) { ++*counter_; }
  LiveToken(LiveToken&& o) noexcept : counter_(o.counter_) { o.counter_ = nullptr; }
  LiveToken& operator=(LiveToken&&) = delete;
  LiveToken(const LiveToken&) = delete;
  ~LiveToken() {
    if (counter_) --*counter_;
  }

 private:
  size_t* counter_;
};

// Placements made by scripts (createEmptyMovieClip, attachMovie, duplicateMovieClip) have
// this as their frame: the timeline's frames never remove or replace them.
constexpr int kScriptPlaced = -1;

struct DisplayObject {
  Placement place;
  CharacterKind kind = CharacterKind::None;
  std::unique_ptr<Timeline> timeline;  // sprites only
  uint64_t bornTick = 0;
  LiveToken token;
  // edit text: this instance's own field (shared with an ActionScript 3 TextField object,
  // which keeps it when the timeline lets it go)
  std::shared_ptr<text::TextField> field;
  ObjectHandle handle;      // edit text: what scripts hold
  uint8_t buttonShown = 0;  // buttons: the record state they show (display/button.h)
};

class Timeline {
 public:
  // claimedFrames: the count the header or DefineSprite states; it bounds the timeline
  // (frames beyond the decoded ones are empty). 0: the decoded count.
  Timeline(const std::vector<Frame>& frames, int claimedFrames, int nesting);
  ~Timeline();

  // Shows the first frame.
  void enter(PlayContext& ctx);
  // One tick: the next frame if playing (looping back to the first, or stopping at the
  // last when `loop` is false), then every child sprite that was already there.
  void advance(PlayContext& ctx, bool loop = true);
  // This timeline's next frame only, for a script machine that orders the timelines itself.
  void advanceOwn(PlayContext& ctx, bool loop = true);
  void gotoFrame(int frame, PlayContext& ctx);

  int current() const { return current_; }
  int frameCount() const { return frameCount_; }
  // The frame that carries `label` (compared without regard to ASCII case), or -1.
  int findLabel(const std::string& label) const;
  const std::map<Depth, DisplayObject>& objects() const { return objects_; }
  std::map<Depth, DisplayObject>& objects() { return objects_; }
  const std::vector<Frame>& frames() const { return frames_; }

  // Scripts change the display list: a new object at `depth` (replacing any there), made
  // from `characterId` (0: an empty sprite). Null when the limits refuse it.
  DisplayObject* placeByScript(Depth depth, uint16_t characterId, const std::string& name, PlayContext& ctx);
  // A text field made by a script (createTextField) at `depth`, replacing any object there.
  DisplayObject* placeField(Depth depth, std::unique_ptr<text::TextField> field, const std::string& name,
                            PlayContext& ctx);
  void removeAt(Depth depth, PlayContext& ctx);
  void swapDepths(Depth a, Depth b);

  bool playing = true;
  // A sprite whose definition has no End tag: it waits at its last frame, still playing,
  // for frames that never come (Flash Player treats it as still loading).
  bool waitsAtEnd = false;
  Timeline* parent = nullptr;
  DisplayObject* self = nullptr;  // the object that holds this timeline; null for the root
  Placement rootPlace;            // the root's own matrix and colour (scripts may move it)
  Placement& placement() { return self ? self->place : rootPlace; }
  uint16_t characterId = 0;
  std::shared_ptr<TimelineRef> ref;
  // What scripts drew into this clip (ActionScript 1/2's drawing methods), under its objects.
  std::shared_ptr<display::Drawing> drawing;
  // A timeline of a movie that a script loaded, and the sprites inside it: that movie's
  // characters, kept alive while the timeline is (null: the player's own movie).
  std::shared_ptr<const LoadedMovie> loaded;
  CharacterLibrary* library = nullptr;
  CharacterLibrary& libraryIn(const PlayContext& ctx) const { return library ? *library : *ctx.library; }
  int nesting() const { return nesting_; }

 private:
  Placements currentPlacements() const;
  void applyFrames(Placements& state, int from, int to, PlayContext& ctx) const;
  void reconcile(const Placements& target, PlayContext& ctx, int frame);
  std::vector<Depth> leaving(const Placements& target, int frame) const;
  DisplayObject* create(Depth depth, const Placement& p, PlayContext& ctx);
  void attachField(DisplayObject& obj);
  void erase(std::map<Depth, DisplayObject>::iterator it, PlayContext& ctx);

  const std::vector<Frame>& frames_;
  int frameCount_;
  int nesting_;
  int current_ = -1;
  std::map<Depth, DisplayObject> objects_;
  audio::TimelineSound* sound_ = nullptr;
};

}  // namespace swf
