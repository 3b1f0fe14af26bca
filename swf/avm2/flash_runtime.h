// The player's classes on the ActionScript 3 machine: the native state their instances
// carry (events, dispatchers' listeners, display objects) and the runtime that owns the
// stage, the root and the frame lifecycle.
//
// Design: a display object's script object is the object itself; its native state
// (parent, children in index order, position, frames) hangs off Object::host and is made
// on first use, so instances of script subclasses need no special construction. The
// root's frames come from the engine's root Timeline: the runtime advances it and runs
// frame scripts (addFrameScript) in the player's order (enterFrame, the new frame,
// frameConstructed, frame scripts, exitFrame).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm2/vm.h"
#include "swf/host.h"
#include "swf/movie/timeline.h"
#include "swf/render/renderer.h"

namespace swf {
struct ScriptContent;
struct ScriptNode;
}
namespace swf::display {
class Drawing;
}
namespace swf::text {
class TextField;
}

namespace swf::avm2 {

constexpr double kPi = 3.14159265358979323846;  // M_PI is not portable

struct Listener {
  std::string type;
  Value fn;
  bool capture = false;
  int priority = 0;
};

struct DispatcherData : HostData {
  std::vector<Listener> listeners;  // in the order added
  Value target;                     // EventDispatcher(target): the events' target
  void trace(Heap& heap) override;
};

struct EventData : HostData {
  std::string type;
  bool bubbles = false, cancelable = false;
  int phase = 2;
  Value target, currentTarget;
  bool stopped = false, stoppedNow = false, prevented = false;
  bool dispatched = false;   // a listener has received it: dispatching it again dispatches a clone
  std::vector<Value> extra;  // a subclass's own fields, by index
  void trace(Heap& heap) override;
};

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;
  void add(double x, double y);
};

struct DisplayData : DispatcherData {
  Object* parent = nullptr;
  std::vector<Object*> children;  // containers only, back to front
  std::string name;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  Object* mask = nullptr;
  Object* graphics = nullptr;
  Bounds drawn;                               // what the Graphics drew, in local coordinates
  std::shared_ptr<display::Drawing> drawing;  // the same, as the player draws it
  std::shared_ptr<text::TextField> field;     // TextField instances: the text layer's field
  // MovieClip frames: the engine timeline (through its ref, which empties when the engine
  // drops it), frame scripts by frame (0-based)
  std::shared_ptr<TimelineRef> ref;
  Timeline* timeline() const { return ref ? ref->timeline : nullptr; }
  std::shared_ptr<Timeline> ownTimeline;  // a linked symbol a script made (no timeline placed it)
  int lastFrame = -1;  // the frame whose scripts were last queued
  // The frame shown before this tick's advance: what scripts read while the objects the
  // advance dropped leave (-1 at other times).
  int frameBefore = -1;
  // Placed by a timeline: the engine object (compared, never followed once gone) and depth
  const swf::DisplayObject* engine = nullptr;
  // What the placement and the script last agreed on (flash_display_sync.cpp); a script
  // that moved the object owns its transform from then on.
  struct Agreed {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool visible = true;
    Matrix matrix;
    int16_t alphaMult = 256;
  } agreed;
  bool scriptOwned = false;
  uint64_t engineBorn = 0;
  int32_t depth = 0;
  bool fromTimeline = false;
  std::vector<Object*> placed;  // the script objects of this clip's timeline objects
  int frames = 1, frame = 0;    // a clip without a timeline has one frame
  bool playing = true;
  std::map<int, Value> frameScripts;
  bool scriptPending = false;
  void trace(Heap& heap) override;
};

// A setTimeout or setInterval call waiting for its time.
struct PendingCall {
  uint32_t id;
  Value fn;
  std::vector<Value> args;
  double interval;
  double next;
  bool repeat;
};

class FlashRuntime {
 public:
  explicit FlashRuntime(Vm& vm);
  Vm& vm;
  Object* stage = nullptr;
  Object* root = nullptr;
  Timeline* rootTimeline = nullptr;
  PlayContext* ctx = nullptr;
  double stageWidth = 550, stageHeight = 400, frameRate = 24;
  std::string rootClassName;

  // Makes the stage and the root (of the document class, or MovieClip) and runs frame 1.
  void start(const std::string& documentClass);
  // One frame of the player.
  void tick();
  // Every display object on the stage, depth first (enterFrame's audience).
  void collectTree(Object* o, std::vector<Object*>& out);
  void runFrameScripts();
  void broadcast(const std::string& type);
  void mark(Heap& heap);
  // Remembers a dispatcher that listens for a broadcast event (kept alive from then on).
  void listenBroadcast(Object* o);
  std::vector<Object*> timers;
  std::vector<PendingCall> pending;
  uint32_t lastCallId = 0;
  std::vector<Object*> broadcastListeners;
  std::function<void()> afterAdvance;  // the frame's new DoABC blocks, before its scripts

  // Timeline children: script objects for what the engine's timelines placed (of their
  // SymbolClass class, else of the kind's class), in depth order among script children.
  const MovieData* movie = nullptr;
  std::map<uint16_t, std::string> symbolClasses;
  std::vector<std::pair<int, std::string>> scenes;  // the root's: 0-based start frame, name
  std::vector<std::pair<int, std::string>> frameLabels;  // the root's with its scenes: 1-based frame, name
  int instanceCount = 0;
  // additions false: only what the timelines dropped leaves (before enterFrame).
  void syncClip(Object* clip, int nesting = 0, bool additions = true);

  // The mouse and the keys (flash_input.cpp); positions in stage pixels.
  void mouseMove(double x, double y);
  void mouseDown(double x, double y);
  void mouseUp(double x, double y);
  void keyEvent(bool down, int keyCode, uint32_t charCode);
  // A character or text control typed into the focused TextField (flash_focus.cpp).
  void textInput(int keyCode, uint32_t charCode);
  // A press on a TextField gives it the focus.
  void focusByPress(Object* pressed);
  // Tab: the focus moves along the tab order (backwards with Shift).
  void tabFocus(bool backwards);
  bool shiftDown = false, ctrlDown = false;
  ClipboardPort* clipboard = nullptr;
  // Whether a press at (x, y) reaches a script that listens for it.
  bool pressableAt(double x, double y);
  Object* pickAt(double x, double y);
  double mouseX = 0, mouseY = 0;
  bool buttonDown = false;
  Object* hovered = nullptr;  // under the pointer (the stage over nothing)
  Object* pressed = nullptr;  // where the button went down

 private:
  void sendMouse(Object* target, const std::string& type, bool bubbles, Object* related = nullptr);

 public:
  // A timeline's object arrives: added (bubbling), then addedToStage when it is on the stage.
  void announceAdded(Object* o);
  // One leaves: removed (bubbling), then removedFromStage for it and all within it.
  void announceRemoved(Object* o);
  bool onStage(Object* o);
  Object* instantiate(Object* parent, const swf::DisplayObject& eo, int32_t depth, int nesting);
  // A script-made instance of a class linked to a sprite gets that sprite's timeline
  // (flash_display_symbols.cpp); those on the stage play each tick.
  void adoptSymbol(Object* o);
  // Brings the timelines' objects and their script objects' transforms in line: a script's
  // change goes to the placement (and keeps it there), a timeline's to the script object.
  void syncTransforms();
  // Records that `d`'s transform was just read from its placement.
  static void agree(DisplayData& d);
  void playOwnTimelines();
};

bool isBroadcastEvent(const std::string& type);

// A plain property kept on each instance, read as `initial` until set; a set value is
// converted to the initial value's type (Boolean, Number, String), others kept as given.
void storedProperty(Vm& vm, ClassObject* cls, const std::string& name, const Value& initial);

FlashRuntime* runtimeOf(Vm& vm);
EventData* eventOf(Vm& vm, const Value& v);
DispatcherData* dispatcherOf(Vm& vm, const Value& v);
DisplayData* displayOf(Vm& vm, const Value& v);  // null when v is no display object
bool isDisplayObject(Vm& vm, Object* o);
// Makes an Event (or subclass) instance of `cls`.
Value newEvent(Vm& vm, const std::string& cls, const std::string& type, bool bubbles = false, bool cancelable = false);
// Dispatches through the display tree when the target is a display object; false when a
// listener prevented the default.
bool dispatchEvent(Vm& vm, const Value& target, const Value& event);
// Player-made dispatch: errors from listeners are reported, never propagated.
void dispatchSafely(Vm& vm, Object* target, const std::string& type, bool bubbles = false);

void installFlashEvents(Vm& vm);
void installFlashDisplay(Vm& vm);
void installFlashGeom(Vm& vm);
void installFlashMisc(Vm& vm);
void installFlashByteArray(Vm& vm);
void installFlashProxy(Vm& vm);
// flash_proxy::callProperty of a Proxy for a method its traits do not hold.
Value proxyCall(Vm& vm, const Value& obj, const Name& name, const Value* args, int argc);
void installFlashText(Vm& vm);
void installFlashTimer(Vm& vm);
void installFlashUrlLoader(Vm& vm);  // after installFlashEvents
// A new ByteArray holding `bytes`, at position 0.
Value newByteArray(Vm& vm, const std::vector<uint8_t>& bytes);
void installFlashStage3D(Vm& vm);  // after the display classes
void installFlashBitmap(Vm& vm);
void installFlashValueClasses(Vm& vm);  // filters, TextFormat, URLRequest ...
void installFlashTransform(Vm& vm);
void installGraphicsMethods(Vm& vm, ClassObject* graphics);  // DisplayObject's geometry and flash.geom.Transform
// A timeline object's x, y, scale, rotation, visible and alpha as its placement has them.
void takePlacement(DisplayData& d, const Placement& p);
// What scripts drew and made, for the renderer (flash_display_scene.cpp).
void collectScriptContent(FlashRuntime& rt, ScriptContent& out);
// One display object as a node drawn at its origin (its own transform left out); false when
// it is not one the renderer can draw on its own (a timeline's shape or text).
bool scriptNodeOf(FlashRuntime& rt, Object* o, ScriptNode& out);
// BitmapData.draw's rendering: `source` (a display object or the stage) drawn through
// `toBitmap` (pixels) and `cx` onto a transparent premultiplied ARGB canvas of w by h.
void renderSource(FlashRuntime& rt, Object* source, const Matrix& toBitmap, const ColorTransform& cx, Quality quality,
                  uint32_t* pixels, int w, int h);
// Fires the timers and the setTimeout/setInterval calls that are due.
void runTimers(Vm& vm);

}  // namespace swf::avm2
