// The display tree as the renderer sees it: the engine's timelines draw what they placed;
// this adds what scripts did to them. For every clip with a timeline, its Graphics drawing
// and the children scripts made; for every script-made object, its matrix from x, y, scale
// and rotation, its alpha, its drawing and its own script-made children.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"
#include "swf/display/drawing.h"
#include "swf/movie/script_content.h"

namespace swf::avm2 {

namespace {

constexpr int kMaxNesting = 64;

Matrix matrixOf(const DisplayData& d) {
  double r = d.rotation * kPi / 180, cs = std::cos(r), sn = std::sin(r);
  return {float(d.scaleX * cs), float(d.scaleX * sn),        float(-d.scaleY * sn),
          float(d.scaleY * cs), float(std::round(d.x * 20)), float(std::round(d.y * 20))};
}

ColorTransform alphaOf(const DisplayData& d) {
  ColorTransform cx;
  cx.aMult = int16_t(std::clamp(std::lround(d.alpha * 256), -32768L, 32767L));
  return cx;
}

std::shared_ptr<const PreparedShape> drawingOf(const DisplayData& d) {
  return d.drawing && !d.drawing->empty() ? d.drawing->prepared() : nullptr;
}

class Collector {
 public:
  Collector(Vm& vm, ScriptContent& out, Object* root) : vm_(vm), out_(out), root_(root) {}

  // A clip the timelines show: its drawing and script-made children, then its timeline
  // children's own.
  void clip(Object* o, int nesting) {
    DisplayData* d = displayOf(vm_, Value::object(o));
    if (!d || nesting > kMaxNesting) return;
    if (const Timeline* t = d->timeline()) {
      ScriptClip c;
      c.drawing = drawingOf(*d);
      madeBy(*d, c.added, nesting);
      if (c.drawing || !c.added.empty()) out_.clips[t] = std::move(c);
    }
    for (Object* child : d->children) {
      DisplayData* cd = displayOf(vm_, Value::object(child));
      if (cd && cd->fromTimeline) clip(child, nesting + 1);
    }
  }

  // The children of `d` that scripts made, in their order.
  void madeBy(const DisplayData& d, std::vector<ScriptNode>& out, int nesting) {
    for (Object* child : d.children) {
      DisplayData* cd = displayOf(vm_, Value::object(child));
      if (!cd || cd->fromTimeline || !cd->visible || child == root_) continue;
      ScriptNode n;
      n.matrix = matrixOf(*cd);
      n.colorTransform = alphaOf(*cd);
      if (const Timeline* t = cd->timeline()) {
        n.timeline = t;
        clip(child, nesting + 1);
        out.push_back(std::move(n));
        continue;
      }
      n.drawing = drawingOf(*cd);
      n.field = cd->field;
      if (nesting < kMaxNesting) madeBy(*cd, n.children, nesting + 1);
      if (n.drawing || n.field || !n.children.empty()) out.push_back(std::move(n));
    }
  }

 private:
  Vm& vm_;
  ScriptContent& out_;
  Object* root_;  // drawn by its timeline
};

}  // namespace

bool scriptNodeOf(FlashRuntime& rt, Object* o, ScriptNode& out) {
  DisplayData* d = displayOf(rt.vm, Value::object(o));
  if (!d) return false;
  out = ScriptNode();
  if ((out.timeline = d->timeline())) return true;
  if (d->fromTimeline) return false;
  ScriptContent unused;
  Collector c(rt.vm, unused, rt.root);
  out.drawing = drawingOf(*d);
  c.madeBy(*d, out.children, 1);
  return true;
}

void collectScriptContent(FlashRuntime& rt, ScriptContent& out) {
  Collector c(rt.vm, out, rt.root);
  if (rt.root) c.clip(rt.root, 0);
  if (DisplayData* stage = rt.stage ? displayOf(rt.vm, Value::object(rt.stage)) : nullptr)
    c.madeBy(*stage, out.onStage, 0);
}

}  // namespace swf::avm2
