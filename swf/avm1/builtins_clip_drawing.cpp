// MovieClip's drawing methods: lineStyle, beginFill, beginGradientFill, moveTo, lineTo,
// curveTo, endFill and clear draw into the clip's Drawing, shown under its children and
// counted by its hit tests and bounds. Alphas are percentages; a gradient fill is drawn in
// its first colour until gradients from scripts reach the renderer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "swf/avm1/builtins.h"
#include "swf/display/drawing.h"

namespace swf::avm1 {
namespace {

// Creates the clip's Drawing the first time any drawing method touches it. clear() drops it, so
// the next call starts a fresh one.
display::Drawing* drawingOf(Machine& m, const Value& self) {
  Timeline* t = m.timelineOf(self);
  if (!t) return nullptr;
  if (!t->drawing) t->drawing = std::make_shared<display::Drawing>();
  return t->drawing.get();
}

// Only the low 24 bits of the colour are used. The alpha percent defaults to 100, NaN counts as 0,
// and values are clamped to 0 to 100 and then scaled to a byte. For example, 50 gives
// lround(127.5) = 128.
Rgba colour(Machine& m, const Value& rgb, const Value& percent) {
  double c = m.toNumber(rgb);
  uint32_t v = std::isfinite(c) ? uint32_t(int64_t(c)) : 0;
  double a = percent.isUndefined() ? 100 : m.toNumber(percent);
  if (std::isnan(a)) a = 0;
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55))};
}

Value lineStyle(Machine& m, Object*, const Value& self, Args& a) {
  display::Drawing* d = drawingOf(m, self);
  if (!d) return Value();
  // With no thickness, lines are switched off. Otherwise the thickness is clamped to 0 to 255, and
  // NaN counts as 0.
  if (a.empty() || arg(a, 0).isUndefined()) {
    d->noLine();
    return Value();
  }
  double thickness = m.toNumber(a[0]);
  d->lineStyle(std::isnan(thickness) ? 0 : std::clamp(thickness, 0.0, 255.0), colour(m, arg(a, 1), arg(a, 2)));
  return Value();
}

Value beginFill(Machine& m, Object*, const Value& self, Args& a) {
  display::Drawing* d = drawingOf(m, self);
  if (!d) return Value();
  // An undefined colour ends the fill instead of starting one.
  if (a.empty() || a[0].isUndefined()) {
    d->endFill();
    return Value();
  }
  d->beginFill(colour(m, a[0], arg(a, 1)));
  return Value();
}

Value beginGradientFill(Machine& m, Object*, const Value& self, Args& a) {
  display::Drawing* d = drawingOf(m, self);
  Value colours = arg(a, 1), alphas = arg(a, 2);
  if (!d || !colours.isObject()) return Value();
  // Only element "0" of the colours and alphas arrays is read. If the alphas are missing, the fill
  // is fully opaque.
  d->beginFill(colour(m, m.get(colours, "0"), alphas.isObject() ? m.get(alphas, "0") : Value()));
  return Value();
}

Value endFill(Machine& m, Object*, const Value& self, Args&) {
  if (display::Drawing* d = drawingOf(m, self)) d->endFill();
  return Value();
}

Value moveTo(Machine& m, Object*, const Value& self, Args& a) {
  if (display::Drawing* d = drawingOf(m, self)) d->moveTo(m.toNumber(arg(a, 0)), m.toNumber(arg(a, 1)));
  return Value();
}

Value lineTo(Machine& m, Object*, const Value& self, Args& a) {
  if (display::Drawing* d = drawingOf(m, self)) d->lineTo(m.toNumber(arg(a, 0)), m.toNumber(arg(a, 1)));
  return Value();
}

Value curveTo(Machine& m, Object*, const Value& self, Args& a) {
  // With fewer than four arguments nothing is drawn, and no Drawing is created.
  if (a.size() < 4) return Value();
  if (display::Drawing* d = drawingOf(m, self))
    d->curveTo(m.toNumber(a[0]), m.toNumber(a[1]), m.toNumber(a[2]), m.toNumber(a[3]));
  return Value();
}

Value clear(Machine& m, Object*, const Value& self, Args&) {
  // Discards the whole Drawing, including line and fill styles.
  if (Timeline* t = m.timelineOf(self)) t->drawing.reset();
  return Value();
}

}  // namespace

void installClipDrawing(Machine& m) {
  method(m, m.clipProto, "lineStyle", lineStyle);
  method(m, m.clipProto, "beginFill", beginFill);
  method(m, m.clipProto, "beginGradientFill", beginGradientFill);
  method(m, m.clipProto, "endFill", endFill);
  method(m, m.clipProto, "moveTo", moveTo);
  method(m, m.clipProto, "lineTo", lineTo);
  method(m, m.clipProto, "curveTo", curveTo);
  method(m, m.clipProto, "clear", clear);
}

}  // namespace swf::avm1
