// The mouse in a text field: a press puts the caret at the character boundary nearest the
// pointer, and moving with the button held drags the selection's moving end after it.
//
// The pointer is mapped into the field's own space through the stage matrices of the field
// and its holder, then matched against the laid-out lines as the field shows them (shifted
// by its scroll and hscroll): the line under it (the first above the text, the last below),
// and on that line the boundary whose position is nearest. A point past a line's
// side lands at its start or end.
#include <cmath>
#include <optional>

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

// The character under the pointer; none past the ends of its line.
std::optional<size_t> charAt(text::TextField& f, text::FontLibrary& fonts, double lx, double ly) {
  size_t at = indexAt(f, fonts, lx, ly);
  const text::TextLayout& l = f.layout(fonts);
  double x = lx + f.hscroll;
  for (size_t i : {at ? at - 1 : at, at})
    if (i < f.length() && x >= l.charX[i] && x < l.charX[i + 1]) return i;
  return std::nullopt;
}

}  // namespace

// "asfunction:name,argument" calls the function `name` (a dotted path from the field's
// clip, else a global) with the text after the first comma; any other link is opened.
void Machine::followLinkAtMouse(DisplayObject& field) {
  Timeline* holder = field.handle.ref ? field.handle.ref->holder : nullptr;
  double lx, ly;
  if (!field.field || !holder || !ctx_.library || !fieldPoint(field, mouseX, mouseY, lx, ly)) return;
  text::TextField& f = *field.field;
  std::optional<size_t> at = charAt(f, ctx_.library->fonts(), lx, ly);
  if (!at) return;
  const text::TextFormat& format = f.content().formatAt(*at, f.defaultFormat());
  const std::string& url = format.url;
  if (url.empty()) return;
  if (url.compare(0, 11, "asfunction:") != 0) {
    if (ports_.navigator) ports_.navigator->getUrl(url, format.target);
    return;
  }
  std::string link = url.substr(11);
  size_t comma = link.find(',');
  std::string path = link.substr(0, comma);
  if (path.empty()) return;
  Value self(clipObject(holder));
  size_t dot;
  while ((dot = path.find('.')) != std::string::npos && self.isObject()) {
    self = get(self, path.substr(0, dot));
    path = path.substr(dot + 1);
  }
  Value fn = get(self, path);
  if (!(fn.isObject() && fn.o->isFunction())) {
    self = Value(global_);
    fn = getOf(global_, path);
  }
  if (!(fn.isObject() && fn.o->isFunction())) return;
  Args args;
  if (comma != std::string::npos) args.push_back(Value(link.substr(comma + 1)));
  call(fn, self, args);
  runQueue();
}

void Machine::placeCaretAtMouse(DisplayObject& field, bool extend) {
  if (!field.field || !ctx_.library) return;
  double lx, ly;
  if (!fieldPoint(field, mouseX, mouseY, lx, ly)) return;
  text::TextField& f = *field.field;
  size_t at = indexAt(f, ctx_.library->fonts(), lx, ly);
  f.setSelection(extend ? f.anchor() : at, at);
}

}  // namespace swf::avm1
