// Hit testing: whether a stage point lies on what a display object draws, and the boxes
// that objects cover.
//
// Design: a point is tested in the character's own twips (the stage point mapped back
// through the inverse of the object's matrix), against the prepared shape the renderer
// draws: a fill layer covers the point by its fill rule (the winding of its directed edges),
// a stroke layer when the point lies within half its width of a segment (a hairline counts
// as one pixel). Sprites are hit where any visible child is, a child under a mask only where
// the mask is too. Text counts by its box. A button is hit by its hit-state records, which
// are never shown. Nesting is bounded as the timelines' is.
#pragma once

#include <optional>

#include "swf/format/types.h"
#include "swf/movie/character_library.h"
#include "swf/movie/timeline.h"

namespace swf::display {

// The inverse of `m`; none when it is singular.
std::optional<Matrix> invert(const Matrix& m);
// The matrix from the timeline's own coordinates to stage twips (the root's own included).
Matrix toStage(const Timeline& t);
// Box in stage twips; empty (xmin > xmax) when nothing is drawn.
struct Box {
  double xmin = 1, ymin = 1, xmax = 0, ymax = 0;
  bool empty() const { return xmin > xmax; }
  void add(double x, double y);
  void add(const Box& b);
  bool contains(double x, double y) const { return !empty() && x >= xmin && x <= xmax && y >= ymin && y <= ymax; }
};

// (x, y) in stage twips; `m` maps the object's (or character's) coordinates to the stage.
bool hitPrepared(const PreparedShape& shape, const Matrix& m, double x, double y);
// A character as its definition shows it (a sprite by its first frame, a button by its hit
// state): used for the hit states of buttons.
bool hitCharacter(CharacterLibrary& lib, uint16_t id, const Matrix& m, double x, double y, int nesting = 0);
// A live object by its shapes; buttons by their hit state unless `shown` asks for what
// they show now.
bool hitObject(CharacterLibrary& lib, const DisplayObject& obj, const Matrix& m, double x, double y, bool shown = false,
               int nesting = 0);
// A timeline's children (masks applied), with `m` the timeline's matrix to the stage.
bool hitChildren(CharacterLibrary& lib, const Timeline& t, const Matrix& m, double x, double y, bool shown = false,
                 int nesting = 0);
// Whether `obj` at `depth` of `t` is under a mask there that (x, y) misses.
bool maskedOut(CharacterLibrary& lib, const Timeline& t, Depth depth, const Matrix& m, double x, double y);

// Boxes in the coordinates `m` maps to.
Box boundsOf(CharacterLibrary& lib, const DisplayObject& obj, const Matrix& m, int nesting = 0);
Box boundsOfChildren(CharacterLibrary& lib, const Timeline& t, const Matrix& m, int nesting = 0);

}  // namespace swf::display
