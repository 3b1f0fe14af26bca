// Selection's text side: the caret and selection of the focused field. Which field has
// the focus is the focus side's business (Selection.setFocus and getFocus); this side asks
// it through Selection.getFocus, so the two meet only in the script-visible object.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {
namespace {

Object* selectionObject(Machine& m) {
  Value s = m.getOf(m.global(), "Selection");
  if (s.isObject()) return s.o;
  Object* o = m.newObject();
  m.defineOwn(m.global(), "Selection", Value(o), DontEnum);
  return o;
}

DisplayObject* focusedField(Machine& m) {
  Object* sel = selectionObject(m);
  Value focus = m.callMethod(Value(sel), "getFocus", {});
  if (focus.isObject()) return fieldOf(focus);
  if (!focus.isString() || focus.s.empty()) return nullptr;
  // A target path: the field is the last name, held by the clip the rest names.
  size_t cut = focus.s.find_last_of("./");
  if (cut == std::string::npos) return nullptr;
  Timeline* holder = m.resolveTarget(focus.s.substr(0, cut), m.rootTimeline());
  return holder ? fieldNamed(m, holder, focus.s.substr(cut + 1)) : nullptr;
}

Value beginIndex(Machine& m, Object*, const Value&, Args&) {
  DisplayObject* d = focusedField(m);
  return Value(d ? double(d->field->selectionBegin()) : -1.0);
}

Value endIndex(Machine& m, Object*, const Value&, Args&) {
  DisplayObject* d = focusedField(m);
  return Value(d ? double(d->field->selectionEnd()) : -1.0);
}

Value caretIndex(Machine& m, Object*, const Value&, Args&) {
  DisplayObject* d = focusedField(m);
  return Value(d ? double(d->field->caret()) : -1.0);
}

Value setSelection(Machine& m, Object*, const Value&, Args& a) {
  DisplayObject* d = focusedField(m);
  if (!d || a.size() != 2) return Value();  // the player ignores any other count
  auto index = [&](const Value& v) {
    double n = m.toNumber(v);
    return std::isfinite(n) && n > 0 ? size_t(std::min(n, double(d->field->length()))) : size_t(0);
  };
  size_t begin = index(a[0]), end = index(a[1]);
  d->field->setSelection(begin, end);  // the second index is where the caret goes
  return Value();
}

}  // namespace

void installTextSelection(Machine& m) {
  if (m.version() < 5) return;
  Object* sel = selectionObject(m);
  method(m, sel, "getBeginIndex", beginIndex);
  method(m, sel, "getEndIndex", endIndex);
  method(m, sel, "getCaretIndex", caretIndex);
  method(m, sel, "setSelection", setSelection);
}

}  // namespace swf::avm1
