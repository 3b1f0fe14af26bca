// Timeline children as script objects: after the engine's timelines move, each clip's
// script children are brought in line with what its timeline shows. An object the
// timeline placed gets a script object of its linked class (SymbolClass) or of its kind's
// class, positioned from its placement, named on its parent, and constructed after its own
// timeline children exist; one the timeline removed leaves its parent. Children added by
// scripts keep their places; timeline children sit among them in depth order.
#include <algorithm>

#include "swf/avm2/flash_display_loader.h"
#include "swf/avm2/flash_runtime.h"
#include "swf/movie/timeline.h"

namespace swf::avm2 {

namespace {

constexpr int kMaxNesting = 64;

const char* kindClass(CharacterKind kind) {
  switch (kind) {
    case CharacterKind::Sprite:
      return "flash.display.MovieClip";
    case CharacterKind::Morph:
      return "flash.display.MorphShape";
    case CharacterKind::Text:
      return "flash.text.StaticText";
    case CharacterKind::EditText:
      return "flash.text.TextField";
    case CharacterKind::Bitmap:
      return "flash.display.Bitmap";
    case CharacterKind::Other:
      return "flash.display.SimpleButton";
    default:
      return "flash.display.Shape";
  }
}

// Runs `fn`, reporting a script error as the player does and going on.
template <typename F>
void reported(Vm& vm, F fn) {
  try {
    fn();
  } catch (const ScriptThrow& t) {
    std::string text;
    try {
      text = vm.errorText(t.value);
    } catch (const ScriptThrow&) {
      text = "Error";
    }
    if (vm.traceSink) vm.traceSink(text);
  }
}

void placeFrom(DisplayData& d, const Placement& p) {
  takePlacement(d, p);
  FlashRuntime::agree(d);
}

}  // namespace

Object* FlashRuntime::instantiate(Object* parent, const swf::DisplayObject& eo, int32_t depth, int nesting) {
  ClassObject* cls = nullptr;
  const auto& links = symbolClassesOf(*this, parent);
  auto linked = links.find(eo.place.characterId);
  if (linked != links.end()) cls = vm.findClass(linked->second);
  if (!cls) cls = vm.findClass(kindClass(eo.kind));
  if (!cls) return nullptr;
  Object* o = vm.newInstanceShell(cls);
  DisplayData* d = displayOf(vm, Value::object(o));
  if (!d) return nullptr;
  d->engine = &eo;
  placeFrom(*d, eo.place);
  d->name = !eo.place.name.empty() ? eo.place.name : "instance" + std::to_string(++instanceCount);
  d->engine = &eo;
  d->engineBorn = eo.bornTick;
  d->depth = depth;
  d->fromTimeline = true;
  if (eo.timeline) d->ref = eo.timeline->ref;
  if (eo.field) d->field = eo.field;
  if (movie && eo.kind == CharacterKind::Shape)
    if (const Character* c = movie->find(eo.place.characterId))
      if (const auto* s = std::get_if<ShapeDef>(&c->def)) {
        d->drawn.add(s->shape.bounds.xmin / 20.0, s->shape.bounds.ymin / 20.0);
        d->drawn.add(s->shape.bounds.xmax / 20.0, s->shape.bounds.ymax / 20.0);
      }
  DisplayData* pd = displayOf(vm, Value::object(parent));
  auto at = pd->children.begin();
  while (at != pd->children.end()) {
    DisplayData* cd = displayOf(vm, Value::object(*at));
    if (cd && cd->fromTimeline && cd->depth > depth) break;
    ++at;
  }
  pd->children.insert(at, o);
  d->parent = parent;
  syncClip(o, nesting + 1);
  reported(vm, [&] { vm.runInitializer(cls, Value::object(o), nullptr, 0); });
  if (!eo.place.name.empty())
    reported(vm, [&] {
      Name n = vm.publicName(eo.place.name);
      if (parent->traits && parent->traits->find(eo.place.name, kPublicNs))
        vm.setProperty(Value::object(parent), n, Value::object(o));
      else if (parent->dynamic)
        parent->dyn.set(eo.place.name, Value::object(o));
    });
  if (d->parent == parent) announceAdded(o);
  return o;
}

bool FlashRuntime::onStage(Object* o) {
  for (int guard = 0; o && guard < 100000; ++guard) {
    if (o == stage) return true;
    DisplayData* d = displayOf(vm, Value::object(o));
    o = d ? d->parent : nullptr;
  }
  return false;
}

void FlashRuntime::announceAdded(Object* o) {
  reported(vm, [&] { dispatchEvent(vm, Value::object(o), newEvent(vm, "flash.events.Event", "added", true)); });
  if (onStage(o))
    reported(vm, [&] { dispatchEvent(vm, Value::object(o), newEvent(vm, "flash.events.Event", "addedToStage")); });
}

void FlashRuntime::announceRemoved(Object* o) {
  reported(vm, [&] { dispatchEvent(vm, Value::object(o), newEvent(vm, "flash.events.Event", "removed", true)); });
  if (!onStage(o)) return;
  std::vector<Object*> all;
  collectTree(o, all);
  for (Object* x : all)
    reported(vm, [&] { dispatchEvent(vm, Value::object(x), newEvent(vm, "flash.events.Event", "removedFromStage")); });
}

void FlashRuntime::syncClip(Object* clip, int nesting, bool additions) {
  if (nesting > kMaxNesting) return;
  DisplayData* d = displayOf(vm, Value::object(clip));
  Timeline* t = d ? d->timeline() : nullptr;
  if (!t) {
    if (d)
      for (Object* c : std::vector<Object*>(d->children)) syncClip(c, nesting + 1, additions);
    return;
  }
  auto& objects = t->objects();
  // Objects the timeline dropped leave (a script may have moved them elsewhere already).
  std::vector<Object*> placed = d->placed;
  for (Object* c : placed) {
    DisplayData* cd = displayOf(vm, Value::object(c));
    auto it = cd ? objects.find(cd->depth) : objects.end();
    if (cd && it != objects.end() && &it->second == cd->engine && it->second.bornTick == cd->engineBorn) continue;
    auto& list = d->placed;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    if (!cd || cd->parent != clip) continue;
    announceRemoved(c);
    if (cd->parent != clip) continue;  // a listener moved it
    auto& kids = d->children;
    kids.erase(std::remove(kids.begin(), kids.end(), c), kids.end());
    cd->parent = nullptr;
  }
  for (auto& [depth, eo] : objects) {
    if (!additions) break;
    bool known = false;
    for (Object* c : d->placed) {
      DisplayData* cd = displayOf(vm, Value::object(c));
      if (cd && cd->engine == &eo && cd->engineBorn == eo.bornTick) {
        known = true;
        break;
      }
    }
    if (!known)
      if (Object* o = instantiate(clip, eo, depth, nesting)) d->placed.push_back(o);
  }
  for (Object* c : std::vector<Object*>(d->children)) syncClip(c, nesting + 1, additions);
}

}  // namespace swf::avm2
