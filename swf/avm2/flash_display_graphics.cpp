// flash.display.Graphics: what a script draws into a Sprite, Shape or MovieClip is recorded
// on its owner as a Drawing (drawn by the player under the owner's children) and its
// bounds (what width, height and getBounds measure). Gradient and bitmap fills are drawn in
// their first colour, or not filled, until the renderer takes them from scripts.
#include <cmath>
#include <memory>

#include "swf/avm2/flash_runtime.h"
#include "swf/display/drawing.h"

namespace swf::avm2 {

namespace {

// Finds the object this Graphics draws for, stored on it under a hidden key; null when the
// Graphics value is not an object or the key does not hold an object.
Object* graphicsOwner(const Value& g) {
  const Value* o = g.isObject() ? g.o->dyn.find("\x01owner") : nullptr;
  return o && o->isObject() ? o->o : nullptr;
}

DisplayData* ownerOf(Vm& vm, const Value& g) {
  Object* o = graphicsOwner(g);
  return o ? displayOf(vm, Value::object(o)) : nullptr;
}

// Creates the owner's Drawing on first use, so a Graphics whose owner has display data always gets
// one; null only when there is no owner.
display::Drawing* drawingOf(Vm& vm, const Value& g) {
  DisplayData* d = ownerOf(vm, g);
  if (!d) return nullptr;
  if (!d->drawing) d->drawing = std::make_shared<display::Drawing>();
  return d->drawing.get();
}

// An argument counts as absent when it lies past the count `c` or is undefined; a null argument is
// still converted, by vm.toNumber.
double number(Vm& vm, const Value* a, int c, int i, double absent) {
  return i < c && !a[i].isUndefined() ? vm.toNumber(a[i]) : absent;
}

// Packs 0xRRGGBB and an alpha in 0..1 into Rgba. For example, 0xFF8000 with alpha 0.5 gives {255,
// 128, 0, lround(127.5) = 128}. A missing colour is black, a missing alpha is opaque (255), and a
// NaN alpha becomes fully transparent.
Rgba colour(Vm& vm, const Value* a, int c, int colourAt, int alphaAt) {
  uint32_t rgb = colourAt < c ? vm.toUint(a[colourAt]) : 0;
  double alpha = number(vm, a, c, alphaAt, 1);
  if (std::isnan(alpha)) alpha = 0;
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

// Only the points passed in extend the owner's measured bounds. Callers pass endpoints and box
// corners, not curve control points.
void grow(Vm& vm, const Value& g, double x, double y) {
  if (DisplayData* d = ownerOf(vm, g)) d->drawn.add(x, y);
}

Value lineStyle(Vm& vm, const Value& g, const Value* a, int c) {
  if (display::Drawing* d = drawingOf(vm, g)) {
    // A missing thickness reaches the Drawing as NaN, not as zero.
    double thickness = number(vm, a, c, 0, std::nan(""));
    d->lineStyle(thickness, colour(vm, a, c, 1, 2));
  }
  return Value();
}

Value beginFill(Vm& vm, const Value& g, const Value* a, int c) {
  if (display::Drawing* d = drawingOf(vm, g)) d->beginFill(colour(vm, a, c, 0, 1));
  return Value();
}

// beginGradientFill(type, colors, alphas, ratios, ...): the first stop's colour.
Value beginGradientFill(Vm& vm, const Value& g, const Value* a, int c) {
  display::Drawing* d = drawingOf(vm, g);
  if (!d) return Value();
  // Only the colours and alphas arrays are read; without a colours array, no fill begins.
  Value colours = arg(a, c, 1), alphas = arg(a, c, 2);
  if (!colours.isObject()) return Value();
  // Builds a two-argument list so that colour() reads the first stop's colour at 0 and its alpha
  // at 1. When alphas is not an object, slot 1 is undefined, so the stop is drawn opaque.
  Value first[2] = {vm.getPublic(colours, "0"), alphas.isObject() ? vm.getPublic(alphas, "0") : Value()};
  d->beginFill(colour(vm, first, 2, 0, 1));
  return Value();
}

Value endFill(Vm& vm, const Value& g, const Value*, int) {
  if (display::Drawing* d = drawingOf(vm, g)) d->endFill();
  return Value();
}

Value moveTo(Vm& vm, const Value& g, const Value* a, int c) {
  // The end point is added to the bounds before the pen moves, so a moveTo alone still widens what
  // width and height report.
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1));
  grow(vm, g, x, y);
  if (display::Drawing* d = drawingOf(vm, g)) d->moveTo(x, y);
  return Value();
}

Value lineTo(Vm& vm, const Value& g, const Value* a, int c) {
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1));
  grow(vm, g, x, y);
  if (display::Drawing* d = drawingOf(vm, g)) d->lineTo(x, y);
  return Value();
}

Value curveTo(Vm& vm, const Value& g, const Value* a, int c) {
  double cx = vm.toNumber(arg(a, c, 0)), cy = vm.toNumber(arg(a, c, 1));
  double x = vm.toNumber(arg(a, c, 2)), y = vm.toNumber(arg(a, c, 3));
  grow(vm, g, x, y);
  if (display::Drawing* d = drawingOf(vm, g)) d->curveTo(cx, cy, x, y);
  return Value();
}

Value cubicCurveTo(Vm& vm, const Value& g, const Value* a, int c) {
  double n[6];
  for (int i = 0; i < 6; ++i) n[i] = vm.toNumber(arg(a, c, i));
  // Only the end point (n[4], n[5]) grows the bounds; the two control points do not.
  grow(vm, g, n[4], n[5]);
  if (display::Drawing* d = drawingOf(vm, g)) d->cubicCurveTo(n[0], n[1], n[2], n[3], n[4], n[5]);
  return Value();
}

// Figures: x, y, width, height, then their own arguments.
struct Box {
  double x, y, w, h;
};
Box boxOf(Vm& vm, const Value& g, const Value* a, int c) {
  Box b{vm.toNumber(arg(a, c, 0)), vm.toNumber(arg(a, c, 1)), vm.toNumber(arg(a, c, 2)), vm.toNumber(arg(a, c, 3))};
  // Two opposite corners span the box in the bounds; for x=10, y=5, w=20, h=30 those are (10,5)
  // and (30,35).
  grow(vm, g, b.x, b.y);
  grow(vm, g, b.x + b.w, b.y + b.h);
  return b;
}

Value drawRect(Vm& vm, const Value& g, const Value* a, int c) {
  Box b = boxOf(vm, g, a, c);
  if (display::Drawing* d = drawingOf(vm, g)) d->drawRect(b.x, b.y, b.w, b.h);
  return Value();
}

Value drawRoundRect(Vm& vm, const Value& g, const Value* a, int c) {
  Box b = boxOf(vm, g, a, c);
  // A missing ellipse width is 0, while a missing ellipse height is passed on as NaN for the
  // Drawing to resolve.
  double ew = number(vm, a, c, 4, 0), eh = number(vm, a, c, 5, std::nan(""));
  if (display::Drawing* d = drawingOf(vm, g)) d->drawRoundRect(b.x, b.y, b.w, b.h, ew, eh);
  return Value();
}

Value drawEllipse(Vm& vm, const Value& g, const Value* a, int c) {
  Box b = boxOf(vm, g, a, c);
  if (display::Drawing* d = drawingOf(vm, g)) d->drawEllipse(b.x, b.y, b.w, b.h);
  return Value();
}

Value drawCircle(Vm& vm, const Value& g, const Value* a, int c) {
  double x = vm.toNumber(arg(a, c, 0)), y = vm.toNumber(arg(a, c, 1)), r = vm.toNumber(arg(a, c, 2));
  // The circle's bounds are its bounding square, (x-r, y-r) to (x+r, y+r).
  grow(vm, g, x - r, y - r);
  grow(vm, g, x + r, y + r);
  if (display::Drawing* d = drawingOf(vm, g)) d->drawCircle(x, y, r);
  return Value();
}

Value clear(Vm& vm, const Value& g, const Value*, int) {
  if (DisplayData* d = ownerOf(vm, g)) {
    // Empties the measured bounds as well as the Drawing. A Drawing that was never made is left
    // uncreated.
    d->drawn = Bounds();
    if (d->drawing) d->drawing->clear();
  }
  return Value();
}

// Accepts any arguments and returns undefined, so scripts calling the methods bound to it run on
// with nothing drawn.
Value ignored(Vm&, const Value&, const Value*, int) { return Value(); }

}  // namespace

void installGraphicsMethods(Vm& vm, ClassObject* graphics) {
  for (const char* m : {"beginBitmapFill", "lineGradientStyle", "lineBitmapStyle", "copyFrom", "drawPath",
                        "drawGraphicsData", "drawTriangles"})
    vm.method(graphics, m, ignored, 0);
  vm.method(graphics, "lineStyle", lineStyle, 0);
  vm.method(graphics, "beginFill", beginFill, 1);
  vm.method(graphics, "beginGradientFill", beginGradientFill, 2);
  vm.method(graphics, "endFill", endFill, 0);
  vm.method(graphics, "moveTo", moveTo, 2);
  vm.method(graphics, "lineTo", lineTo, 2);
  vm.method(graphics, "curveTo", curveTo, 4);
  vm.method(graphics, "cubicCurveTo", cubicCurveTo, 6);
  vm.method(graphics, "drawRect", drawRect, 4);
  vm.method(graphics, "drawRoundRect", drawRoundRect, 5);
  // drawRoundRectComplex shares drawRect: only its first four arguments (the box) are read, and
  // its corner radii are not.
  vm.method(graphics, "drawRoundRectComplex", drawRect, 8);
  vm.method(graphics, "drawEllipse", drawEllipse, 4);
  vm.method(graphics, "drawCircle", drawCircle, 3);
  vm.method(graphics, "clear", clear, 0);
}

}  // namespace swf::avm2
