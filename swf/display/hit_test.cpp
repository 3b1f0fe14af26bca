/*
 * Tests points against, and measures the boxes of, display objects and library characters in
 * twips. A point is mapped into an object's local space through the inverse of its matrix. Shapes
 * are tested by flattening their edges into segments, using the winding number for fills and the
 * distance to each segment for strokes. Sprites, buttons and timelines are handled by recursion
 * limited by kMaxSpriteNesting. An object below a mask's clip depth counts only where the point
 * also hits the mask. Bounds follow the same walk and map each local box's corners to the stage.
 */
#include "swf/display/hit_test.h"

#include <cmath>
#include <vector>

#include "swf/display/drawing.h"
#include "swf/render/flatten.h"
#include "swf/render/prepared_shape.h"

namespace swf::display {
namespace {

// Crossings of a horizontal ray from (x, y) to the right: +1 for a downward edge, -1 for an
// upward one, so the sum is the winding number.
int crossing(DPoint a, DPoint b, double x, double y) {
  // An edge counts only when its ends lie on opposite sides of y under <=, so horizontal edges
  // count never and a vertex on the ray counts once.
  if ((a.y <= y) == (b.y <= y)) return 0;
  double t = (y - a.y) / (b.y - a.y);
  double cx = a.x + t * (b.x - a.x);
  // Only crossings strictly to the right of x count.
  if (cx <= x) return 0;
  return b.y > a.y ? 1 : -1;
}

double segmentDistance(DPoint a, DPoint b, double x, double y) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = dx * dx + dy * dy;
  // A zero-length segment gives the distance to its single point.
  double t = len > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  double px = a.x + t * dx - x, py = a.y + t * dy - y;
  return std::sqrt(px * px + py * py);
}

bool hitFill(const Layer& layer, bool nonZero, double x, double y) {
  int winding = 0;
  for (const Edge& e : layer.edges) {
    DPoint prev{e.from.x, e.from.y};
    // Each edge is flattened in local space; prev carries the last point so that consecutive
    // points form the segments.
    flattenEdge(e, Matrix{}, 1.0, [&](DPoint p) {
      winding += crossing(prev, p, x, y);
      prev = p;
    });
  }
  // Example: a point inside two nested shapes wound the same way has winding 2, which is a hit
  // under the nonzero rule and a miss under even-odd.
  return nonZero ? winding != 0 : (winding & 1) != 0;
}

bool hitStroke(const Layer& layer, double x, double y) {
  // Widths below 20 twips count as 20, so a hairline (width 0) still catches points within 10
  // twips.
  double half = std::max(double(layer.style.width), 20.0) / 2;
  for (const Edge& e : layer.edges) {
    DPoint prev{e.from.x, e.from.y};
    bool hit = false;
    flattenEdge(e, Matrix{}, 1.0, [&](DPoint p) {
      if (!hit && segmentDistance(prev, p, x, y) <= half) hit = true;
      prev = p;
    });
    if (hit) return true;
  }
  return false;
}

bool localPoint(const Matrix& m, double x, double y, double& lx, double& ly) {
  std::optional<Matrix> inv = invert(m);
  if (!inv) return false;
  lx = double(inv->a) * x + double(inv->c) * y + inv->tx;
  ly = double(inv->b) * x + double(inv->d) * y + inv->ty;
  return true;
}

Box mapBox(const Matrix& m, double x0, double y0, double x1, double y1) {
  // All four corners are mapped, so the box of a rotated rectangle still holds it.
  Box b;
  for (double px : {x0, x1})
    for (double py : {y0, y1})
      b.add(double(m.a) * px + double(m.c) * py + m.tx, double(m.b) * px + double(m.d) * py + m.ty);
  return b;
}

bool inRect(const Rect& r, const Matrix& m, double x, double y) {
  double lx, ly;
  return localPoint(m, x, y, lx, ly) && lx >= r.xmin && lx <= r.xmax && ly >= r.ymin && ly <= r.ymax;
}

// The first frame's placements of a sprite definition, by depth.
Placements firstFrame(const SpriteDef& def) {
  Placements out;
  if (def.frames.empty()) return out;
  // Only the first frame's tags are read; a placement that names no character is ignored, and on a
  // later placement a field keeps its earlier value when the tag leaves it out.
  for (const auto& tag : def.frames[0].tags)
    if (auto* p = std::get_if<PlaceObject>(&tag); p && p->characterId) {
      Placement& n = out[p->depth];
      n.characterId = *p->characterId;
      if (p->matrix) n.matrix = *p->matrix;
      if (p->clipDepth) n.clipDepth = *p->clipDepth;
    } else if (auto* r = std::get_if<RemoveObject>(&tag)) {
      out.erase(r->depth);
    }
  return out;
}

const Rect* textBox(CharacterLibrary& lib, uint16_t id) {
  const Character* c = lib.character(id);
  if (!c) return nullptr;
  if (auto* t = std::get_if<TextDef>(&c->def)) return &t->bounds;
  if (auto* e = std::get_if<EditTextDef>(&c->def)) return &e->bounds;
  return nullptr;
}

Matrix textMatrix(CharacterLibrary& lib, uint16_t id) {
  const Character* c = lib.character(id);
  auto* t = c ? std::get_if<TextDef>(&c->def) : nullptr;
  // Only static text carries its own matrix; an edit text uses the identity.
  return t ? t->matrix : Matrix{};
}

// The box of a shape, bitmap or text character as its definition states it (a shape's
// box counts whether drawn or not).
Box characterBox(CharacterLibrary& lib, uint16_t id, const Matrix& m) {
  const Character* c = lib.character(id);
  if (!c) return {};
  if (auto* def = std::get_if<ShapeDef>(&c->def)) {
    const Rect& r = def->shape.bounds;
    return mapBox(m, r.xmin, r.ymin, r.xmax, r.ymax);
  }
  if (const Rect* r = textBox(lib, id)) return mapBox(m * textMatrix(lib, id), r->xmin, r->ymin, r->xmax, r->ymax);
  if (std::holds_alternative<BitmapDef>(c->def))
    if (auto s = lib.shape(id); s && !s->bounds.empty())
      return mapBox(m, s->bounds.xmin, s->bounds.ymin, s->bounds.xmax, s->bounds.ymax);
  return {};
}

}  // namespace

std::optional<Matrix> invert(const Matrix& m) {
  double det = double(m.a) * m.d - double(m.b) * m.c;
  // A zero or non-finite determinant has no usable inverse.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  Matrix r;
  r.a = float(m.d / det);
  r.b = float(-m.b / det);
  r.c = float(-m.c / det);
  r.d = float(m.a / det);
  // The translation is the negated inverse applied to the original translation.
  r.tx = float((double(m.c) * m.ty - double(m.d) * m.tx) / det);
  r.ty = float((double(m.b) * m.tx - double(m.a) * m.ty) / det);
  return r;
}

Matrix toStage(const Timeline& t) {
  Matrix m;
  int guard = 0;
  // Each parent's placement is multiplied on the left, working up to the root; the guard stops
  // after kMaxSpriteNesting + 2 levels.
  for (const Timeline* q = &t; q && guard <= kMaxSpriteNesting + 1; q = q->parent, ++guard)
    m = (q->self ? q->self->place.matrix : q->rootPlace.matrix) * m;
  return m;
}

void Box::add(double x, double y) {
  if (empty()) {
    xmin = xmax = x;
    ymin = ymax = y;
    return;
  }
  xmin = std::min(xmin, x);
  xmax = std::max(xmax, x);
  ymin = std::min(ymin, y);
  ymax = std::max(ymax, y);
}

void Box::add(const Box& b) {
  // An empty box adds nothing; otherwise its two corners are enough.
  if (b.empty()) return;
  add(b.xmin, b.ymin);
  add(b.xmax, b.ymax);
}

bool hitPrepared(const PreparedShape& shape, const Matrix& m, double x, double y) {
  double lx, ly;
  if (!localPoint(m, x, y, lx, ly)) return false;
  // Points more than a pixel outside the shape's bounds are rejected before any edge is walked;
  // empty bounds always miss.
  if (shape.bounds.empty() || lx < shape.bounds.xmin - 20 || lx > shape.bounds.xmax + 20 ||
      ly < shape.bounds.ymin - 20 || ly > shape.bounds.ymax + 20)
    return false;
  for (const Layer& layer : shape.layers)
    if (layer.stroke ? hitStroke(layer, lx, ly) : hitFill(layer, shape.nonZero, lx, ly)) return true;
  return false;
}

bool hitCharacter(CharacterLibrary& lib, uint16_t id, const Matrix& m, double x, double y, int nesting) {
  if (nesting > kMaxSpriteNesting) return false;
  switch (lib.kind(id)) {
    case CharacterKind::Shape:
    case CharacterKind::Bitmap: {
      auto s = lib.shape(id);
      return s && hitPrepared(*s, m, x, y);
    }
    case CharacterKind::Morph: {
      // Ratio 0 gives the morph's start shape.
      auto s = lib.morph(id, 0);
      return s && hitPrepared(*s, m, x, y);
    }
    case CharacterKind::Text:
    case CharacterKind::EditText: {
      const Rect* r = textBox(lib, id);
      return r && inRect(*r, m * textMatrix(lib, id), x, y);
    }
    case CharacterKind::Sprite: {
      const SpriteDef* def = lib.sprite(id);
      if (!def) return false;
      // A sprite from the library is tested by its first frame only, skipping masks without
      // applying them.
      for (const auto& [depth, p] : firstFrame(*def))
        if (!p.clipDepth && hitCharacter(lib, p.characterId, m * p.matrix, x, y, nesting + 1)) return true;
      return false;
    }
    case CharacterKind::Button: {
      const ButtonDef* def = lib.button(id);
      if (!def) return false;
      for (const ButtonRecord& r : def->records)
        if ((r.states & ButtonRecord::HitTest) && hitCharacter(lib, r.characterId, m * r.matrix, x, y, nesting + 1))
          return true;
      return false;
    }
    default:
      return false;
  }
}

bool maskedOut(CharacterLibrary& lib, const Timeline& t, Depth depth, const Matrix& m, double x, double y) {
  for (const auto& [d, obj] : t.objects()) {
    // Only objects below `depth` can mask it.
    if (d >= depth) break;
    // Example: a mask at depth 2 with clipDepth 5 covers depths 3 to 5, so an object at depth 4 is
    // masked out where the mask is missed.
    if (obj.place.clipDepth && depth <= Depth(obj.place.clipDepth) &&
        !hitObject(lib, obj, m * obj.place.matrix, x, y, true))
      return true;
  }
  return false;
}

bool hitChildren(CharacterLibrary& outer, const Timeline& t, const Matrix& m, double x, double y, bool shown,
                 int nesting) {
  if (nesting > kMaxSpriteNesting) return false;
  // A loaded movie's timeline resolves ids in its own library.
  CharacterLibrary& lib = t.library ? *t.library : outer;  // a loaded movie's own
  for (auto it = t.objects().rbegin(); it != t.objects().rend(); ++it) {
    const DisplayObject& obj = it->second;
    if (obj.place.clipDepth || !obj.place.visible) continue;
    if (!hitObject(lib, obj, m * obj.place.matrix, x, y, shown, nesting + 1)) continue;
    // An object that is hit but masked out does not end the search, so lower objects are still
    // tried.
    if (!maskedOut(lib, t, it->first, m, x, y)) return true;
  }
  // The script drawing lies under all the children, so it is tested last.
  const auto* drawn = t.drawing ? t.drawing->prepared().get() : nullptr;
  return drawn && hitPrepared(*drawn, m, x, y);
}

bool hitObject(CharacterLibrary& lib, const DisplayObject& obj, const Matrix& m, double x, double y, bool shown,
               int nesting) {
  if (nesting > kMaxSpriteNesting) return false;
  // When not testing what is shown, a button answers with the records of its hit state.
  if (obj.kind == CharacterKind::Button && !shown) return hitCharacter(lib, obj.place.characterId, m, x, y, nesting);
  if (obj.timeline) return hitChildren(lib, *obj.timeline, m, x, y, shown, nesting);
  if (obj.kind == CharacterKind::Morph) {
    // A morph is tested at its current ratio.
    auto s = lib.morph(obj.place.characterId, obj.place.ratio);
    return s && hitPrepared(*s, m, x, y);
  }
  return hitCharacter(lib, obj.place.characterId, m, x, y, nesting);
}

Box boundsOfChildren(CharacterLibrary& outer, const Timeline& t, const Matrix& m, int nesting) {
  CharacterLibrary& lib = t.library ? *t.library : outer;  // a loaded movie's own
  Box b;
  if (nesting > kMaxSpriteNesting) return b;
  for (const auto& [depth, obj] : t.objects())
    if (!obj.place.clipDepth) b.add(boundsOf(lib, obj, m * obj.place.matrix, nesting + 1));
  if (const auto* drawn = t.drawing ? t.drawing->prepared().get() : nullptr) {
    Rect r = shapeBounds(*drawn);
    // A drawing adds its box only when it has some width or height.
    if (r.width() > 0 || r.height() > 0) b.add(mapBox(m, r.xmin, r.ymin, r.xmax, r.ymax));
  }
  return b;
}

Box boundsOf(CharacterLibrary& lib, const DisplayObject& obj, const Matrix& m, int nesting) {
  if (obj.kind == CharacterKind::Button) {
    // What the button shows, and its hit area, which it may have alone.
    Box b = obj.timeline ? boundsOfChildren(lib, *obj.timeline, m, nesting) : Box{};
    if (const ButtonDef* def = lib.button(obj.place.characterId))
      for (const ButtonRecord& r : def->records)
        if (r.states & ButtonRecord::HitTest) b.add(characterBox(lib, r.characterId, m * r.matrix));
    return b;
  }
  if (obj.timeline) return boundsOfChildren(lib, *obj.timeline, m, nesting);
  if (obj.kind == CharacterKind::Morph) {
    auto s = lib.morph(obj.place.characterId, obj.place.ratio);
    // A morph with no shape, or with empty bounds, has an empty box.
    if (!s || s->bounds.empty()) return {};
    return mapBox(m, s->bounds.xmin, s->bounds.ymin, s->bounds.xmax, s->bounds.ymax);
  }
  return characterBox(lib, obj.place.characterId, m);
}

}  // namespace swf::display
