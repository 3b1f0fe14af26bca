// flash.display.BitmapData: a pixel buffer scripts create, read and write.
//
// Pixels are kept premultiplied by alpha, as the player keeps them, so a colour with
// partial alpha reads back with the player's rounding (0xAABBCCDD reads 0xAABBCCDC).
// Methods answer -1 when the bitmap is disposed or an argument they need is missing, and
// 0 when they have nothing else to return, as the player's do. Sizes are capped by SWF
// version as the player caps them, so no script can allocate more.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"

namespace swf::avm1 {
namespace {

// The script object behind a BitmapData. `pixels` holds width*height values, and the pixel at (x,
// y) is at index y*width + x. After dispose, width and height are 0 and `pixels` is empty, so
// inside() rejects every coordinate.
class BitmapData : public Object {
 public:
  BitmapData() : Object(Kind::Other) {}
  int width = 0, height = 0;
  bool transparent = true;
  bool disposed = false;
  std::vector<uint32_t> pixels;  // premultiplied ARGB, rows top down

  // Every accessor checks this before it indexes `pixels`. It rejects negative coordinates and
  // coordinates equal to width or height.
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Gives null for values that are not objects and for objects of any other kind. A method applied
// to some other object therefore answers as a disposed bitmap does.
BitmapData* bitmap(const Value& t) {
  if (!t.isObject()) return nullptr;
  return dynamic_cast<BitmapData*>(t.o);
}

// A live bitmap, or null when `t` is none or disposed.
BitmapData* live(const Value& t) {
  BitmapData* b = bitmap(t);
  return b && !b->disposed ? b : nullptr;
}

// Scales each colour channel by alpha/255, rounding to the nearest value. For example, with alpha
// 0xAA (170), channel 0xDD (221) gives (221*170+127)/255 = 147 (0x93). An opaque colour comes back
// unchanged.
uint32_t premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (ch((argb >> 16) & 255) << 16) | (ch((argb >> 8) & 255) << 8) | ch(argb & 255);
}

// Inverts premultiply with rounding and caps each channel at 255. Continuing the premultiply
// example, channel 147 at alpha 170 gives (2*147*255+169)/340 = 220 (0xDC), which is the rounding
// loss the file header describes. Alpha 0 reads back as 0 whatever the channels hold.
uint32_t unmultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto ch = [a](uint32_t c) { return std::min<uint32_t>(255, (2 * c * 255 + a - 1) / (2 * a)); };
  return (a << 24) | (ch((p >> 16) & 255) << 16) | (ch((p >> 8) & 255) << 8) | ch(p & 255);
}

// toInt32 wraps the number to 32 bits, so -1 becomes 0xFFFFFFFF (opaque white) and numbers of 2^32
// or more wrap around.
uint32_t colorArg(Machine& m, const Value& v) { return uint32_t(toInt32(m.toNumber(v))); }
int intArg(Machine& m, const Value& v) { return toInt32(m.toNumber(v)); }

// What a bitmap keeps for `argb`: opaque ones drop the alpha.
uint32_t stored(const BitmapData& b, uint32_t argb) { return b.transparent ? premultiply(argb) : (argb | 0xFF000000u); }

// A bad size answers undefined and allocates nothing. From version 10, each side may be up to 8191
// but the area must not exceed 16777215 pixels. So 4096x4096 (16777216) is refused while 4095x4096
// is accepted. Below version 10, each side may be up to 2880 and there is no area cap.
Value construct(Machine& m, Object* f, const Value&, Args& a) {
  int w = intArg(m, arg(a, 0)), h = intArg(m, arg(a, 1));
  bool big = m.version() >= 10;
  int maxSide = big ? 8191 : 2880;
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return Value();
  if (big && int64_t(w) * h > 16777215) return Value();
  // `b` stays usable after `owned` is moved into the machine, because only the unique_ptr moves,
  // not the object.
  auto owned = std::make_unique<BitmapData>();
  BitmapData* b = owned.get();
  Value proto = m.getOf(f, "prototype");
  m.adopt(std::move(owned), proto.isObject() ? proto.o : m.objectProto);
  b->width = w;
  b->height = h;
  // With fewer than three arguments the bitmap is transparent. With fewer than four it is filled
  // with opaque white.
  b->transparent = a.size() < 3 || m.toBoolean(a[2]);
  uint32_t fill = a.size() < 4 ? 0xFFFFFFFFu : colorArg(m, a[3]);
  // Charges the machine's budget at one unit per 64 pixels before the buffer is allocated.
  m.charge(size_t(w) * size_t(h) / 64);
  b->pixels.assign(size_t(w) * size_t(h), stored(*b, fill));
  return Value(static_cast<Object*>(b));
}

Value getWidth(Machine&, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  return Value(b ? double(b->width) : -1.0);
}
Value getHeight(Machine&, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  return Value(b ? double(b->height) : -1.0);
}
Value getTransparent(Machine&, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  return b ? Value(b->transparent) : Value(-1.0);
}
// Looks up flash.geom.Rectangle each time it is called and builds a new one at the origin, in
// pixels.
Value getRectangle(Machine& m, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  if (!b) return Value(-1.0);
  Value flash = m.getOf(m.global(), "flash");
  Value geom = flash.isObject() ? m.getOf(flash.o, "geom") : Value();
  Value rect = geom.isObject() ? m.getOf(geom.o, "Rectangle") : Value();
  return m.construct(rect, {Value(0.0), Value(0.0), Value(double(b->width)), Value(double(b->height))});
}

Value getPixel(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 2) return Value(-1.0);
  int x = intArg(m, a[0]), y = intArg(m, a[1]);
  // A coordinate outside the bitmap answers 0, not -1.
  if (!b->inside(x, y)) return Value(0.0);
  // Answers only the unmultiplied RGB, with the alpha masked off.
  return Value(double(unmultiply(b->pixels[size_t(y) * size_t(b->width) + size_t(x)]) & 0xFFFFFF));
}

Value getPixel32(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 2) return Value(-1.0);
  int x = intArg(m, a[0]), y = intArg(m, a[1]);
  if (!b->inside(x, y)) return Value(0.0);
  // Goes through toInt32, so any pixel with alpha of 0x80 or more comes out negative. For example,
  // opaque white answers -1.
  return Value(double(toInt32(double(unmultiply(b->pixels[size_t(y) * size_t(b->width) + size_t(x)])))));
}

Value setPixel(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 3) return Value(-1.0);
  int x = intArg(m, a[0]), y = intArg(m, a[1]);
  if (!b->inside(x, y)) return Value(0.0);
  uint32_t& p = b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
  // The alpha stays; the colour is taken as at that alpha.
  uint32_t alpha = unmultiply(p) & 0xFF000000u;
  // On a transparent bitmap, a pixel whose alpha is 0 unmultiplies to 0 and stays 0 after
  // premultiply, so the new colour leaves no trace. On an opaque bitmap, stored() forces the alpha
  // to 0xFF.
  p = stored(*b, alpha | (colorArg(m, a[2]) & 0xFFFFFF));
  return Value(0.0);
}

Value setPixel32(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 3) return Value(-1.0);
  int x = intArg(m, a[0]), y = intArg(m, a[1]);
  // Writes outside the bitmap are dropped, and the call still answers 0.
  if (b->inside(x, y)) b->pixels[size_t(y) * size_t(b->width) + size_t(x)] = stored(*b, colorArg(m, a[2]));
  return Value(0.0);
}

// The rectangle object must define x, y, width and height, or the call answers -1. The rectangle
// is clipped to the bitmap, and the right and bottom edges are summed in 64 bits so that huge
// sizes cannot overflow. For example, x=-5, w=10 on an 8-wide bitmap paints columns 0 to 4. A
// negative width or height paints nothing.
Value fillRect(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 2 || !a[0].isObject()) return Value(-1.0);
  Object* r = a[0].o;
  for (const char* n : {"x", "y", "width", "height"})
    if (m.getOf(r, n).isUndefined()) return Value(-1.0);
  int x = intArg(m, m.getOf(r, "x")), y = intArg(m, m.getOf(r, "y"));
  int w = intArg(m, m.getOf(r, "width")), h = intArg(m, m.getOf(r, "height"));
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = int(std::min<int64_t>(b->width, int64_t(x) + w)), y1 = int(std::min<int64_t>(b->height, int64_t(y) + h));
  uint32_t c = stored(*b, colorArg(m, a[1]));
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) b->pixels[size_t(yy) * size_t(b->width) + size_t(xx)] = c;
  return Value(0.0);
}

// A second dispose answers -1, because live() already rejects the bitmap. Assigning `{}` releases
// the buffer.
Value dispose(Machine&, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  if (!b) return Value(-1.0);
  b->disposed = true;
  b->width = b->height = 0;
  b->pixels = {};
  return Value(0.0);
}

// Builds a new bitmap with the source's prototype, size, transparency and a copy of its pixels. A
// disposed source answers -1.
Value cloneBitmap(Machine& m, Object*, const Value& t, Args&) {
  BitmapData* b = live(t);
  if (!b) return Value(-1.0);
  auto owned = std::make_unique<BitmapData>();
  BitmapData* c = owned.get();
  m.adopt(std::move(owned), b->proto);
  c->width = b->width;
  c->height = b->height;
  c->transparent = b->transparent;
  c->pixels = b->pixels;
  return Value(static_cast<Object*>(c));
}

// The pixels of the `n`th step of a flood from (x, y): every pixel joined to it that has
// its colour.
Value floodFill(Machine& m, Object*, const Value& t, Args& a) {
  BitmapData* b = live(t);
  if (!b || a.size() < 3) return Value(-1.0);
  int x = intArg(m, a[0]), y = intArg(m, a[1]);
  if (!b->inside(x, y)) return Value(0.0);
  uint32_t c = stored(*b, colorArg(m, a[2]));
  uint32_t from = b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
  // Needed for the loop to end. If the fill colour equals the start colour, each repainted pixel
  // would still match `from` and keep pushing its neighbours.
  if (from == c) return Value(0.0);
  // Uses an explicit stack instead of recursion. Each repainted pixel pushes four neighbours, and
  // out-of-range or non-matching ones are skipped when popped. The match is on exact stored,
  // premultiplied values.
  std::vector<std::pair<int, int>> work{{x, y}};
  while (!work.empty()) {
    auto [px, py] = work.back();
    work.pop_back();
    if (!b->inside(px, py)) continue;
    uint32_t& p = b->pixels[size_t(py) * size_t(b->width) + size_t(px)];
    if (p != from) continue;
    p = c;
    work.insert(work.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
  return Value(1.0);
}

// Defines the slot enumerable and undeletable, then hangs the native getter on it.
void property(Machine& m, Object* proto, const char* name, NativeFn get) {
  // The player lists these when a script enumerates a bitmap.
  m.defineOwn(proto, name, Value(), DontDelete);
  Property* p = m.findOwn(proto, name);
  p->getter = m.newFunction(get);
}

// Methods not drawn yet: the answers a disposed bitmap gives, and nothing done otherwise.
Value notDrawn(Machine&, Object*, const Value& t, Args&) { return Value(live(t) ? 0.0 : -1.0); }

Value loadBitmap(Machine&, Object*, const Value&, Args&) { return Value(); }

}  // namespace

// Does nothing unless a global `flash` object exists. It creates flash.display to hold the
// BitmapData constructor.
void installBitmapData(Machine& m) {
  Value flash = m.getOf(m.global(), "flash");
  if (!flash.isObject()) return;
  Object* display = m.newObject();
  m.defineOwn(flash.o, "display", Value(display), DontEnum);
  Object* proto = m.newObject();
  Object* ctor = m.newFunction(construct, 0, construct);
  m.defineOwn(ctor, "prototype", Value(proto), DontEnum | DontDelete);
  m.defineOwn(proto, "constructor", Value(ctor), DontEnum | DontDelete);
  m.defineOwn(display, "BitmapData", Value(ctor), DontEnum);
  property(m, proto, "width", getWidth);
  property(m, proto, "height", getHeight);
  property(m, proto, "transparent", getTransparent);
  property(m, proto, "rectangle", getRectangle);
  for (auto [n, fn] : {std::pair<const char*, NativeFn>{"getPixel", getPixel},
                       {"getPixel32", getPixel32},
                       {"setPixel", setPixel},
                       {"setPixel32", setPixel32},
                       {"fillRect", fillRect},
                       {"floodFill", floodFill},
                       {"dispose", dispose},
                       {"clone", cloneBitmap}})
    method(m, proto, n, fn);
  // These names are bound to notDrawn, which answers 0 on a live bitmap and -1 on a disposed one.
  for (const char* n : {"applyFilter", "colorTransform", "compare", "copyChannel", "copyPixels", "draw",
                        "generateFilterRect", "getColorBoundsRect", "hitTest", "merge", "noise", "paletteMap",
                        "perlinNoise", "pixelDissolve", "scroll", "threshold"})
    method(m, proto, n, notDrawn);
  // loadBitmap lives on the constructor, not the prototype, and answers undefined.
  method(m, ctor, "loadBitmap", loadBitmap);
}

}  // namespace swf::avm1
