// The mouse in a text field: a press puts the caret at the character boundary nearest the
// pointer, and moving with the button held drags the selection's moving end after it.
//
// The pointer is mapped into the field's own space through the stage matrices of the field
// and its holder, then matched against the laid-out lines as the field shows them (shifted
// by its scroll and hscroll): the line under it (the first above the text, the last below),
// and on that line the boundary whose position is nearest. A point past a line's
// side lands at its start or end.
#include <cmath>

#include "swf/avm1/machine.h"
#include "swf/avm1/text_fields.h"
#include "swf/display/hit_test.h"

namespace swf::avm1 {
namespace {

// The field's own twips for a stage point; false when its matrix cannot be undone.
bool fieldPoint(DisplayObject& field, double x, double y, double& lx, double& ly) {
  Timeline* holder = field.handle.ref ? field.handle.ref->holder : nullptr;
  if (!holder) return false;
  std::optional<Matrix> inv = display::invert(display::toStage(*holder) * field.place.matrix);
  if (!inv) return false;
  lx = double(inv->a) * x + double(inv->c) * y + inv->tx;
  ly = double(inv->b) * x + double(inv->d) * y + inv->ty;
  return true;
}

size_t indexAt(text::TextField& f, text::FontLibrary& fonts, double lx, double ly) {
  const text::TextLayout& l = f.layout(fonts);
  if (l.lines.empty() || l.charX.size() < f.length() + 1) return 0;
  size_t first = std::min(size_t(std::max(f.scroll(), 1) - 1), l.lines.size() - 1);
  double shift = l.lines[first].top - l.lines[0].top;
  size_t line = first;
  while (line + 1 < l.lines.size() && ly + shift >= l.lines[line + 1].top) ++line;
  const text::LineBox& lb = l.lines[line];
  double x = lx + f.hscroll;
  size_t at = lb.begin;
  // The boundary after the last character whose middle lies left of the pointer.
  while (at < lb.end && x > (double(l.charX[at]) + l.charX[at + 1]) / 2) ++at;
  return at;
}

}  // namespace

void Machine::placeCaretAtMouse(DisplayObject& field, bool extend) {
  if (!field.field || !ctx_.library) return;
  double lx, ly;
  if (!fieldPoint(field, mouseX, mouseY, lx, ly)) return;
  text::TextField& f = *field.field;
  size_t at = indexAt(f, ctx_.library->fonts(), lx, ly);
  f.setSelection(extend ? f.anchor() : at, at);
}

}  // namespace swf::avm1
