#include "swf/text/font.h"

#include <algorithm>
#include <cmath>

namespace swf::text {

namespace {

const BitmapLookup& noBitmaps() {
  static const BitmapLookup none = [](uint16_t) -> const Bitmap* { return nullptr; };
  return none;
}

// The right edge of an outline, for fonts that carry no advances (DefineFont without
// layout): the glyph's ink plus a small gap.
float inkAdvance(const Shape& s, float unitsPerEm) {
  int32_t x = 0, right = 0;
  for (const ShapeRecord& r : s.records) {
    if (r.type == ShapeRecord::Type::StyleChange) {
      if (r.hasMove) x = r.moveX;
    } else {
      x += r.dx + r.ax;
    }
    right = std::max(right, x);
  }
  return float(right) + unitsPerEm / 16;
}

int32_t units(float em, float unitsPerEm) { return int32_t(std::lround(em * unitsPerEm)); }

}  // namespace

std::shared_ptr<Font> Font::embedded(const FontDef& def) {
  std::shared_ptr<Font> f(new Font());
  f->name_ = def.name;
  f->bold_ = def.bold;
  f->italic_ = def.italic;
  f->unitsPerEm_ = def.version == 3 ? 20480.f : 1024.f;
  f->ascent_ = def.ascent;
  f->descent_ = def.descent;
  f->leading_ = def.leading;
  if (!def.hasLayout) {  // Flash Player's own defaults for fonts without layout
    f->ascent_ = f->unitsPerEm_ * 0.9f;
    f->descent_ = f->unitsPerEm_ * 0.2f;
  }
  f->glyphs_.resize(def.glyphs.size());
  for (size_t i = 0; i < def.glyphs.size(); ++i) {
    const Glyph& g = def.glyphs[i];
    GlyphSlot& slot = f->glyphs_[i];
    slot.shape = &g.shape;
    slot.advance = def.hasLayout ? float(g.advance) : inkAdvance(g.shape, f->unitsPerEm_);
    if (def.hasInfo) f->byCode_.emplace(g.code, int(i));  // the first glyph of a code wins
  }
  for (const KerningPair& k : def.kerning) f->kerning_[{k.left, k.right}] = k.adjustment;
  return f;
}

std::shared_ptr<Font> Font::device(std::shared_ptr<DeviceFonts> port, const std::string& face, bool bold, bool italic) {
  std::shared_ptr<Font> f(new Font());
  f->name_ = face;
  f->bold_ = bold;
  f->italic_ = italic;
  f->unitsPerEm_ = 20480;
  DeviceFaceMetrics m;
  if (port && !port->metrics(face, bold, italic, m)) port.reset();
  f->ascent_ = m.ascent * f->unitsPerEm_;
  f->descent_ = m.descent * f->unitsPerEm_;
  f->leading_ = m.leading * f->unitsPerEm_;
  f->port_ = std::move(port);
  return f;
}

int Font::glyphIndex(char32_t code) {
  auto it = byCode_.find(code);
  if (it != byCode_.end()) return it->second;
  return port_ ? loadDeviceGlyph(code) : -1;
}

int Font::loadDeviceGlyph(char32_t code) {
  DeviceGlyph g;
  int index = -1;
  if (glyphs_.size() < kMaxDeviceGlyphs && port_->glyph(name_, bold_, italic_, code, g)) {
    GlyphSlot slot;
    slot.own = outlineToShape(g.path, unitsPerEm_);
    slot.advance = g.advance * unitsPerEm_;
    glyphs_.push_back(std::move(slot));
    index = int(glyphs_.size() - 1);
  }
  byCode_.emplace(code, index);
  return index;
}

float Font::advance(int index) const {
  return index >= 0 && size_t(index) < glyphs_.size() ? glyphs_[size_t(index)].advance : 0;
}

float Font::kerning(char32_t left, char32_t right) const {
  if (kerning_.empty()) return 0;
  auto it = kerning_.find({left, right});
  return it == kerning_.end() ? 0 : it->second;
}

std::shared_ptr<const PreparedShape> Font::glyphShape(int index) {
  if (index < 0 || size_t(index) >= glyphs_.size()) return nullptr;
  GlyphSlot& slot = glyphs_[size_t(index)];
  if (slot.prepared) return slot.ready;
  slot.prepared = true;
  const Shape& outline = slot.shape ? *slot.shape : slot.own;
  if (outline.records.empty()) return nullptr;
  slot.ready = prepareWhite(outline.records);
  return slot.ready;
}

std::shared_ptr<const PreparedShape> Font::glyphAtSize(int index, float size, Matrix* toText) {
  if (unitsPerEm_ != 1024 || isDevice()) {
    float scale = size / unitsPerEm_;
    *toText = Matrix::scale(scale, scale);
    return glyphShape(index);
  }
  *toText = Matrix{};
  if (index < 0 || size_t(index) >= glyphs_.size()) return nullptr;
  auto key = std::make_pair(index, int32_t(std::lround(size)));
  auto it = sized_.find(key);
  if (it != sized_.end()) return it->second;
  if (sized_.size() >= kMaxSizedGlyphs) sized_.clear();
  const GlyphSlot& slot = glyphs_[size_t(index)];
  const Shape& outline = slot.shape ? *slot.shape : slot.own;
  std::shared_ptr<const PreparedShape> ready;
  if (!outline.records.empty()) ready = prepareWhite(scaledOutline(outline, float(key.second) / unitsPerEm_).records);
  sized_.emplace(key, ready);
  return ready;
}

std::shared_ptr<const PreparedShape> Font::prepareWhite(const std::vector<ShapeRecord>& records) const {
  Shape s;
  s.version = 3;
  s.usesFillWindingRule = isDevice();  // device outlines may overlap; embedded ones are even-odd
  FillStyle white;
  white.color = {255, 255, 255, 255};
  s.fills.push_back(white);
  s.records = records;
  return prepareGlyph(s, noBitmaps());
}

Shape scaledOutline(const Shape& glyph, float scale) {
  Shape out;
  out.records.reserve(glyph.records.size());
  int64_t x = 0, y = 0;
  int32_t sx = 0, sy = 0;
  auto to = [&](int64_t v) { return int32_t(std::lround(double(v) * scale)); };
  for (const ShapeRecord& r : glyph.records) {
    ShapeRecord o = r;
    if (r.type == ShapeRecord::Type::StyleChange) {
      if (r.hasMove) {
        x = r.moveX;
        y = r.moveY;
        o.moveX = sx = to(x);
        o.moveY = sy = to(y);
      }
    } else {
      int64_t cx = x + r.dx, cy = y + r.dy;
      int32_t scx = to(cx), scy = to(cy);
      o.dx = scx - sx;
      o.dy = scy - sy;
      if (r.type == ShapeRecord::Type::Curved) {
        x = cx + r.ax;
        y = cy + r.ay;
        o.ax = to(x) - scx;
        o.ay = to(y) - scy;
      } else {
        x = cx;
        y = cy;
      }
      sx = to(x);
      sy = to(y);
    }
    out.records.push_back(o);
  }
  return out;
}

Shape outlineToShape(const std::vector<PathCommand>& path, float unitsPerEm) {
  Shape s;
  int32_t penX = 0, penY = 0;
  auto edge = [&](float ex, float ey) {
    ShapeRecord r;
    int32_t x = units(ex, unitsPerEm), y = units(ey, unitsPerEm);
    r.dx = x - penX;
    r.dy = y - penY;
    penX = x;
    penY = y;
    s.records.push_back(r);
  };
  auto curve = [&](float cx, float cy, float ex, float ey) {
    ShapeRecord r;
    r.type = ShapeRecord::Type::Curved;
    int32_t x1 = units(cx, unitsPerEm), y1 = units(cy, unitsPerEm);
    int32_t x = units(ex, unitsPerEm), y = units(ey, unitsPerEm);
    r.dx = x1 - penX;
    r.dy = y1 - penY;
    r.ax = x - x1;
    r.ay = y - y1;
    penX = x;
    penY = y;
    s.records.push_back(r);
  };
  float lastX = 0, lastY = 0;
  for (const PathCommand& c : path) {
    switch (c.kind) {
      case PathCommand::Kind::Move: {
        ShapeRecord r;
        r.type = ShapeRecord::Type::StyleChange;
        r.hasMove = r.hasFill1 = true;
        r.fill1 = 1;
        r.moveX = penX = units(c.x, unitsPerEm);
        r.moveY = penY = units(c.y, unitsPerEm);
        s.records.push_back(r);
        break;
      }
      case PathCommand::Kind::Line:
        edge(c.x, c.y);
        break;
      case PathCommand::Kind::Quad:
        curve(c.x1, c.y1, c.x, c.y);
        break;
      case PathCommand::Kind::Cubic: {
        // Split in halves; each half becomes one quadratic whose control is the best
        // single-control fit (3(B + C) - A - D) / 4: close enough at text sizes.
        float ax = lastX, ay = lastY;
        float abx = (ax + c.x1) / 2, aby = (ay + c.y1) / 2, bcx = (c.x1 + c.x2) / 2, bcy = (c.y1 + c.y2) / 2;
        float cdx = (c.x2 + c.x) / 2, cdy = (c.y2 + c.y) / 2;
        float lx = (abx + bcx) / 2, ly = (aby + bcy) / 2, rx = (bcx + cdx) / 2, ry = (bcy + cdy) / 2;
        float mx = (lx + rx) / 2, my = (ly + ry) / 2;
        curve((3 * (abx + lx) - ax - mx) / 4, (3 * (aby + ly) - ay - my) / 4, mx, my);
        curve((3 * (rx + cdx) - mx - c.x) / 4, (3 * (ry + cdy) - my - c.y) / 4, c.x, c.y);
        break;
      }
    }
    lastX = c.x;
    lastY = c.y;
  }
  return s;
}

}  // namespace swf::text
