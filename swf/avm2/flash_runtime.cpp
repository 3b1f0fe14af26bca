// The player's side of the ActionScript 3 machine: the stage, the root made as the
// document class, the frame lifecycle, and the broadcast events (enterFrame,
// frameConstructed, exitFrame) that reach every dispatcher listening for them, on the
// display list or not.
#include "swf/avm2/flash_runtime.h"

#include "swf/avm2/flash_display_loader.h"

#include <algorithm>

#include "swf/movie/timeline.h"

namespace swf::avm2 {

namespace {
// Upper bound on rerunning frame scripts in one call, so scripts that keep moving the playhead
// cannot loop without end.
constexpr int kMaxScriptRounds = 16;  // frame scripts that move the playhead again
}

FlashRuntime::FlashRuntime(Vm& machine) : vm(machine) {
  // Storing itself in vm.player lets runtimeOf find this runtime. markHost makes the collector
  // trace the references the runtime holds.
  vm.player = this;
  vm.markHost = [this](Heap& heap) { mark(heap); };
}

// The cast relies on the constructor having stored this FlashRuntime in vm.player.
FlashRuntime* runtimeOf(Vm& vm) { return static_cast<FlashRuntime*>(vm.player); }

// Everything the runtime holds is a root here: stage, root, timers, queued calls with their
// arguments, broadcast listeners, and the hovered and pressed objects. Anything left out could be
// collected while still in use.
void FlashRuntime::mark(Heap& heap) {
  heap.mark(stage);
  heap.mark(root);
  for (Object* o : timers) heap.mark(o);
  for (const auto& p : pending) {
    heap.mark(p.fn);
    for (const auto& v : p.args) heap.mark(v);
  }
  for (Object* o : broadcastListeners) heap.mark(o);
  heap.mark(hovered);
  heap.mark(pressed);
}

void FlashRuntime::start(const std::string& documentClass) {
  vm.guard([&] {
    ClassObject* stageClass = vm.findClass("flash.display.Stage");
    stage = vm.newInstanceShell(stageClass);
    ClassObject* cls = documentClass.empty() ? nullptr : vm.findClass(documentClass);
    // A named document class that is not defined leaves root null. The stage still exists, and the
    // broadcasts and frame scripts after the guard still run.
    if (!documentClass.empty() && !cls) return;
    if (!cls) cls = vm.findClass("flash.display.MovieClip");
    ClassObject* sprite = vm.findClass("flash.display.Sprite");
    // The class must be Sprite or a subclass of it; otherwise TypeError 2023 is thrown inside the
    // guard and no root is made.
    if (sprite && !cls->isSubclassOf(sprite))
      vm.throwError("TypeError", 2023,
                    "Class " + cls->qualifiedName() + "$ must inherit from Sprite to link to the root.");
    root = vm.newInstanceShell(cls);
    DisplayData* rd = displayOf(vm, Value::object(root));
    DisplayData* sd = displayOf(vm, Value::object(stage));
    if (!rd || !sd) return;
    rd->name = "root1";
    rd->parent = stage;
    if (rootTimeline) rd->ref = rootTimeline->ref;
    sd->children.push_back(root);
    rootLoaderInfo(*this);
    // The timeline's children exist (and are named on the root) before its constructor runs.
    syncClip(root);
    vm.runInitializer(cls, Value::object(root), nullptr, 0);
  });
  // The root hears of its place on the stage once it is constructed (its timeline's
  // children heard of theirs as each was constructed).
  if (root) announceAdded(root);
  // The first frame has no enterFrame: it goes straight to frameConstructed, frame scripts and
  // exitFrame, then to rootLoaded and runLoads.
  broadcast("frameConstructed");
  runFrameScripts();
  broadcast("exitFrame");
  rootLoaded(*this);
  runLoads(*this);
}

void FlashRuntime::tick() {
  // The timelines move first: what they drop leaves before enterFrame, what they bring is
  // constructed after it.
  std::vector<Object*> before;
  collectTree(stage, before);
  // Each clip's shown frame is recorded before any timeline moves, for scripts that run while the
  // dropped objects leave.
  for (Object* o : before)
    if (DisplayData* d = displayOf(vm, Value::object(o)); d && d->timeline()) d->frameBefore = d->timeline()->current();
  if (root && rootTimeline && ctx) rootTimeline->advance(*ctx, true);
  playOwnTimelines();
  // Looping back to the first frame is a jump: its leavers see the frame jumped to.
  for (Object* o : before)
    if (DisplayData* d = displayOf(vm, Value::object(o));
        d && d->timeline() && d->timeline()->current() < d->frameBefore)
      d->frameBefore = -1;
  // This pass only removes what the timelines dropped; additions wait until after enterFrame and
  // the frame's new DoABC code.
  if (root) syncClip(root, 0, false);
  for (Object* o : before)
    if (DisplayData* d = displayOf(vm, Value::object(o))) d->frameBefore = -1;
  broadcast("enterFrame");
  if (afterAdvance) afterAdvance();
  runLoadedFrames(*this);
  // The second pass adds the new frame's objects before frameConstructed.
  if (root) syncClip(root);
  syncTransforms();
  broadcast("frameConstructed");
  runFrameScripts();
  broadcast("exitFrame");
  runTimers(vm);
  runLoads(*this);
  // Runs again so transforms changed by timers and load events are brought in line before the tick
  // returns.
  syncTransforms();
}

void FlashRuntime::collectTree(Object* o, std::vector<Object*>& out) {
  // The walk stops once 100000 objects are collected, which bounds it on very large or cyclic
  // trees.
  if (!o || out.size() > 100000) return;
  out.push_back(o);
  DisplayData* d = displayOf(vm, Value::object(o));
  if (!d) return;
  // Parents come before their children, and children go back to front; the child list is copied
  // before recursing.
  std::vector<Object*> kids = d->children;
  for (Object* c : kids) collectTree(c, out);
}

void FlashRuntime::runFrameScripts() {
  // Each round walks a fresh snapshot of the tree, so objects that a script adds are seen in the
  // next round.
  for (int round = 0; round < kMaxScriptRounds; ++round) {
    std::vector<Object*> all;
    collectTree(stage, all);
    bool ran = false;
    for (Object* o : all) {
      DisplayData* d = displayOf(vm, Value::object(o));
      if (!d) continue;
      // When a timeline's frame differs from the last one queued, that frame's script is marked
      // pending. So a gotoAndStop to another frame runs the new frame's script in the next round,
      // while staying on a frame runs its script only once.
      if (Timeline* t = d->timeline(); t && t->current() != d->lastFrame) {
        d->lastFrame = t->current();
        d->scriptPending = true;
      }
      if (!d->scriptPending) continue;
      d->scriptPending = false;
      // Scripts are keyed by 0-based frame; clips without a timeline use their own frame counter.
      int frame = d->timeline() ? d->timeline()->current() : d->frame;
      auto it = d->frameScripts.find(frame);
      if (it == d->frameScripts.end()) continue;
      Value fn = it->second;
      ran = true;
      vm.guard([&] { vm.call(fn, Value::object(o), nullptr, 0); });
    }
    // Rounds end when a round runs no script, or after kMaxScriptRounds.
    if (!ran) return;
  }
}

void FlashRuntime::broadcast(const std::string& type) {
  // The list is copied, so listeners registered during this broadcast first hear the next one.
  std::vector<Object*> targets = broadcastListeners;
  for (Object* o : targets) dispatchSafely(vm, o, type);
}

void FlashRuntime::listenBroadcast(Object* o) {
  // Duplicates are ignored, and nothing here ever removes an entry.
  if (std::find(broadcastListeners.begin(), broadcastListeners.end(), o) == broadcastListeners.end())
    broadcastListeners.push_back(o);
}

bool isBroadcastEvent(const std::string& type) {
  return type == "enterFrame" || type == "exitFrame" || type == "frameConstructed" || type == "render" ||
         type == "activate" || type == "deactivate";
}

namespace {

const Value* storedDefault(const Value& self, const std::string& key) {
  // The search starts at the prototype, never at the instance itself, so the default comes from
  // the nearest prototype that has it.
  for (Object* p = self.isObject() ? self.o->proto : nullptr; p; p = p->proto)
    if (const Value* v = p->dyn.find(key)) return v;
  return nullptr;
}

Value storedGet(Vm& vm, const Value& self, const Value*, int) {
  const std::string& name = vm.nativeMethod->name;
  if (!self.isObject()) return Value();
  // An instance's own value under the \x01 key wins; otherwise the \x02 default from the prototype
  // chain is used; with neither, the result is undefined.
  if (const Value* v = self.o->dyn.find("\x01" + name)) return *v;
  const Value* d = storedDefault(self, "\x02" + name);
  return d ? *d : Value();
}

Value storedSet(Vm& vm, const Value& self, const Value* a, int c) {
  // The name is copied rather than referenced, because the conversions below may call back into
  // script and change vm.nativeMethod.
  std::string name = vm.nativeMethod->name;
  if (!self.isObject()) return Value();
  Value v = arg(a, c, 0);
  const Value* d = storedDefault(self, "\x02" + name);
  // The default's type drives the conversion: with a default of 0, assigning "3" stores the number
  // 3.
  if (d && d->type == Type::Boolean) v = Value::boolean(vm.toBoolean(v));
  if (d && d->isNumber()) v = Value::number(vm.toNumber(v));
  // For string properties null is kept, except for blendMode, which refuses it with TypeError
  // 2007.
  if (d && d->isString() && v.isNull() && name == "blendMode")
    vm.throwError("TypeError", 2007, "Parameter blendMode must be non-null.");
  if (d && d->isString() && !v.isNull()) v = Value::string(vm.toString(v));
  if (d && d->isNull() && v.isUndefined()) v = Value::null();  // an object-typed property
  self.o->dyn.set("\x01" + name, v);
  self.o->dyn.setDontEnum("\x01" + name, true);
  return Value();
}

}  // namespace

void storedProperty(Vm& vm, ClassObject* cls, const std::string& name, const Value& initial) {
  // The default sits on the class prototype under a \x02 key and instance values sit under \x01,
  // so an assignment never overwrites the default that other instances read.
  cls->prototypeObj->dyn.set("\x02" + name, initial);
  cls->prototypeObj->dyn.setDontEnum("\x02" + name, true);
  vm.getter(cls, name, storedGet);
  vm.setter(cls, name, storedSet);
}

void installFlashClasses(Vm& vm) {
  // Events come first because later installers look up flash.events.EventDispatcher. The URL
  // loader needs events installed before it, and Stage3D needs the display classes.
  installFlashEvents(vm);
  installFlashValueClasses(vm);
  installFlashDisplay(vm);
  installFlashBitmap(vm);
  installFlashGeom(vm);
  installFlashMisc(vm);
  installFlashByteArray(vm);
  installFlashProxy(vm);
  installFlashText(vm);
  installFlashTimer(vm);
  installFlashUrlLoader(vm);
  installFlashLoaderInfo(vm);
  installFlashLoader(vm);
  installFlashStage3D(vm);
}

}  // namespace swf::avm2
