// flash.display.BitmapData and Bitmap: pixels kept as the player keeps them (32-bit ARGB
// with premultiplied colour, so a colour under partial alpha reads back rounded), the
// pixel reads and writes, fillRect, copyPixels, clone, dispose, draw (display objects
// rendered by flash_display_draw.cpp, then composited here) and applyFilter (blur and
// colour matrix, bitmap_filters.cpp).
//
// Sizes are capped as the player caps them (8191 on a side, 16,777,215 pixels); a
// disposed bitmap raises the player's ArgumentError on use.
#include <algorithm>
#include <cmath>

#include "swf/avm2/bitmap_filters.h"
#include "swf/avm2/flash_display_loader.h"
#include "swf/avm2/flash_runtime.h"
#include "swf/format/bitmap_decode.h"

namespace swf::avm2 {

namespace {

// Backing store of one BitmapData object: argb holds width*height pixels row by row, each packed
// as alpha in the top byte and then red, green and blue, with the colour bytes already multiplied
// by alpha. When transparent is false, every write path forces the alpha byte to 0xFF. Once
// disposed is set, pd refuses the object.
struct PixelsData : HostData {
  int width = 0, height = 0;
  bool transparent = true;
  bool disposed = false;
  std::vector<uint32_t> argb;  // premultiplied
};

// Finds the pixel store hosted by s. A host-less object gets a fresh zero-sized store attached,
// which is how bitmapDataInit first reaches it. A non-object, or an object hosting other data,
// raises TypeError 1034. A disposed store raises ArgumentError 2015, so every method that calls pd
// fails after dispose.
PixelsData& pd(Vm& vm, const Value& s) {
  auto* d = s.isObject() ? dynamic_cast<PixelsData*>(s.o->host.get()) : nullptr;
  if (!d) {
    if (s.isObject() && !s.o->host) {
      s.o->host = std::make_unique<PixelsData>();
      return static_cast<PixelsData&>(*s.o->host);
    }
    vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.display.BitmapData.");
  }
  if (d->disposed) vm.throwError("ArgumentError", 2015, "Invalid BitmapData.");
  return *d;
}

// Scales each colour byte by alpha/255, rounded to nearest by the +127. For example, 0x80FF0000
// gives red (255*128+127)/255 = 128, so the result is 0x80800000. Alpha 0 gives 0x00000000, losing
// the colour.
uint32_t premultiply(uint32_t c) {
  uint32_t a = c >> 24;
  // Fully opaque pixels are returned unchanged, so the round trip through unmultiply is exact for
  // them.
  if (a == 255) return c;
  auto ch = [&](int shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// Inverse of premultiply, rounding by +a/2. This is where partial-alpha colours read back rounded.
// Red 51 under alpha 128 is stored as (51*128+127)/255 = 26 and reads back as (26*255+64)/128 =
// 52.
uint32_t unmultiply(uint32_t c) {
  uint32_t a = c >> 24;
  if (a == 255) return c;
  // A fully transparent pixel has no recoverable colour and always reads as 0.
  if (a == 0) return 0;
  // The cap keeps a colour byte above its alpha, which stored data from elsewhere may have, from
  // overflowing into the next channel.
  auto ch = [&](int shift) { return std::min<uint32_t>(255, (((c >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
  return (a << 24) | ch(16) | ch(8) | ch(0);
}

// The bitmap character a class (or one of its bases, below `stop`) is linked to by
// SymbolClass, decoded; false when there is none or it does not decode.
bool linkedBitmap(Vm& vm, ClassObject* cls, ClassObject* stop, Bitmap& out, bool* transparent) {
  // Without a running movie there are no SymbolClass links to consult.
  FlashRuntime* rt = runtimeOf(vm);
  if (!rt || !rt->movie) return false;
  // Walks from the class up through its bases, stopping before `stop`, so the stop class itself is
  // never matched.
  for (; cls && cls != stop; cls = cls->base)
    for (const auto& [id, name] : rt->symbolClasses) {
      // Compares by resolving each SymbolClass name to a class, so a name that does not resolve
      // never matches.
      if (vm.findClass(name) != cls) continue;
      const Character* ch = rt->movie->find(id);
      const auto* def = ch ? std::get_if<BitmapDef>(&ch->def) : nullptr;
      std::string error;
      // The first linked class decides the result. A character that is not a bitmap, or fails to
      // decode, ends the search with false rather than trying a base class; the decode error text
      // is dropped.
      if (!def || !decodeBitmap(*def, rt->movie->jpegTables, out, &error)) return false;
      *transparent = def->kind == BitmapDef::Kind::Lossless2 || def->kind == BitmapDef::Kind::Jpeg3 ||
                     def->kind == BitmapDef::Kind::Jpeg4 || !out.opaque;
      return true;
    }
  return false;
}

// Takes the decoded pixels by move, so `bitmap` no longer holds them afterwards. Size limits are
// not checked here.
void adopt(PixelsData& d, Bitmap& bitmap, bool transparent) {
  d.width = bitmap.width;
  d.height = bitmap.height;
  d.transparent = transparent;
  d.argb = std::move(bitmap.pixels);
}

Value bitmapDataInit(Vm& vm, const Value& s, const Value* a, int c) {
  // Called before anything else so the host-less new object gets its empty store attached.
  PixelsData& d = pd(vm, s);
  // A class linked to an embedded bitmap takes the bitmap's pixels, whatever size it is given.
  Bitmap embedded;
  bool transparent = true;
  // Stopping at BitmapData means only user subclasses can be linked; width, height and the other
  // arguments are then ignored.
  if (linkedBitmap(vm, s.o->cls, vm.findClass("flash.display.BitmapData"), embedded, &transparent)) {
    adopt(d, embedded, transparent);
    return Value();
  }
  int w = vm.toInt(arg(a, c, 0)), h = vm.toInt(arg(a, c, 1));
  // The pixel cap is checked in 64 bits. For example, 4096x4096 is 16,777,216 and is refused,
  // while 8191x2048 = 16,775,168 is allowed.
  if (w <= 0 || h <= 0 || w > 8191 || h > 8191 || int64_t(w) * h > 16777215)
    vm.throwError("ArgumentError", 2015, "Invalid BitmapData.");
  d.width = w;
  d.height = h;
  // Both optional arguments are read only when actually passed. The defaults are transparent and
  // opaque white.
  d.transparent = c > 2 ? vm.toBoolean(a[2]) : true;
  uint32_t fill = c > 3 ? vm.toUint(a[3]) : 0xFFFFFFFF;
  // An opaque bitmap ignores the fill's alpha. A fill of 0x00FF0000 becomes 0xFFFF0000.
  if (!d.transparent) fill |= 0xFF000000;
  // Every pixel gets the same premultiplied value, computed once.
  d.argb.assign(size_t(w) * h, premultiply(fill));
  return Value();
}

Value getWidth(Vm& vm, const Value& s, const Value*, int) { return Value::integer(pd(vm, s).width); }
Value getHeight(Vm& vm, const Value& s, const Value*, int) { return Value::integer(pd(vm, s).height); }
Value getTransparent(Vm& vm, const Value& s, const Value*, int) { return Value::boolean(pd(vm, s).transparent); }
// Builds a new Rectangle on each read, so changing it does not resize the bitmap.
Value getRect(Vm& vm, const Value& s, const Value*, int) {
  PixelsData& d = pd(vm, s);
  Value r[4] = {Value::integer(0), Value::integer(0), Value::integer(d.width), Value::integer(d.height)};
  return vm.constructInstance(vm.findClass("flash.geom.Rectangle"), r, 4);
}

// Returns null outside the bitmap. Every caller treats that as "no pixel": reads give 0 and writes
// are skipped.
uint32_t* at(PixelsData& d, int x, int y) {
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return nullptr;
  return &d.argb[size_t(y) * d.width + x];
}

Value getPixel(Vm& vm, const Value& s, const Value* a, int c) {
  uint32_t* p = at(pd(vm, s), vm.toInt(arg(a, c, 0)), vm.toInt(arg(a, c, 1)));
  // Returns only the unmultiplied RGB, so a pixel with alpha 0 always reads 0.
  return Value::integer(p ? int32_t(unmultiply(*p) & 0xFFFFFF) : 0);
}
Value getPixel32(Vm& vm, const Value& s, const Value* a, int c) {
  uint32_t* p = at(pd(vm, s), vm.toInt(arg(a, c, 0)), vm.toInt(arg(a, c, 1)));
  // Returned as a Number so values with alpha of 0x80 or more stay positive instead of wrapping to
  // a negative int.
  return Value::number(p ? double(unmultiply(*p)) : 0);
}
Value setPixel(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  uint32_t* p = at(d, vm.toInt(arg(a, c, 0)), vm.toInt(arg(a, c, 1)));
  if (!p) return Value();
  // The old alpha is kept and only the colour is replaced. Because the result is premultiplied
  // again, setting a colour on a pixel with alpha 0 stores 0 and the colour is lost.
  uint32_t old = unmultiply(*p);
  *p = premultiply((old & 0xFF000000) | (vm.toUint(arg(a, c, 2)) & 0xFFFFFF));
  return Value();
}
Value setPixel32(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  uint32_t* p = at(d, vm.toInt(arg(a, c, 0)), vm.toInt(arg(a, c, 1)));
  if (!p) return Value();
  uint32_t v = vm.toUint(arg(a, c, 2));
  // In an opaque bitmap the alpha argument is ignored.
  if (!d.transparent) v |= 0xFF000000;
  *p = premultiply(v);
  return Value();
}

struct IRect {
  int x, y, w, h;
};
// Each field is floored, so x 1.7 with width 2.5 becomes x 1 with width 2. A zero or negative
// width or height yields empty loops in the callers. A null rect raises TypeError 2007.
IRect rectArg(Vm& vm, const Value& r) {
  if (r.isNullish()) vm.throwError("TypeError", 2007, "Parameter rect must be non-null.");
  auto f = [&](const char* n) { return vm.toNumber(vm.getPublic(r, n)); };
  return {int(std::floor(f("x"))), int(std::floor(f("y"))), int(std::floor(f("width"))), int(std::floor(f("height")))};
}

Value fillRect(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  IRect r = rectArg(vm, arg(a, c, 0));
  uint32_t v = vm.toUint(arg(a, c, 1));
  if (!d.transparent) v |= 0xFF000000;
  v = premultiply(v);
  // Clips the rectangle to the bitmap. For example, x -5 with width 10 fills columns 0 to 4.
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, d.height); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, d.width); ++x) d.argb[size_t(y) * d.width + x] = v;
  return Value();
}

// colorTransform(rect, transform): each channel (unmultiplied) times its multiplier plus its
// offset, clamped to 0..255.
Value colorTransform(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  IRect r = rectArg(vm, arg(a, c, 0));
  Value ct = arg(a, c, 1);
  if (ct.isNullish()) vm.throwError("TypeError", 2007, "Parameter colorTransform must be non-null.");
  // The order matches the shift 24-8*i below: alpha at 24, red at 16, green at 8, blue at 0.
  const char* names[4] = {"alpha", "red", "green", "blue"};
  double mul[4], off[4];
  for (int i = 0; i < 4; ++i) {
    mul[i] = vm.toNumber(vm.getPublic(ct, std::string(names[i]) + "Multiplier"));
    off[i] = vm.toNumber(vm.getPublic(ct, std::string(names[i]) + "Offset"));
  }
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, d.height); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, d.width); ++x) {
      uint32_t& px = d.argb[size_t(y) * d.width + x];
      uint32_t u = unmultiply(px), out = 0;
      for (int i = 0; i < 4; ++i) {
        int shift = 24 - 8 * i;
        // The result is floored before the clamp. For example, red 200 with multiplier 0.5 and
        // offset 10 gives 110.
        double v = std::floor(double((u >> shift) & 0xFF) * mul[i] + off[i]);
        out |= uint32_t(std::clamp(v, 0.0, 255.0)) << shift;
      }
      // Even an alpha multiplier or offset cannot make a pixel of an opaque bitmap transparent.
      if (!d.transparent) out |= 0xFF000000;
      px = premultiply(out);
    }
  return Value();
}

// The shift of a BitmapDataChannel bit (1 red, 2 green, 4 blue, 8 alpha); -1 for others.
int channelShift(uint32_t channel) {
  switch (channel) {
    case 1:
      return 16;
    case 2:
      return 8;
    case 4:
      return 0;
    case 8:
      return 24;
  }
  return -1;
}

// The (sourceBitmapData, sourceRect, destPoint) arguments the copying methods open with,
// with the player's errors for a missing bitmap or point.
struct SourceArgs {
  // A reference into the source object's store, valid for as long as that object lives.
  PixelsData& from;
  IRect rect;
  Value point;
};

// Checks run in argument order: a null source, then a null rect, then a null point, each raising
// its own error before the next is read.
SourceArgs sourceArgs(Vm& vm, const Value* a, int c) {
  Value src = arg(a, c, 0);
  if (src.isNullish()) vm.throwError("TypeError", 2007, "Parameter sourceBitmapData must be non-null.");
  PixelsData& from = pd(vm, src);
  IRect r = rectArg(vm, arg(a, c, 1));
  Value p = arg(a, c, 2);
  if (p.isNullish()) vm.throwError("TypeError", 2007, "Parameter destPoint must be non-null.");
  return {from, r, p};
}

Value copyChannel(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  auto [from, r, p] = sourceArgs(vm, a, c);
  // The destination point is floored, as rectArg floors the rectangle.
  int dx = int(std::floor(vm.toNumber(vm.getPublic(p, "x")))), dy = int(std::floor(vm.toNumber(vm.getPublic(p, "y"))));
  int fromShift = channelShift(vm.toUint(arg(a, c, 3))), toShift = channelShift(vm.toUint(arg(a, c, 4)));
  // An unknown channel bit, or an alpha target on an opaque bitmap, makes the call a silent no-op.
  if (fromShift < 0 || toShift < 0 || (toShift == 24 && !d.transparent)) return Value();
  // Reading from a snapshot keeps an overlapping copy within one bitmap from reading pixels it has
  // already overwritten.
  std::vector<uint32_t> copy = from.argb;  // the source may be this bitmap
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      int sx = r.x + x, sy = r.y + y, tx = dx + x, ty = dy + y;
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
      if (tx < 0 || ty < 0 || tx >= d.width || ty >= d.height) continue;
      // The channel is read from the unmultiplied pixel, so it is the colour value as getPixel32
      // would report it.
      uint32_t value = (unmultiply(copy[size_t(sy) * from.width + sx]) >> fromShift) & 0xFF;
      uint32_t& px = d.argb[size_t(ty) * d.width + tx];
      uint32_t u = unmultiply(px);
      // Only the target byte changes; the other three channels of the destination pixel are kept.
      u = (u & ~(0xFFu << toShift)) | (value << toShift);
      // Premultiplying again after the change means writing alpha 0 into a pixel also wipes its
      // colour.
      px = premultiply(u);
    }
  return Value();
}

Value copyPixels(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  auto [from, r, p] = sourceArgs(vm, a, c);
  // The point is truncated toward zero here, not floored as in copyChannel. For example, x -0.5
  // lands at column 0 rather than -1.
  int dx = int(vm.toNumber(vm.getPublic(p, "x"))), dy = int(vm.toNumber(vm.getPublic(p, "y")));
  std::vector<uint32_t> copy = from.argb;  // source and destination may be one bitmap
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      int sx = r.x + x, sy = r.y + y;
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
      uint32_t* out = at(d, dx + x, dy + y);
      // Copies stored premultiplied values as they are, with no unmultiply or premultiply round
      // trip. An opaque destination only has its alpha byte set.
      if (out) *out = copy[size_t(sy) * from.width + sx] | (d.transparent ? 0 : 0xFF000000);
    }
  return Value();
}

// ---- draw ----

// The source bitmap's pixels through `m` (bitmap to bitmap), nearest pixel centres.
void sampleBitmap(const PixelsData& from, const Matrix& m, uint32_t* out, int w, int h) {
  // Inverts the 2x2 part of the matrix. A singular matrix draws nothing, leaving the layer fully
  // transparent.
  double det = double(m.a) * m.d - double(m.b) * m.c;
  if (det == 0) return;
  double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each destination pixel centre has the translation removed and is mapped back. With a = d =
      // 2 and no translation, destination x 3 gives 3.5 and then source floor(1.75) = 1.
      double px = x + 0.5 - m.tx, py = y + 0.5 - m.ty;
      double sx = std::floor(ia * px + ic * py), sy = std::floor(ib * px + id * py);
      // Destination pixels that map outside the source stay 0 in the layer.
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
      out[size_t(y) * w + x] = from.argb[size_t(sy) * from.width + size_t(sx)];
    }
}

Matrix matrixArg(Vm& vm, const Value& v) {
  // A null matrix yields a default-constructed Matrix.
  if (v.isNullish()) return Matrix();
  // Matrix fields are narrowed to float.
  auto f = [&](const char* n) { return float(vm.toNumber(vm.getPublic(v, n))); };
  return {f("a"), f("b"), f("c"), f("d"), f("tx"), f("ty")};
}

ColorTransform colorTransformArg(Vm& vm, const Value& v) {
  ColorTransform cx;
  if (v.isNullish()) return cx;
  // Multipliers become 1/256 fixed point, truncated into int16 range, so 0.5 gives 128 and 1 gives
  // 256.
  auto mult = [&](const char* n) {
    return int16_t(std::clamp(vm.toNumber(vm.getPublic(v, n)) * 256, -32768.0, 32767.0));
  };
  // Offsets are clamped to the same int16 range and truncated toward zero.
  auto add = [&](const char* n) { return int16_t(std::clamp(vm.toNumber(vm.getPublic(v, n)), -32768.0, 32767.0)); };
  cx.rMult = mult("redMultiplier");
  cx.gMult = mult("greenMultiplier");
  cx.bMult = mult("blueMultiplier");
  cx.aMult = mult("alphaMultiplier");
  cx.rAdd = add("redOffset");
  cx.gAdd = add("greenOffset");
  cx.bAdd = add("blueOffset");
  cx.aAdd = add("alphaOffset");
  return cx;
}

// The colour transform is applied to unmultiplied channels and the result is premultiplied again,
// as colorTransform does.
uint32_t transformed(uint32_t premultiplied, const ColorTransform& cx) {
  uint32_t u = unmultiply(premultiplied);
  Rgba c = cx.apply(Rgba{uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24)});
  return premultiply(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
}

// One premultiplied pixel over another by a blend mode: "erase" and "alpha" use the
// source's alpha only (to clear, to keep); the rest draw normally.
uint32_t composite(uint32_t src, uint32_t dst, const std::string& mode) {
  // Only the source alpha is used by the erase and alpha modes.
  uint32_t sa = src >> 24;
  // Scales all four bytes, alpha included, by by/255 with rounding.
  auto scaled = [](uint32_t c, uint32_t by) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= ((((c >> shift) & 0xFF) * by + 127) / 255) << shift;
    return out;
  };
  // Under erase, source alpha 255 clears the destination pixel, and alpha 0 leaves it unchanged.
  if (mode == "erase") return scaled(dst, 255 - sa);
  // Under alpha, destination coverage is kept only where the source has alpha, so a source alpha
  // of 0 clears the pixel.
  if (mode == "alpha") return scaled(dst, sa);
  // Every other mode string is drawn as normal: source plus destination times (255-sa)/255, each
  // byte capped at 255. For example, 0x80800000 over 0xFF0000FF gives 0xFF80007F.
  uint32_t under = scaled(dst, 255 - sa), out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<uint32_t>(255, ((src >> shift) & 0xFF) + ((under >> shift) & 0xFF)) << shift;
  return out;
}

Value drawWith(Vm& vm, const Value& s, const Value* a, int c, Quality quality) {
  PixelsData& d = pd(vm, s);
  Value source = arg(a, c, 0);
  if (source.isNullish()) vm.throwError("TypeError", 2007, "Parameter source must be non-null.");
  // Matrix, colour transform, blend mode and clip are all read before the source's type is
  // checked.
  Matrix m = matrixArg(vm, arg(a, c, 1));
  ColorTransform cx = colorTransformArg(vm, arg(a, c, 2));
  Value blend = arg(a, c, 3);
  std::string mode = blend.isNullish() ? "normal" : vm.toString(blend);
  IRect clip{0, 0, d.width, d.height};
  if (!arg(a, c, 4).isNullish()) clip = rectArg(vm, arg(a, c, 4));
  // The layer starts fully transparent. Uncovered areas leave the destination unchanged under
  // normal and erase, but are cleared under alpha.
  std::vector<uint32_t> layer(size_t(d.width) * d.height, 0);
  // A BitmapData source is sampled here directly, skipping pd, so it needs its own disposed check.
  auto* from = source.isObject() ? dynamic_cast<PixelsData*>(source.o->host.get()) : nullptr;
  if (from) {
    if (from->disposed) vm.throwError("ArgumentError", 2015, "Invalid BitmapData.");
    sampleBitmap(*from, m, layer.data(), d.width, d.height);
    // The colour transform costs a pass only when it is not the identity.
    if (!cx.isIdentity())
      for (auto& px : layer) px = transformed(px, cx);
  } else if (displayOf(vm, source)) {
    FlashRuntime* rt = runtimeOf(vm);
    // Display objects are rendered into the layer with the matrix, colour transform and quality.
    // Without a runtime the layer stays empty.
    if (rt) renderSource(*rt, source.o, m, cx, quality, layer.data(), d.width, d.height);
  } else {
    vm.throwError(
        "TypeError", 1034,
        "Type Coercion failed: cannot convert " + vm.describeForError(source) + " to flash.display.IBitmapDrawable.");
  }
  // The clip rectangle limits which destination pixels are composited, intersected with the
  // bitmap.
  for (int y = std::max(clip.y, 0); y < std::min(clip.y + clip.h, d.height); ++y)
    for (int x = std::max(clip.x, 0); x < std::min(clip.x + clip.w, d.width); ++x) {
      uint32_t& px = d.argb[size_t(y) * d.width + x];
      px = composite(layer[size_t(y) * d.width + x], px, mode);
      // Compositing can lower alpha, so an opaque bitmap's alpha is forced back afterwards.
      if (!d.transparent) px |= 0xFF000000;
    }
  return Value();
}

// draw always renders at high quality.
Value draw(Vm& vm, const Value& s, const Value* a, int c) { return drawWith(vm, s, a, c, Quality::High); }

Value drawWithQuality(Vm& vm, const Value& s, const Value* a, int c) {
  // The quality name is read from argument 6. Any string other than "low" or "medium" means high.
  Value q = arg(a, c, 6);
  std::string name = q.isNullish() ? "high" : vm.toString(q);
  return drawWith(vm, s, a, c, name == "low" ? Quality::Low : name == "medium" ? Quality::Medium : Quality::High);
}

// ---- applyFilter ----

// A colour matrix filter's 20 numbers; a short or missing matrix leaves the identity.
void readColorMatrix(Vm& vm, const Value& filter, double (&m)[20]) {
  // i % 6 == 0 sets indices 0, 6, 12 and 18, the diagonal of the 4x5 matrix, so the default
  // changes nothing.
  for (int i = 0; i < 20; ++i) m[i] = i % 6 == 0 ? 1 : 0;
  Value arr = vm.getPublic(filter, "matrix");
  // A shorter array is ignored entirely rather than read in part; a longer one supplies only its
  // first 20 entries.
  if (!arr.isObject() || vm.toInt(vm.getPublic(arr, "length")) < 20) return;
  for (int i = 0; i < 20; ++i) m[i] = vm.toNumber(vm.getProperty(arr, vm.nameFromValue(Value::integer(i), nullptr)));
}

// The source rectangle filtered into this bitmap at the destination point. Blur and colour
// matrix filters are run; the other filters copy the pixels unchanged for now.
Value applyFilter(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  auto [from, r, p] = sourceArgs(vm, a, c);
  Value filter = arg(a, c, 3);
  if (!filter.isObject()) vm.throwError("TypeError", 2007, "Parameter filter must be non-null.");
  // The size is clamped to the source's size, but the rect's origin is not. For example, width 500
  // on a 100-wide source gives 100 columns, and a negative width gives none.
  int w = std::clamp(r.w, 0, from.width), h = std::clamp(r.h, 0, from.height);
  std::vector<uint32_t> px(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (uint32_t* q = at(from, r.x + x, r.y + y)) px[size_t(y) * w + x] = *q;
  // Compares the class's own name, so a filter whose class bears another name falls through to the
  // unchanged copy.
  const std::string& kind = filter.o->cls ? filter.o->cls->name : std::string();
  if (kind == "ColorMatrixFilter") {
    double m[20];
    readColorMatrix(vm, filter, m);
    colorMatrix(px, m);
  } else if (kind == "BlurFilter") {
    boxBlur(px, w, h, vm.toNumber(vm.getPublic(filter, "blurX")), vm.toNumber(vm.getPublic(filter, "blurY")),
            vm.toInt(vm.getPublic(filter, "quality")));
  }
  // The destination point is floored, and pixels landing outside this bitmap are dropped.
  int dx = int(std::floor(vm.toNumber(vm.getPublic(p, "x")))), dy = int(std::floor(vm.toNumber(vm.getPublic(p, "y"))));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (uint32_t* out = at(d, dx + x, dy + y)) *out = px[size_t(y) * w + x] | (d.transparent ? 0 : 0xFF000000);
  return Value();
}

// floodFill(x, y, colour): the 4-connected area of the start pixel's colour takes the new one.
Value floodFill(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  int x0 = vm.toInt(arg(a, c, 0)), y0 = vm.toInt(arg(a, c, 1));
  uint32_t v = vm.toUint(arg(a, c, 2));
  if (!d.transparent) v |= 0xFF000000;
  // The comparison is on premultiplied values, so all fully transparent pixels count as one colour
  // whatever colour they were given.
  v = premultiply(v);
  uint32_t* start = at(d, x0, y0);
  // Returning when the start already has the new colour is required. Otherwise recoloured pixels
  // would still match `from` and be queued again without end.
  if (!start || *start == v) return Value();
  uint32_t from = *start;
  // Each pixel is recoloured as it is queued, so the queue never outgrows the bitmap.
  std::vector<uint32_t> todo = {uint32_t(y0) * uint32_t(d.width) + uint32_t(x0)};
  *start = v;
  auto visit = [&](int x, int y) {
    uint32_t* p = at(d, x, y);
    if (!p || *p != from) return;
    *p = v;
    todo.push_back(uint32_t(y) * uint32_t(d.width) + uint32_t(x));
  };
  // Popping from the back makes this a depth-first fill; the order does not change which pixels
  // are reached.
  while (!todo.empty()) {
    uint32_t i = todo.back();
    todo.pop_back();
    int x = int(i % uint32_t(d.width)), y = int(i / uint32_t(d.width));
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  return Value();
}

// scroll(dx, dy): the pixels move by whole pixels; what is uncovered keeps its old pixels.
Value scroll(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  int dx = vm.toInt(arg(a, c, 0)), dy = vm.toInt(arg(a, c, 1));
  // Reading from a full snapshot keeps moved pixels from being moved twice. For example, with dx
  // 10, column x takes old column x-10 and columns 0 to 9 keep their pixels.
  std::vector<uint32_t> copy = d.argb;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx < 0 || sy < 0 || sx >= d.width || sy >= d.height) continue;
      d.argb[size_t(y) * d.width + x] = copy[size_t(sy) * d.width + sx];
    }
  return Value();
}

// ---- hitTest ----

bool isA(Vm& vm, const Value& v, const char* cls) {
  ClassObject* c = vm.findClass(cls);
  // False when the class is not defined or the value is not an object.
  return v.isObject() && v.o->cls && c && v.o->cls->isSubclassOf(c);
}

// Whether the pixel at (x, y) counts for a threshold: inside, and of an alpha that reaches
// it. Tested against a point, a transparent pixel never counts, even for a threshold of 0.
bool hits(PixelsData& d, int x, int y, int threshold, bool point = false) {
  uint32_t* p = at(d, x, y);
  if (!p) return false;
  // The stored alpha byte is not premultiplied, so it equals the alpha getPixel32 reports.
  int alpha = int(*p >> 24);
  return alpha >= threshold && (!point || alpha > 0);
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, secondBitmapDataPoint,
// secondAlphaThreshold): this bitmap placed at firstPoint against a point, a rectangle or
// another bitmap (placed at its own point); a pixel counts when its alpha reaches the
// threshold.
Value hitTest(Vm& vm, const Value& s, const Value* a, int c) {
  PixelsData& d = pd(vm, s);
  Value first = arg(a, c, 0);
  if (first.isNullish()) vm.throwError("TypeError", 2007, "Parameter firstPoint must be non-null.");
  auto coord = [&](const Value& v, const char* n) { return int(std::floor(vm.toNumber(vm.getPublic(v, n)))); };
  int fx = coord(first, "x"), fy = coord(first, "y");
  // Only the low byte of the threshold counts, so 256 acts as 0 and every pixel inside counts.
  int t1 = int(vm.toUint(arg(a, c, 1)) & 0xFF);
  Value second = arg(a, c, 2);
  if (isA(vm, second, "flash.geom.Point"))
    return Value::boolean(hits(d, coord(second, "x") - fx, coord(second, "y") - fy, t1, true));
  if (isA(vm, second, "flash.geom.Rectangle")) {
    IRect r = rectArg(vm, second);
    // The rectangle is shifted into this bitmap's space and clipped. Any one counting pixel is
    // enough for true.
    for (int y = std::max(r.y - fy, 0); y < std::min(r.y + r.h - fy, d.height); ++y)
      for (int x = std::max(r.x - fx, 0); x < std::min(r.x + r.w - fx, d.width); ++x)
        if (hits(d, x, y, t1)) return Value::boolean(true);
    return Value::boolean(false);
  }
  // A Bitmap is tested through its bitmapData. A null bitmapData, like any value not hosting
  // pixels, raises ArgumentError 2005.
  Value other = isA(vm, second, "flash.display.Bitmap") ? vm.getPublic(second, "bitmapData") : second;
  auto* od = other.isObject() ? dynamic_cast<PixelsData*>(other.o->host.get()) : nullptr;
  if (!od) vm.throwError("ArgumentError", 2005, "Parameter 0 is of the incorrect type. Should be type BitmapData.");
  Value secondPoint = arg(a, c, 3);
  if (secondPoint.isNullish()) vm.throwError("TypeError", 2007, "Parameter secondBitmapDataPoint must be non-null.");
  // pd runs only now, so a disposed second bitmap fails after the type and point checks.
  PixelsData& o = pd(vm, other);
  int sx = coord(secondPoint, "x"), sy = coord(secondPoint, "y");
  // The second threshold defaults to 1 when not passed.
  int t2 = c > 4 ? int(vm.toUint(a[4]) & 0xFF) : 1;
  // Visits every pixel of the second bitmap and maps each by the offset between the two points.
  // For example, with firstPoint x 10 and secondBitmapDataPoint x 15, the other's column 0 meets
  // this bitmap's column 5.
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x) {
      if (hits(o, x, y, t2) && hits(d, x + sx - fx, y + sy - fy, t1)) return Value::boolean(true);
    }
  return Value::boolean(false);
}

Value cloneFn(Vm& vm, const Value& s, const Value*, int) {
  PixelsData& d = pd(vm, s);
  // Goes through the BitmapData constructor with a zero fill, so the clone is a plain BitmapData
  // whatever class s was, and its size passes the usual limits.
  Value args[4] = {Value::integer(d.width), Value::integer(d.height), Value::boolean(d.transparent), Value::integer(0)};
  Value out = vm.constructInstance(vm.findClass("flash.display.BitmapData"), args, 4);
  // Replaces the zero fill with a copy of the source's premultiplied pixels.
  pd(vm, out).argb = d.argb;
  return out;
}

Value dispose(Vm& vm, const Value& s, const Value*, int) {
  PixelsData& d = pd(vm, s);
  // Frees the pixel memory. Width and height are left as they are, but pd no longer reaches them.
  d.argb.clear();
  d.argb.shrink_to_fit();
  // After this, every call through pd raises ArgumentError 2015, including a second dispose.
  d.disposed = true;
  return Value();
}

// lock and unlock accept their calls and change nothing.
Value noop(Vm&, const Value&, const Value*, int) { return Value(); }

// ---- Bitmap ----

Value bitmapInit(Vm& vm, const Value& s, const Value* a, int c) {
  // An embedded bitmap is used only when no bitmapData argument is passed.
  Value data = arg(a, c, 0);
  // A Bitmap subclass linked to an embedded bitmap shows a copy of its pixels.
  Bitmap embedded;
  bool transparent = true;
  if (data.isNullish() && linkedBitmap(vm, s.o->cls, vm.findClass("flash.display.Bitmap"), embedded, &transparent)) {
    // A 1x1 BitmapData is made and its pixels are then replaced through adopt, so the embedded
    // size bypasses the constructor's limits.
    Value size[4] = {Value::integer(1), Value::integer(1), Value::boolean(transparent), Value::integer(0)};
    data = vm.constructInstance(vm.findClass("flash.display.BitmapData"), size, 4);
    adopt(pd(vm, data), embedded, transparent);
  }
  vm.setPublic(s, "bitmapData", data);
  // pixelSnapping and smoothing are set only when passed, and otherwise keep the defaults given in
  // installFlashBitmap.
  if (c > 1) vm.setPublic(s, "pixelSnapping", a[1]);
  if (c > 2) vm.setPublic(s, "smoothing", a[2]);
  return Value();
}
Value getBitmapData(Vm&, const Value& s, const Value*, int) {
  // Reads the slot setBitmapData writes, and gives null when it was never set.
  const Value* v = s.o->dyn.find(
      "\x01"
      "bitmapData");
  return v ? *v : Value::null();
}
Value setBitmapData(Vm& vm, const Value& s, const Value* a, int c) {
  // undefined is stored as null.
  Value v = arg(a, c, 0);
  s.o->dyn.set(
      "\x01"
      "bitmapData",
      v.isUndefined() ? Value::null() : v);
  // Marked DontEnum so the slot does not show up when the object's properties are enumerated.
  s.o->dyn.setDontEnum(
      "\x01"
      "bitmapData",
      true);
  if (DisplayData* d = displayOf(vm, s)) {
    // The drawn bounds are worked out only here. A non-bitmap value or a disposed bitmap leaves
    // them empty, and later changes to the bitmap do not update them.
    d->drawn = Bounds();
    auto* px = v.isObject() ? dynamic_cast<PixelsData*>(v.o->host.get()) : nullptr;
    if (px && !px->disposed) {
      d->drawn.add(0, 0);
      d->drawn.add(px->width, px->height);
    }
  }
  return Value();
}

}  // namespace

void installFlashBitmap(Vm& vm) {
  ClassObject* bd = vm.defineClass("flash.display", "BitmapData", vm.objectClass, nullptr, ObjKind::Plain, true);
  bd->nativeInit = bitmapDataInit;
  vm.getter(bd, "width", getWidth);
  vm.getter(bd, "height", getHeight);
  vm.getter(bd, "transparent", getTransparent);
  vm.getter(bd, "rect", getRect);
  vm.method(bd, "getPixel", getPixel, 2);
  vm.method(bd, "getPixel32", getPixel32, 2);
  vm.method(bd, "setPixel", setPixel, 3);
  vm.method(bd, "setPixel32", setPixel32, 3);
  vm.method(bd, "fillRect", fillRect, 2);
  vm.method(bd, "colorTransform", colorTransform, 2);
  vm.method(bd, "copyChannel", copyChannel, 5);
  vm.method(bd, "copyPixels", copyPixels, 3);
  vm.method(bd, "clone", cloneFn, 0);
  vm.method(bd, "draw", draw, 1);
  vm.method(bd, "applyFilter", applyFilter, 4);
  vm.method(bd, "floodFill", floodFill, 3);
  vm.method(bd, "scroll", scroll, 2);
  vm.method(bd, "hitTest", hitTest, 3);
  vm.method(bd, "drawWithQuality", drawWithQuality, 1);
  vm.method(bd, "dispose", dispose, 0);
  vm.method(bd, "lock", noop, 0);
  vm.method(bd, "unlock", noop, 0);
  ClassObject* bitmap = vm.defineClass("flash.display", "Bitmap", vm.displayObjectClass, nullptr, ObjKind::Plain, true);
  // Runs bitmapInit when a Bitmap or subclass is constructed.
  bitmap->nativeInit = bitmapInit;
  vm.getter(bitmap, "bitmapData", getBitmapData);
  vm.setter(bitmap, "bitmapData", setBitmapData);
  storedProperty(vm, bitmap, "pixelSnapping", Value::string("auto"));
  storedProperty(vm, bitmap, "smoothing", Value::boolean(false));
  ClassObject* channel = vm.defineClass("flash.display", "BitmapDataChannel", vm.objectClass, nullptr);
  // These channel values are the bits channelShift accepts.
  vm.constant(channel, "RED", Value::integer(1));
  vm.constant(channel, "GREEN", Value::integer(2));
  vm.constant(channel, "BLUE", Value::integer(4));
  vm.constant(channel, "ALPHA", Value::integer(8));
  ClassObject* snapping = vm.defineClass("flash.display", "PixelSnapping", vm.objectClass, nullptr);
  vm.constant(snapping, "ALWAYS", Value::string("always"));
  vm.constant(snapping, "AUTO", Value::string("auto"));
  vm.constant(snapping, "NEVER", Value::string("never"));
}

// Wraps already decoded pixels in a new BitmapData by building a 1x1 instance and adopting the
// pixels, which skips the size limits. `pixels` is left without its data.
Value newBitmapData(Vm& vm, Bitmap& pixels, bool transparent) {
  Value size[4] = {Value::integer(1), Value::integer(1), Value::boolean(transparent), Value::integer(0)};
  Value data = vm.constructInstance(vm.findClass("flash.display.BitmapData"), size, 4);
  adopt(pd(vm, data), pixels, transparent);
  return data;
}

}  // namespace swf::avm2
