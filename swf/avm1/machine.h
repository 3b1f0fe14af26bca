// The ActionScript 1/2 machine: runs a movie's actions against its timelines.
//
// Design: action bytes are interpreted in place, one record at a time (format/actions.h);
// jumps and function bodies are byte ranges of the list they sit in. The display layer
// reports frames entered and sprites placed or removed (ScriptMachine); the machine
// queues the frame actions these bring and runs the queue, in order, after the timelines
// have moved, as Flash Player does. Every script object lives on the heap and is freed by
// a mark-and-sweep collection between frames.
//
// Limits: a tick runs at most kInstructionBudget actions (past that, the player's own
// error goes to the log and that tick's scripts stop), calls nest at most 256 deep, and
// arrays and strings have caps; no movie can hang or exhaust the machine.
#pragma once

#include <bitset>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "swf/avm1/value.h"
#include "swf/display/focus_order.h"
#include "swf/display/input_router.h"
#include "swf/format/movie_data.h"
#include "swf/host.h"
#include "swf/movie/timeline.h"

namespace swf::audio {
class MovieAudio;
}  // namespace swf::audio

namespace swf::avm1 {

constexpr uint64_t kInstructionBudget = 20000000;
// Script objects alive at once (collected between frames).
constexpr size_t kMaxHeapObjects = 1000000;
constexpr int kMaxCallDepth = 256;
#if defined(__SANITIZE_ADDRESS__)
#define REELPACK_AVM1_BIG_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REELPACK_AVM1_BIG_FRAMES 1
#endif
#endif
#ifdef REELPACK_AVM1_BIG_FRAMES
constexpr size_t kMaxCallStackBytes = 4u << 20;
#else
constexpr size_t kMaxCallStackBytes = 768u << 10;
#endif
constexpr size_t kMaxArrayLength = 1u << 20;
constexpr size_t kMaxStringBytes = 1u << 26;

// One execution of an action list or a function body.
struct Activation {
  const uint8_t* data = nullptr;
  size_t size = 0;
  int version = 0;
  std::vector<Object*> scope;  // outermost (global) first
  Object* target = nullptr;    // the clip that timeline actions address
  Object* originalTarget = nullptr;
  Value thisv;
  // Register n is the activation's own when n < ownRegisters, else one of the machine's four
  // global registers: timeline actions have none of their own, and a DefineFunction2 body
  // reaches past its register count into the global ones.
  std::vector<Value> registers;
  size_t ownRegisters = 4;
  std::vector<std::string>* constants = nullptr;
  std::vector<std::string> ownConstants;
  Object* callee = nullptr;
  Object* holder = nullptr;  // where the running function was found; `super` is above it
  Object* locals = nullptr;  // functions: the activation object
  bool isFunction = false;
  std::vector<Value> stack;
};

enum class MouseEvent : uint8_t { Move, Down, Up };

enum class Flow : uint8_t { Normal, Return, Throw, Jump, Abort };

struct Completion {
  Flow flow = Flow::Normal;
  Value value;        // returned or thrown
  size_t jumpTo = 0;  // Flow::Jump: a target outside the range that ran
};

class Machine : public ScriptMachine, public display::InputScripts, public display::TabScripts {
 public:
  Machine(const MovieData& movie, PlayContext& ctx, HostPorts ports);
  ~Machine() override;

  void setRoot(Timeline& root);
  // ScriptMachine.
  void frameEntered(Timeline& t, int frame) override;
  void spritePlaced(Timeline& sprite) override;
  void spriteRemoving(Timeline& sprite) override;
  void fieldPlaced(DisplayObject& field) override;

  // One tick's script work around the timelines' advance.
  void beforeAdvance();
  // Moves every timeline one frame, in Flash Player's order: the newest sprite first, the
  // root last; each one's enterFrame is queued just before the actions its move brings.
  void advanceTimelines(bool loop);
  void afterAdvance();
  // Runs queued actions until none are left (within the budget).
  void runQueue();
  void collectGarbage();
  // Input: mouse in stage twips, keys by the player's key code.
  void mouseEvent(MouseEvent e, double x, double y);
  void keyEvent(bool down, int keyCode, uint32_t charCode);
  // The wheel turned by `delta` lines: Mouse listeners hear onMouseWheel(delta, the clip
  // under the mouse).
  void wheelEvent(int delta);
  // A key for the text field `field` that has the focus: typing, deleting, moving the caret
  // and selection, the clipboard. True when the field took the key.
  bool editText(DisplayObject& field, int keyCode, uint32_t charCode);
  // The caret of `field` where the mouse is (text_pointer.cpp); `extend` moves only the
  // selection's moving end. The field pressed on keeps following the mouse while it is down.
  void placeCaretAtMouse(DisplayObject& field, bool extend);
  // A press on a link of `field` where the mouse is: asfunction calls, other links open.
  void followLinkAtMouse(DisplayObject& field);
  display::ObjectRef selectingField;
  double mouseX = 0, mouseY = 0;  // twips

  // InputScripts (button_events.cpp): buttons and clips that act as buttons.
  bool handlesMouse(Timeline& clip) override;
  bool inputEnabled(Timeline& obj) override;
  bool trackAsMenu(Timeline& obj) override;
  bool useHandCursor(Timeline& obj) override;
  Timeline* hitArea(Timeline& clip) override;
  void mouseTransition(Timeline& obj, display::Transition t) override;
  void mousePressed(const display::ObjectRef& target) override;
  // The player's mouse router (hit tests, drags and the drop target read it); null in a
  // machine without one.
  display::InputRouter* router = nullptr;
  // A property found on the object or its prototypes, without asking __resolve.
  Value lookup(Object* o, const std::string& name);
  // Key presses that button actions wait for (on(keyPress "...")), on every button shown;
  // true when one took the key (or, not `run`, would take it).
  bool buttonKeyPress(int keyCode, uint32_t charCode, bool run = true);

  // The focus (focus.cpp): the object keys go to, set by Selection.setFocus, Tab and
  // presses; a focus moved by the keyboard shows the highlight.
  display::ObjectRef focus;
  bool focusHighlight = false;  // until the mouse moves or presses
  bool focusRect = true;        // _focusrect of the root
  Value globalRegisters[4];     // see Activation::ownRegisters
  bool showsFocusHighlight();
  // Where a clip keeps its own _focusrect (a hidden property of its script object).
  static constexpr const char* kOwnFocusRect = "$focusrect";
  void setFocus(const display::ObjectRef& to, bool byKeyboard);
  Value focusValue(const display::ObjectRef& r);
  display::TabProperties tabProperties(const display::ObjectRef& r) override;
  void tabFocus(bool backwards);
  // Focus that scripts move rolls the mouse's object out and the new one over, once the
  // running scripts are done (runQueue delivers them, in order).
  std::vector<display::ObjectRef> pendingHover;
  void deliverPendingHover();
  void hoverFocused(const display::ObjectRef& to);
  void focusKey(bool down, int keyCode, uint32_t charCode);
  void pressFocused();
  // The host window lost the keyboard: the focused object loses the focus.
  void hostFocusLost();
  // Text input without key events (Player::textInput): a character for a button's key
  // press or the focused text field, or an editing key for the field.
  void textInput(int keyCode, uint32_t charCode);
  // Whether a key down types its character too (Player::setKeysType).
  bool keysType = true;
  // Dragging (builtins_clip_input.cpp); the rectangle in the parent's pixels.
  void startDrag(Timeline* clip, bool lockCenter, bool constrain, double left, double top, double right,
                 double bottom);
  void stopDrag();
  std::string dropTarget(Timeline* clip);  // slash path, empty for none
  // Keys toggled by their presses, by key code (builtins_key.cpp): Key.isToggled.
  std::bitset<256> keyToggles;
  void noteLockKey(int keyCode);
  std::vector<int> keysDown;
  int lastKeyCode = 0;
  uint32_t lastChar = 0;

  // ---- used by the interpreter and the built-ins ----
  int version() const { return version_; }
  Object* global() const { return global_; }
  HostPorts& ports() { return ports_; }
  PlayContext& context() { return ctx_; }
  const MovieData& movie() const { return movie_; }
  Timeline* rootTimeline() const { return root_; }

  Object* newObject(Object* proto = nullptr);
  Object* newArray(std::vector<Value> elems = {});
  Object* newFunction(NativeFn fn, int nativeId = 0, NativeFn construct = nullptr);
  Object* makeObject(Kind kind, Object* proto);
  // Puts an object of a native kind (an Object subclass) on the heap.
  Object* adopt(std::unique_ptr<Object> o, Object* proto);
  Object* newError(const std::string& message);

  // Properties, with getters/setters, the prototype chain, clip properties and __resolve.
  Value get(const Value& on, const std::string& name);
  Value getOf(Object* o, const std::string& name);
  // Looks `name` up from `o` along its prototypes; getters run with `self` as `this`.
  Value getFrom(Object* o, Object* self, const std::string& name);
  void set(Object* o, const std::string& name, const Value& v);
  bool hasProperty(Object* o, const std::string& name);
  bool hasOwn(Object* o, const std::string& name);
  Property* findOwn(Object* o, const std::string& name);
  Property* findOwnKey(Object* o, const std::string& key);
  void defineOwn(Object* o, const std::string& name, const Value& v, uint16_t flags = 0);
  bool deleteProperty(Object* o, const std::string& name);
  std::vector<std::string> enumerate(Object* o);
  std::string key(const std::string& name) const { return propertyKey(name, version_); }

  // `holder`: the object the function was found on (a method) or its class's prototype
  // (a constructor); `super` inside it starts above the holder.
  Value call(const Value& fn, const Value& thisv, Args args, Object* holder = nullptr);
  // The object `super` stands for in a function found on `holder`.
  Object* makeSuper(Object* holder, const Value& thisv);
  // Calls a method of `on` found on `holder` (on itself or a super object); `super` inside
  // it is the prototype above the object that holds the method.
  Value callFound(const Value& on, Object* searchFrom, const std::string& name, Args args);
  bool recursionExceeded = false;
  // A throw out of a function: the caller's interpreter raises it at its own position.
  Value pendingThrow;
  bool hasPendingThrow = false;
  Value callMethod(const Value& on, const std::string& name, Args args);
  Value construct(const Value& ctor, Args args);
  bool instanceOf(const Value& v, Object* ctor);

  std::string toString(const Value& v);
  double toNumber(const Value& v);
  bool toBoolean(const Value& v);
  Value toPrimitive(const Value& v);
  Object* toObject(const Value& v);

  // Clips.
  Object* clipObject(Timeline* t);
  // The class registered (Object.registerClass) for the symbol `t` shows; undefined if none.
  Value registeredClass(Timeline* t);
  // Builds the clip of `t` with its registered class's constructor.
  void constructClip(Timeline* t);
  Timeline* timelineOf(const Value& v);
  Timeline* resolveTarget(const std::string& path, Timeline* from);
  Value resolvePath(const std::string& path, Activation& act, bool* found);
  std::string targetPath(Timeline* t, bool slashes);
  int depthOf(Timeline* t);

  // Runs an action list in a clip's scope (frame actions, clip events).
  Completion runActions(const uint8_t* data, size_t size, Timeline* clip);
  Completion execute(Activation& act, size_t start, size_t end);
  void trace(const std::string& s);
  void scriptError(const std::string& s);
  bool budgetLeft() const { return !aborted_; }
  // Actions one tick may run (the stand-in for the player's script time limit).
  uint64_t instructionBudget = kInstructionBudget;

  // Loading other movies (builtins_movie_loader.cpp): loadMovie, loadVariables and their
  // level forms, MovieClipLoader. Requests wait until the running frame's scripts are done
  // and complete together (completeLoads, at the end of a tick), as Flash Player's do.
  struct LoadRequests;
  std::unique_ptr<LoadRequests> loadRequests;
  enum class LoadKind : uint8_t { Movie, Unload, Variables };
  // A load into the clip `target` or, with no clip, into level `level`; `listener` (a
  // MovieClipLoader, or null) hears its events. False when the limits refuse it.
  bool requestLoad(LoadKind kind, const std::string& url, Timeline* target, int level, Object* listener);
  // What GetURL and GetURL2 ask for when their target is a clip or a level, or their flags
  // say load; false when it is an ordinary getURL for the host.
  bool loadAction(const std::string& url, const std::string& target, uint8_t flags, Timeline* from);
  void completeLoads();
  // Levels: 0 is the root; null when level n holds no movie.
  Timeline* level(int n) const;
  // The level that holds `t` (its _root without _lockroot; no clip: _level0), and that
  // level's number (-1: none).
  Timeline* rootOf(Timeline* t) const;
  int levelNumber(const Timeline* root) const;
  // N of a property key "_levelN", or -1.
  static int levelNamed(const std::string& name);

  // Event hooks of clips, run now (the queue adds the right order).
  void fireClipEvent(Timeline* t, uint32_t clipEvent, const char* method);
  void queueActions(Timeline* t, const Bytes* actions);

  // Built-ins register their prototypes here.
  Object* objectProto = nullptr;
  Object* functionProto = nullptr;
  Object* arrayProto = nullptr;
  Object* stringProto = nullptr;
  Object* numberProto = nullptr;
  Object* booleanProto = nullptr;
  Object* clipProto = nullptr;
  Object* buttonProto = nullptr;
  Object* errorProto = nullptr;
  Object* dateProto = nullptr;
  Object* arrayCtor = nullptr;
  Object* xmlNodeProto = nullptr;  // the prototype of nodes the XML parser makes
  std::vector<Object*> listenerRoots;  // Key, Mouse, Stage broadcasters
  // The movie's sound, for Sound objects (none: they stay silent); the Sound objects that
  // play, kept alive until their onSoundComplete has fired.
  audio::MovieAudio* audio = nullptr;
  std::vector<Object*> soundsInFlight;
  struct Interval {
    int id;
    Value fn;
    Value thisv;
    std::string method;
    Args args;
    double periodMs;
    double nextMs;
    bool once;
  };
  std::vector<Interval> intervals;
  int nextIntervalId = 1;
  double nowMs() const;
  uint32_t random();
  int callDepth = 0;
  // Counts one level of nesting for as long as it lives.
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  };
  // Whether one more nested call fits: the player's 256 levels, and the native stack they
  // take; past either the recursion error is reported once.
  bool nestingAllowed();
  uintptr_t stackBase_ = 0;  // the native stack's address where the outermost call began
  std::vector<Object*> callees;      // the functions running, innermost last (arguments.caller)
  Activation* running = nullptr;     // the innermost action list or function body running

 private:
  // An action list, or (with clipEvent set) a clip event: its handlers and `method`.
  struct Queued {
    std::shared_ptr<TimelineRef> ref;
    const Bytes* actions;
    bool init;
    uint32_t clipEvent = 0;
    const char* method = nullptr;
  };
  void mark(Object* o);
  void markValue(const Value& v);
  void runIntervals();

  const MovieData& movie_;
  PlayContext& ctx_;
  HostPorts ports_;
  int version_;
  Object* global_ = nullptr;
  Timeline* root_ = nullptr;
  std::vector<std::unique_ptr<Object>> heap_;
  size_t heapAtLastCollect_ = 0;
  std::deque<Queued> queue_;
  std::vector<std::shared_ptr<TimelineRef>> pendingLoad_;
  std::deque<std::shared_ptr<TimelineRef>> executionList_;
  std::vector<uint16_t> initDone_;
  uint64_t instructions_ = 0;
  bool aborted_ = false;
  int deliveringHover_ = 0;
  uint64_t propertyOrder_ = 0;
  uint32_t seed_ = 0x2545F491u;
  int ticks_ = 0;
  friend struct Interpreter;
  friend void installBuiltins(Machine& m);

 public:
  uint64_t& instructions() { return instructions_; }
  // Bulk work (array growth, long strings) counts against the budget as actions would.
  void charge(size_t units) {
    instructions_ += units;
    if (instructions_ > instructionBudget) abortScripts();
  }
  void abortScripts();
  uint64_t nextOrder() { return ++propertyOrder_; }
  std::vector<Value> extraRoots;
};

void installBuiltins(Machine& m);

}  // namespace swf::avm1
