// Linked symbols made by scripts: `new Ball()`, where SymbolClass links Ball to a sprite of
// the movie, gets a timeline of its own from that sprite, as one the timeline placed has.
// Its first frame's children exist when the constructor's super() returns; the runtime
// plays it every tick while it is on the stage, and the renderer draws it with the object.
#include "swf/avm2/flash_runtime.h"
#include "swf/movie/character_library.h"
#include "swf/movie/timeline.h"

namespace swf::avm2 {

namespace {

// The sprite linked to the object's class or the nearest linked class it extends; 0: none.
uint16_t linkedSprite(FlashRuntime& rt, Object* o) {
  for (ClassObject* c = o->cls; c; c = c->base)
    for (const auto& [id, name] : rt.symbolClasses)
      if (rt.vm.findClass(name) == c) return rt.ctx && rt.ctx->library->sprite(id) ? id : 0;
  return 0;
}

}  // namespace

void FlashRuntime::adoptSymbol(Object* o) {
  DisplayData* d = displayOf(vm, Value::object(o));
  if (!d || d->ref || !ctx || !ctx->library) return;
  uint16_t id = linkedSprite(*this, o);
  const SpriteDef* def = id ? ctx->library->sprite(id) : nullptr;
  if (!def) return;
  d->ownTimeline = std::make_shared<Timeline>(def->frames, def->frameCount, 1);
  d->ownTimeline->characterId = id;
  d->ownTimeline->enter(*ctx);
  d->ref = d->ownTimeline->ref;
  syncClip(o);
}

void FlashRuntime::playOwnTimelines() {
  if (!ctx) return;
  std::vector<Object*> all;
  collectTree(stage, all);
  for (Object* o : all) {
    DisplayData* d = displayOf(vm, Value::object(o));
    if (d && d->ownTimeline) d->ownTimeline->advance(*ctx, true);
  }
}

}  // namespace swf::avm2
