// flash.text.TextField on the text layer: every instance is backed by a text::TextField
// (DisplayData::field), the one a timeline placed or one of its own, so layout, metrics,
// HTML, formats, scrolling and drawing are those ActionScript 1/2 fields have.
//
// Positions scripts see are pixels in the field's own space: the layer keeps twips, and
// line metrics and character boxes are read from its layout, shifted by the scroll.
// The box scripts size (width, height) is the field's box, not a scale, as in the player.
#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"
#include "swf/avm2/flash_text.h"
#include "swf/text/format_range.h"
#include "swf/text/text_field.h"

namespace swf::avm2 {

namespace {

constexpr double kMaxPixels = 1 << 20;  // box sizes and distances scripts may set

// Throws TypeError 1034 when the value has no display data. A missing text field is created here
// with a default box given in twips (2000 twips is 100 px). Later calls reuse it, including one a
// timeline placed.
text::TextField& field(Vm& vm, const Value& self) {
  DisplayData* d = displayOf(vm, self);
  if (!d) vm.throwError("TypeError", 1034, "Type Coercion failed: cannot convert to flash.text.TextField.");
  if (!d->field) d->field = std::make_shared<text::TextField>(Rect{0, 2000, 0, 2000});
  return *d->field;
}

// What containers measure (DisplayData::drawn) follows the field's shown box.
void syncBounds(Vm& vm, const Value& self) {
  // Converts the shown box from twips to pixels and replaces drawn with its two corners. Setters
  // and text edits call it afterwards so container measurements follow layout changes.
  DisplayData* d = displayOf(vm, self);
  if (!d || !d->field) return;
  Rect b = d->field->shownBounds(fontsOf(vm));
  d->drawn = Bounds();
  d->drawn.add(b.xmin / 20.0, b.ymin / 20.0);
  d->drawn.add(b.xmax / 20.0, b.ymax / 20.0);
}

// Pixels as the player reports them: whole twips.
double px(float twips) { return std::round(double(twips)) / 20; }
double color(const Rgba& c) { return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); }
// Alpha is always 255 and the top byte is dropped: -1 converts to 0xFFFFFFFF and becomes white.
Rgba toColor(Vm& vm, const Value& v) {
  uint32_t n = vm.toUint(v);
  return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
}

void nonNull(Vm& vm, const Value& v, const char* name) {
  // Null and undefined both throw TypeError 2007, naming the parameter.
  if (v.isNullish()) vm.throwError("TypeError", 2007, std::string("Parameter ") + name + " must be non-null.");
}

// An index argument: -1 and beyond the text are out of range.
int indexArg(Vm& vm, const Value* a, int c, int i, int fallback) {
  Value v = arg(a, c, i);
  return v.isUndefined() ? fallback : vm.toInt(v);
}

// Marked noreturn, which relies on throwError never returning to the caller.
[[noreturn]] void outOfBounds(Vm& vm) { vm.throwError("RangeError", 2006, "The supplied index is out of bounds."); }

// ---- properties ----------------------------------------------------------------------------

struct Ctx {
  Vm& vm;
  const Value& self;
  text::TextField& f;
};
using Getter = Value (*)(Ctx&);
using Setter = void (*)(Ctx&, const Value&);
// One row of the property table. Its index in kProperties is the template argument of propGet and
// propSet.
struct FieldProperty {
  const char* name;
  Getter get;
  Setter set;  // null: read-only
};

text::FontLibrary& fonts(Ctx& c) { return fontsOf(c.vm); }
Value flag(bool b) { return Value::boolean(b); }

void setText(Ctx& c, const Value& v) {
  nonNull(c.vm, v, "text");
  c.f.setText(text::fieldLineEnds(c.vm.toString(v)));
}
void setHtml(Ctx& c, const Value& v) {
  nonNull(c.vm, v, "htmlText");
  c.f.html = true;
  c.f.setHtmlText(c.vm.toString(v));
}

// Indexes by the enum's integer value, so AutoSize must keep the order None, Left, Center, Right.
Value getAutoSize(Ctx& c) {
  static const char* const names[] = {"none", "left", "center", "right"};
  return Value::string(names[int(c.f.autoSize)]);
}
// Validates before assigning, so a bad string throws ArgumentError 2008 and leaves autoSize
// unchanged.
void setAutoSize(Ctx& c, const Value& v) {
  using text::AutoSize;
  std::string s = c.vm.toString(v);
  if (s != "none" && s != "left" && s != "center" && s != "right")
    c.vm.throwError("ArgumentError", 2008, "Parameter autoSize must be one of the accepted values.");
  c.f.autoSize = s == "left"     ? AutoSize::Left
                 : s == "center" ? AutoSize::Center
                 : s == "right"  ? AutoSize::Right
                                 : AutoSize::None;
}

// Only "input" and "dynamic" are accepted. "input" makes the field editable.
void setType(Ctx& c, const Value& v) {
  std::string s = c.vm.toString(v);
  if (s != "input" && s != "dynamic")
    c.vm.throwError("ArgumentError", 2008, "Parameter type must be one of the accepted values.");
  c.f.editable = s == "input";
}

// Clamps to 1..maxScroll: 0 becomes 1, and 99 with five scrollable lines becomes 5.
void setScrollV(Ctx& c, const Value& v) { c.f.setScroll(std::clamp(c.vm.toInt(v), 1, c.f.maxScroll(fonts(c)))); }
// Clamps in pixels against maxHScroll, then stores twips: 7 becomes 140.
void setScrollH(Ctx& c, const Value& v) {
  c.f.hscroll = float(std::clamp(c.vm.toInt(v), 0, c.f.maxHScroll(fonts(c))) * 20);
}

// Zero or negative removes the limit, which the getter reports as 0. Larger values are capped at
// 65535 to fit uint16_t.
void setMaxChars(Ctx& c, const Value& v) {
  int n = c.vm.toInt(v);
  if (n <= 0)
    c.f.maxChars.reset();
  else
    c.f.maxChars = uint16_t(std::min(n, 65535));
}

// A property the field does not use, kept on the object as the player answers it.
Value kept(Ctx& c, const char* name, const Value& initial) {
  const Value* v = c.self.o->dyn.find(std::string("\x01") + name);
  return v ? *v : initial;
}
// Stored non-enumerable so for-in over the field does not show it.
void keep(Ctx& c, const char* name, const Value& v) {
  std::string key = std::string("\x01") + name;
  c.self.o->dyn.set(key, v);
  c.self.o->dyn.setDontEnum(key, true);
}

// The shown box's extent in the parent's space, after scale and rotation.
double extent(Ctx& c, bool across) {
  Rect b = c.f.shownBounds(fonts(c));
  DisplayData* d = displayOf(c.vm, c.self);
  double w = b.width() / 20.0 * std::fabs(d->scaleX), h = b.height() / 20.0 * std::fabs(d->scaleY);
  double r = d->rotation * kPi / 180, cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
  double e = across ? w * cs + h * sn : w * sn + h * cs;
  return std::round(e * 20) / 20;
}

// Sizing a field sizes its box (in its own space), never its scale.
void setExtent(Ctx& c, const Value& v, bool across) {
  DisplayData* d = displayOf(c.vm, c.self);
  double n = c.vm.toNumber(v), scale = std::fabs(across ? d->scaleX : d->scaleY);
  // NaN, infinities and zero scale leave the box alone. Negative sizes clamp to 0 and large ones
  // to kMaxPixels.
  if (!std::isfinite(n) || scale == 0) return;
  int32_t size = int32_t(std::lround(std::clamp(n / scale, 0.0, kMaxPixels) * 20));
  // Only the far edge moves; xmin and ymin stay fixed.
  if (across)
    c.f.bounds.xmax = c.f.bounds.xmin + size;
  else
    c.f.bounds.ymax = c.f.bounds.ymin + size;
}

// Entry order fixes each property's template index. Adding an entry needs nothing else, because
// kPropertyCount is derived from the array.
const FieldProperty kProperties[] = {
    {"text", [](Ctx& c) { return Value::string(c.f.text()); }, setText},
    // An empty field has no paragraph to write.
    {"htmlText", [](Ctx& c) { return Value::string(c.f.length() ? c.f.htmlText() : ""); }, setHtml},
    {"length", [](Ctx& c) { return Value::integer(int(c.f.length())); }, nullptr},
    {"textColor", [](Ctx& c) { return Value::number(color(c.f.defaultFormat().color)); },
     [](Ctx& c, const Value& v) { c.f.setTextColor(toColor(c.vm, v)); }},
    {"type", [](Ctx& c) { return Value::string(c.f.editable ? "input" : "dynamic"); }, setType},
    {"autoSize", getAutoSize, setAutoSize},
    {"background", [](Ctx& c) { return flag(c.f.background); },
     [](Ctx& c, const Value& v) { c.f.background = c.vm.toBoolean(v); }},
    {"backgroundColor", [](Ctx& c) { return Value::number(color(c.f.backgroundColor)); },
     [](Ctx& c, const Value& v) { c.f.backgroundColor = toColor(c.vm, v); }},
    {"border", [](Ctx& c) { return flag(c.f.border); }, [](Ctx& c, const Value& v) { c.f.border = c.vm.toBoolean(v); }},
    {"borderColor", [](Ctx& c) { return Value::number(color(c.f.borderColor)); },
     [](Ctx& c, const Value& v) { c.f.borderColor = toColor(c.vm, v); }},
    {"multiline", [](Ctx& c) { return flag(c.f.multiline); },
     [](Ctx& c, const Value& v) { c.f.multiline = c.vm.toBoolean(v); }},
    {"wordWrap", [](Ctx& c) { return flag(c.f.wordWrap); },
     [](Ctx& c, const Value& v) { c.f.wordWrap = c.vm.toBoolean(v); }},
    {"selectable", [](Ctx& c) { return flag(c.f.selectable); },
     [](Ctx& c, const Value& v) { c.f.selectable = c.vm.toBoolean(v); }},
    {"embedFonts", [](Ctx& c) { return flag(c.f.embedFonts); },
     [](Ctx& c, const Value& v) { c.f.embedFonts = c.vm.toBoolean(v); }},
    {"displayAsPassword", [](Ctx& c) { return flag(c.f.password); },
     [](Ctx& c, const Value& v) { c.f.password = c.vm.toBoolean(v); }},
    {"condenseWhite", [](Ctx& c) { return flag(c.f.condenseWhite); },
     [](Ctx& c, const Value& v) { c.f.condenseWhite = c.vm.toBoolean(v); }},
    {"maxChars", [](Ctx& c) { return Value::integer(c.f.maxChars ? int(*c.f.maxChars) : 0); }, setMaxChars},
    {"restrict", [](Ctx& c) { return c.f.restrict() ? Value::string(*c.f.restrict()) : Value::null(); },
     [](Ctx& c, const Value& v) {
       // Null or undefined clears the restriction; anything else is stored as its string.
       c.f.setRestrict(v.isNullish() ? std::nullopt : std::optional<std::string>(c.vm.toString(v)));
     }},
    {"textWidth", [](Ctx& c) { return Value::number(px(c.f.layout(fonts(c)).textWidth)); }, nullptr},
    {"textHeight", [](Ctx& c) { return Value::number(px(c.f.layout(fonts(c)).textHeight)); }, nullptr},
    {"numLines", [](Ctx& c) { return Value::integer(std::max(1, c.f.numLines(fonts(c)))); }, nullptr},
    {"scrollV", [](Ctx& c) { return Value::integer(c.f.scroll()); }, setScrollV},
    {"maxScrollV", [](Ctx& c) { return Value::integer(c.f.maxScroll(fonts(c))); }, nullptr},
    {"bottomScrollV", [](Ctx& c) { return Value::integer(c.f.bottomScroll(fonts(c))); }, nullptr},
    {"scrollH", [](Ctx& c) { return Value::integer(int(std::lround(c.f.hscroll / 20))); }, setScrollH},
    {"maxScrollH", [](Ctx& c) { return Value::integer(c.f.maxHScroll(fonts(c))); }, nullptr},
    {"selectionBeginIndex", [](Ctx& c) { return Value::integer(int(c.f.selectionBegin())); }, nullptr},
    {"selectionEndIndex", [](Ctx& c) { return Value::integer(int(c.f.selectionEnd())); }, nullptr},
    {"caretIndex", [](Ctx& c) { return Value::integer(int(c.f.caret())); }, nullptr},
    {"selectedText", [](Ctx& c) { return Value::string(c.f.selectedText()); }, nullptr},
    {"antiAliasType", [](Ctx& c) { return kept(c, "antiAliasType", Value::string("normal")); },
     [](Ctx& c, const Value& v) {
       // Unknown strings are ignored silently, keeping the previously kept value.
       std::string s = c.vm.toString(v);
       if (s == "normal" || s == "advanced") keep(c, "antiAliasType", Value::string(s));
     }},
    {"gridFitType", [](Ctx& c) { return kept(c, "gridFitType", Value::string("pixel")); },
     [](Ctx& c, const Value& v) {
       std::string s = c.vm.toString(v);
       if (s == "none" || s == "pixel" || s == "subpixel") keep(c, "gridFitType", Value::string(s));
     }},
    {"sharpness", [](Ctx& c) { return kept(c, "sharpness", Value::integer(0)); },
     [](Ctx& c, const Value& v) { keep(c, "sharpness", Value::number(c.vm.toNumber(v))); }},
    {"thickness", [](Ctx& c) { return kept(c, "thickness", Value::integer(0)); },
     [](Ctx& c, const Value& v) { keep(c, "thickness", Value::number(c.vm.toNumber(v))); }},
    {"mouseWheelEnabled", [](Ctx& c) { return kept(c, "mouseWheelEnabled", flag(true)); },
     [](Ctx& c, const Value& v) { keep(c, "mouseWheelEnabled", flag(c.vm.toBoolean(v))); }},
    {"alwaysShowSelection", [](Ctx& c) { return kept(c, "alwaysShowSelection", flag(false)); },
     [](Ctx& c, const Value& v) { keep(c, "alwaysShowSelection", flag(c.vm.toBoolean(v))); }},
    {"useRichTextClipboard", [](Ctx& c) { return kept(c, "useRichTextClipboard", flag(false)); },
     [](Ctx& c, const Value& v) { keep(c, "useRichTextClipboard", flag(c.vm.toBoolean(v))); }},
    {"styleSheet", [](Ctx& c) { return kept(c, "styleSheet", Value::null()); },
     [](Ctx& c, const Value& v) { keep(c, "styleSheet", v); }},
    {"defaultTextFormat", [](Ctx& c) { return textFormatObject(c.vm, text::PartialFormat::of(c.f.defaultFormat())); },
     [](Ctx& c, const Value& v) {
       // Merges rather than replaces: only properties the TextFormat sets change the current
       // default.
       nonNull(c.vm, v, "format");
       text::TextFormat f = c.f.defaultFormat();
       partialFormatOf(c.vm, v).applyTo(f);
       c.f.setDefaultFormat(f);
     }},
    {"width", [](Ctx& c) { return Value::number(extent(c, true)); },
     [](Ctx& c, const Value& v) { setExtent(c, v, true); }},
    {"height", [](Ctx& c) { return Value::number(extent(c, false)); },
     [](Ctx& c, const Value& v) { setExtent(c, v, false); }},
};
constexpr int kPropertyCount = int(sizeof(kProperties) / sizeof(kProperties[0]));

template <int I>
Value propGet(Vm& vm, const Value& s, const Value*, int) {
  // field() creates the backing field if it is missing, so reading a property on a fresh instance
  // works.
  Ctx c{vm, s, field(vm, s)};
  return kProperties[I].get(c);
}
template <int I>
Value propSet(Vm& vm, const Value& s, const Value* a, int n) {
  Ctx c{vm, s, field(vm, s)};
  // A missing argument reaches the setter through arg(). syncBounds then runs after every setter,
  // even ones that cannot move the box.
  kProperties[I].set(c, arg(a, n, 0));
  syncBounds(vm, s);
  return Value();
}
// Expands to one getter per entry, plus a setter only where set is non-null, leaving read-only
// properties without one.
template <int... I>
void installProps(Vm& vm, ClassObject* cls, std::integer_sequence<int, I...>) {
  ((vm.getter(cls, kProperties[I].name, propGet<I>),
    kProperties[I].set ? vm.setter(cls, kProperties[I].name, propSet<I>) : void()),
   ...);
}

// ---- text and selection --------------------------------------------------------------------

Value appendText(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  // A replacement of the empty range at the end, with line ends converted as setText does.
  f.replaceText(f.length(), f.length(), text::fieldLineEnds(vm.toString(arg(a, c, 0))));
  syncBounds(vm, s);
  return Value();
}

Value replaceText(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int begin = vm.toInt(arg(a, c, 0)), end = vm.toInt(arg(a, c, 1));
  // Throws RangeError 2006 for a negative begin, end before begin, or end past the text. begin
  // equal to end inserts: (5, 5, "x") on a 5-character field appends.
  if (begin < 0 || end < begin || size_t(end) > f.length()) outOfBounds(vm);
  f.replaceText(size_t(begin), size_t(end), text::fieldLineEnds(vm.toString(arg(a, c, 2))));
  syncBounds(vm, s);
  return Value();
}

Value replaceSelectedText(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  // Read before replaceText, since the replacement moves the selection.
  size_t begin = f.selectionBegin();
  std::string t = text::fieldLineEnds(vm.toString(arg(a, c, 0)));
  f.replaceText(begin, f.selectionEnd(), t);
  // Counts code points, not UTF-8 bytes: inserting "é" at 3 puts the caret at 4.
  size_t caret = begin + text::fromUtf8(t).size();
  f.setSelection(caret, caret);
  syncBounds(vm, s);
  return Value();
}

Value setSelection(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  // Negatives become 0 and reversed arguments are swapped: (7, 3) selects 3..7. Values past the
  // text are passed on as they are.
  int begin = std::max(0, vm.toInt(arg(a, c, 0))), end = std::max(0, vm.toInt(arg(a, c, 1)));
  f.setSelection(size_t(std::min(begin, end)), size_t(std::max(begin, end)));
  return Value();
}

// ---- formats -------------------------------------------------------------------------------

Value getTextFormat(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int n = int(f.length());
  // Omitted arguments cover the whole text. Only one argument gives begin..end: getTextFormat(3)
  // on 10 characters reads 3..10.
  int begin = indexArg(vm, a, c, 0, -1), end = indexArg(vm, a, c, 1, -1);
  if (begin == -1) begin = 0;
  if (end == -1) end = n;
  // With text present, an empty or reversed range throws. An empty field reaches the empty case
  // and gets a format with nothing set.
  if (begin < 0 || begin > n || (n > 0 && end <= begin)) outOfBounds(vm);
  // An end past the text is cut to its length rather than rejected.
  end = std::min(end, n);
  if (begin >= end) return textFormatObject(vm, {});
  return textFormatObject(vm, text::commonFormat(f.content(), size_t(begin), size_t(end), f.defaultFormat()));
}

Value setTextFormat(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  Value fmt = arg(a, c, 0);
  nonNull(vm, fmt, "format");
  int n = int(f.length());
  int begin = indexArg(vm, a, c, 1, -1), end = indexArg(vm, a, c, 2, -1);
  // No begin means 0, and end defaults to the length only when it was omitted too.
  if (begin == -1) begin = 0, end = end == -1 ? n : end;
  // Only begin given formats that one character: setTextFormat(f, 4) on 10 characters covers 4..5,
  // and on 4 characters it throws.
  if (end == -1) end = begin + 1;
  if (begin < 0 || end < begin || end > n) outOfBounds(vm);
  text::PartialFormat p = partialFormatOf(vm, fmt);
  // Each span in the range keeps what the format leaves unset.
  struct Piece {
    size_t begin, end;
    text::TextFormat format;
  };
  std::vector<Piece> pieces;
  size_t from = 0;
  for (const auto& span : f.content().spans) {
    // Intersects each span [from, span.end) with the range. With spans ending at 4 and 10 and a
    // range of 2..6, the pieces are 2..4 and 4..6.
    size_t b = std::max(from, size_t(begin)), e = std::min(span.end, size_t(end));
    if (b < e) {
      pieces.push_back({b, e, span.format});
      p.applyTo(pieces.back().format);
    }
    from = span.end;
  }
  for (const Piece& piece : pieces) f.setFormat(piece.begin, piece.end, piece.format);
  syncBounds(vm, s);
  return Value();
}

// The spans of the text with their formats (an undocumented method movies use).
Value getTextRuns(Vm& vm, const Value& s, const Value*, int) {
  text::TextField& f = field(vm, s);
  std::vector<Value> runs;
  size_t from = 0;
  for (const auto& span : f.content().spans) {
    Object* run = vm.newObject();
    vm.setPublic(Value::object(run), "beginIndex", Value::integer(int(from)));
    vm.setPublic(Value::object(run), "endIndex", Value::integer(int(span.end)));
    vm.setPublic(Value::object(run), "textFormat", textFormatObject(vm, text::PartialFormat::of(span.format)));
    runs.push_back(Value::object(run));
    from = span.end;
  }
  return Value::object(vm.newArray(std::move(runs)));
}

// ---- lines and characters ------------------------------------------------------------------

const text::TextLayout& layoutOf(Vm& vm, text::TextField& f) { return f.layout(fontsOf(vm)); }

// The layout's offset for the current scroll: lines above the first shown are above 0.
float scrollTop(const text::TextLayout& l, const text::TextField& f) {
  if (l.lines.empty()) return 0;
  size_t first = std::min(size_t(std::max(f.scroll(), 1) - 1), l.lines.size() - 1);
  return l.lines[first].top - l.lines[0].top;
}

// Line k owns [its begin, the next line's begin). The last line is open-ended, so an index past
// the text still maps to it. -1 comes only before the first line or when there are no lines.
int lineOfChar(const text::TextLayout& l, size_t i) {
  for (size_t k = 0; k < l.lines.size(); ++k) {
    size_t next = k + 1 < l.lines.size() ? l.lines[k + 1].begin : SIZE_MAX;
    if (i >= l.lines[k].begin && i < next) return int(k);
  }
  return -1;
}

// With no lines, index 0 is still accepted. Callers then answer zeros or an empty string for it.
int lineArg(Vm& vm, const text::TextLayout& l, const Value* a, int c) {
  int i = vm.toInt(arg(a, c, 0));
  if (i < 0 || size_t(i) >= std::max<size_t>(l.lines.size(), 1)) outOfBounds(vm);
  return i;
}

// Runs to the next line's begin, so trailing break characters count. The last line ends at the
// text length.
size_t lineEnd(const text::TextLayout& l, size_t k, size_t length) {
  return k + 1 < l.lines.size() ? l.lines[k + 1].begin : length;
}

Value getCharBoundaries(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int i = vm.toInt(arg(a, c, 0));
  const text::TextLayout& l = layoutOf(vm, f);
  // Needs charX for both i and i + 1; otherwise the answer is null.
  if (i < 0 || size_t(i) >= f.length() || size_t(i) + 1 >= l.charX.size()) return Value::null();
  int k = lineOfChar(l, size_t(i));
  // Characters past the line's end, such as its break, get null.
  if (k < 0 || size_t(i) >= l.lines[size_t(k)].end) return Value::null();
  // Lines scrolled out of view have no boxes; the first line shown always has.
  int top = f.scroll() - 1, bottom = std::max(top, f.bottomScroll(fontsOf(vm)) - 1);
  if (k < top || k > bottom) return Value::null();
  const text::LineBox& line = l.lines[size_t(k)];
  // The last character on a line takes its right edge from the line, since the next charX belongs
  // to the next line.
  float right = size_t(i) + 1 < line.end ? l.charX[size_t(i) + 1] : line.right;
  double x = px(l.charX[size_t(i)] - f.hscroll), w = px(right - l.charX[size_t(i)]);
  double y = px(line.top - scrollTop(l, f)), h = px(line.ascent + line.descent);
  if (w <= 0 || h <= 0) return Value::null();  // no glyph, or no font to show it
  Value args[] = {Value::number(x), Value::number(y), Value::number(w), Value::number(h)};
  return vm.constructInstance(vm.findClass("flash.geom.Rectangle"), args, 4);
}

Value getLineMetrics(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  int k = lineArg(vm, l, a, c);
  text::LineBox line = size_t(k) < l.lines.size() ? l.lines[size_t(k)] : text::LineBox{};
  Value args[] = {Value::number(px(line.left)),
                  Value::number(px(line.width)),
                  Value::number(px(line.ascent + line.descent + line.leading)),
                  Value::number(px(line.ascent)),
                  Value::number(px(line.descent)),
                  Value::number(px(line.leading))};
  return vm.constructInstance(vm.findClass("flash.text.TextLineMetrics"), args, 6);
}

Value getLineOffset(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  int k = lineArg(vm, l, a, c);
  return Value::integer(size_t(k) < l.lines.size() ? int(l.lines[size_t(k)].begin) : 0);
}

Value getLineLength(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  int k = lineArg(vm, l, a, c);
  if (size_t(k) >= l.lines.size()) return Value::integer(0);
  return Value::integer(int(lineEnd(l, size_t(k), f.length()) - l.lines[size_t(k)].begin));
}

Value getLineText(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  int k = lineArg(vm, l, a, c);
  if (size_t(k) >= l.lines.size()) return Value::string("");
  size_t b = l.lines[size_t(k)].begin, e = lineEnd(l, size_t(k), f.length());
  // Includes the line's break characters, as getLineLength counts them.
  return Value::string(text::toUtf8(f.content().text.substr(b, e - b)));
}

Value getLineIndexOfChar(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int i = vm.toInt(arg(a, c, 0));
  // -1 for indexes outside the text, including any index on an empty field.
  if (i < 0 || size_t(i) >= f.length()) return Value::integer(-1);
  return Value::integer(lineOfChar(layoutOf(vm, f), size_t(i)));
}

bool paragraphEnd(char32_t ch) { return ch == U'\r' || ch == U'\n'; }

// Walks back to just after the previous CR or LF: in "ab\ncd", index 4 gives 3.
Value getFirstCharInParagraph(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int i = vm.toInt(arg(a, c, 0));
  if (i < 0 || size_t(i) >= f.length()) return Value::integer(-1);
  const std::u32string& t = f.content().text;
  size_t b = size_t(i);
  while (b > 0 && !paragraphEnd(t[b - 1])) --b;
  return Value::integer(int(b));
}

// In "ab\ncd", index 1 gives 3 (the break counted) and index 4 gives 2.
Value getParagraphLength(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  int i = vm.toInt(arg(a, c, 0));
  if (i < 0 || size_t(i) >= f.length()) return Value::integer(-1);
  const std::u32string& t = f.content().text;
  size_t b = size_t(i), e = size_t(i);
  while (b > 0 && !paragraphEnd(t[b - 1])) --b;
  while (e < t.size() && !paragraphEnd(t[e])) ++e;
  if (e < t.size()) ++e;  // the paragraph's break counts
  return Value::integer(int(e - b));
}

// The line under a point in the field's space (pixels), or -1.
int lineAtPoint(const text::TextLayout& l, const text::TextField& f, double y) {
  float ty = float(y * 20) + scrollTop(l, f);
  for (size_t k = 0; k < l.lines.size(); ++k)
    if (ty >= l.lines[k].top && ty < l.lines[k].bottom() + l.lines[k].leading) return int(k);
  return -1;
}

Value getLineIndexAtPoint(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  // Only the y argument is read. x does not matter for the line.
  return Value::integer(lineAtPoint(l, f, vm.toNumber(arg(a, c, 1))));
}

Value getCharIndexAtPoint(Vm& vm, const Value& s, const Value* a, int c) {
  text::TextField& f = field(vm, s);
  const text::TextLayout& l = layoutOf(vm, f);
  int k = lineAtPoint(l, f, vm.toNumber(arg(a, c, 1)));
  if (k < 0) return Value::integer(-1);
  // x is shifted by the horizontal scroll. Each character owns [charX[i], charX[i + 1]), so a
  // point past the last character gives -1.
  float x = float(vm.toNumber(arg(a, c, 0)) * 20) + f.hscroll;
  const text::LineBox& line = l.lines[size_t(k)];
  for (size_t i = line.begin; i < line.end && i + 1 < l.charX.size(); ++i)
    if (x >= l.charX[i] && x < l.charX[i + 1]) return Value::integer(int(i));
  return Value::integer(-1);
}

// Creates the backing field and its bounds at construction, so containers measure the field before
// any property is touched.
Value textFieldInit(Vm& vm, const Value& s, const Value*, int) {
  field(vm, s);
  syncBounds(vm, s);
  return Value();
}

}  // namespace

// Unlike field(), never creates a backing field and never throws.
text::TextField* textFieldOf(Vm& vm, const Value& v) {
  DisplayData* d = displayOf(vm, v);
  return d ? d->field.get() : nullptr;
}

// Builds TextField on InteractiveObject, hooks construction to textFieldInit, then registers the
// property table and the methods with their declared argument counts.
void installTextField(Vm& vm) {
  ClassObject* interactive = vm.findClass("flash.display.InteractiveObject");
  ClassObject* cls = vm.defineClass("flash.text", "TextField", interactive, nullptr, ObjKind::Plain, true);
  cls->nativeInit = textFieldInit;
  installProps(vm, cls, std::make_integer_sequence<int, kPropertyCount>());
  static const struct {
    const char* name;
    NativeFn fn;
    int length;
  } kMethods[] = {
      {"appendText", appendText, 1},
      {"replaceText", replaceText, 3},
      {"replaceSelectedText", replaceSelectedText, 1},
      {"setSelection", setSelection, 2},
      {"getTextFormat", getTextFormat, 2},
      {"setTextFormat", setTextFormat, 3},
      {"getTextRuns", getTextRuns, 0},
      {"getCharBoundaries", getCharBoundaries, 1},
      {"getLineMetrics", getLineMetrics, 1},
      {"getLineOffset", getLineOffset, 1},
      {"getLineLength", getLineLength, 1},
      {"getLineText", getLineText, 1},
      {"getLineIndexOfChar", getLineIndexOfChar, 1},
      {"getFirstCharInParagraph", getFirstCharInParagraph, 1},
      {"getParagraphLength", getParagraphLength, 1},
      {"getLineIndexAtPoint", getLineIndexAtPoint, 2},
      {"getCharIndexAtPoint", getCharIndexAtPoint, 2},
  };
  for (const auto& m : kMethods) vm.method(cls, m.name, m.fn, m.length);
}

}  // namespace swf::avm2
