// TextField: its properties (getters and setters on the prototype, in Flash Player's order),
// its methods, and MovieClip.createTextField.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/clip_properties.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/text_fields.h"
#include "swf/text/format_range.h"

namespace swf::avm1 {
namespace {

text::FontLibrary& fontsOf(Machine& m) { return m.context().library->fonts(); }

// Packs the red, green and blue channels into one 0xRRGGBB number and drops alpha: r=0x12, g=0x34,
// b=0x56 gives 0x123456, that is 1193046.
double colorOf(const Rgba& c) { return double((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b); }
// The number is taken as an unsigned 32-bit value. Bits 16 to 23 become red, 8 to 15 green and 0
// to 7 blue, higher bits are dropped, and alpha is always opaque. For example, -1 becomes
// 0xFFFFFFFF, which gives white.
Rgba toColor(Machine& m, const Value& v) {
  uint32_t n = toUint32(m.toNumber(v));
  return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 255};
}

// Properties scripts keep on a field that the field itself does not use.
Object* extras(Machine& m, Object* o) {
  // The side object is created on first use, so even a getter that only reads an extra property
  // leaves one attached to the field object.
  if (!o->data) o->data = m.newObject();
  return o->data;
}

// Built fresh for each property access by propertyGet or propertySet, and holds references into
// the field being read or written.
struct Ctx {
  Machine& m;
  Object* o;
  DisplayObject& d;
  text::TextField& f;
};

using Getter = Value (*)(Ctx&);
using Setter = void (*)(Ctx&, const Value&);

// Line ends in the script's string are normalized by fieldLineEnds before the field stores the
// text, and textChanged follows every change.
void setText(Ctx& c, const Value& v) {
  c.f.setText(text::fieldLineEnds(c.m.toString(v)));
  textChanged(c.m, c.d);
}

Value getAutoSize(Ctx& c) {
  // Indexed by the AutoSize enum's value, so this order must match the enum's order.
  static const char* const names[] = {"none", "left", "center", "right"};
  return Value(names[int(c.f.autoSize)]);
}
void setAutoSize(Ctx& c, const Value& v) {
  using text::AutoSize;
  // A Boolean is accepted as well: true means "left" and false means "none". Any other value goes
  // through the string comparison below, where an unknown name also gives "none".
  if (v.type == Type::Boolean) {
    c.f.autoSize = v.b ? AutoSize::Left : AutoSize::None;
    return;
  }
  std::string s = propertyKey(c.m.toString(v), 0);
  c.f.autoSize = s == "left"     ? AutoSize::Left
                 : s == "center" ? AutoSize::Center
                 : s == "right"  ? AutoSize::Right
                                 : AutoSize::None;
}

void setTextColor(Ctx& c, const Value& v) { c.f.setTextColor(toColor(c.m, v)); }

int maxHScroll(Ctx& c) { return c.f.maxHScroll(fontsOf(c.m)); }

// NaN and the infinities leave the scroll unchanged. Other values are truncated and clamped to
// 1..maxscroll, so 0 becomes 1 and 3.7 becomes 3.
void setScroll(Ctx& c, const Value& v) {
  double n = c.m.toNumber(v);
  if (!std::isfinite(n)) return;
  c.f.setScroll(std::clamp(int(n), 1, c.f.maxScroll(fontsOf(c.m))));
}

Value extra(Ctx& c, const char* name) { return c.m.getOf(extras(c.m, c.o), name); }
void setExtra(Ctx& c, const char* name, const Value& v) { c.m.set(extras(c.m, c.o), name, v); }

// A property's position in kProperties is its id. installTextField gives that id to the property's
// getter and setter functions, and propertyGet and propertySet index the table by it.
struct FieldProperty {
  const char* name;
  Getter get;
  Setter set;  // null: read-only
};

// In the order Flash Player adds them (enumeration shows the newest first).
const FieldProperty kProperties[] = {
    {"gridFitType",
     [](Ctx& c) {
       // Unset, it reads as "pixel". The setter stores only "none", "pixel" or "subpixel", and any
       // other string keeps the previous value.
       Value v = extra(c, "gridFitType");
       return v.isUndefined() ? Value("pixel") : v;
     },
     [](Ctx& c, const Value& v) {
       std::string s = c.m.toString(v);
       if (s == "none" || s == "pixel" || s == "subpixel") setExtra(c, "gridFitType", Value(s));
     }},
    {"antiAliasType",
     [](Ctx& c) {
       Value v = extra(c, "antiAliasType");
       return v.isUndefined() ? Value("normal") : v;
     },
     [](Ctx& c, const Value& v) {
       std::string s = c.m.toString(v);
       if (s == "normal" || s == "advanced") setExtra(c, "antiAliasType", Value(s));
     }},
    {"thickness",
     [](Ctx& c) {
       Value v = extra(c, "thickness");
       return v.isUndefined() ? Value(0.0) : v;
     },
     [](Ctx& c, const Value& v) { setExtra(c, "thickness", Value(c.m.toNumber(v))); }},
    {"sharpness",
     [](Ctx& c) {
       Value v = extra(c, "sharpness");
       return v.isUndefined() ? Value(0.0) : v;
     },
     [](Ctx& c, const Value& v) { setExtra(c, "sharpness", Value(c.m.toNumber(v))); }},
    {"filters",
     [](Ctx& c) {
       Value v = extra(c, "filters");
       return v.isUndefined() ? Value(c.m.newArray()) : v;
     },
     [](Ctx& c, const Value& v) { setExtra(c, "filters", v); }},
    {"scroll", [](Ctx& c) { return Value(double(c.f.scroll())); }, setScroll},
    {"maxscroll", [](Ctx& c) { return Value(double(c.f.maxScroll(fontsOf(c.m)))); }, nullptr},
    {"borderColor", [](Ctx& c) { return Value(colorOf(c.f.borderColor)); },
     [](Ctx& c, const Value& v) { c.f.borderColor = toColor(c.m, v); }},
    {"backgroundColor", [](Ctx& c) { return Value(colorOf(c.f.backgroundColor)); },
     [](Ctx& c, const Value& v) { c.f.backgroundColor = toColor(c.m, v); }},
    {"textColor", [](Ctx& c) { return Value(colorOf(c.f.defaultFormat().color)); }, setTextColor},
    {"tabIndex", [](Ctx& c) { return extra(c, "tabIndex"); },
     // Kept as an unsigned 32-bit integer (-4 is 4294967292); undefined and null unset it.
     [](Ctx& c, const Value& v) {
       setExtra(c, "tabIndex", v.isNullish() ? Value() : Value(double(toUint32(c.m.toNumber(v)))));
     }},
    {"autoSize", getAutoSize, setAutoSize},
    {"text",
     [](Ctx& c) {
       // The bound variable's value is pulled into the field first, so the text read here is
       // current; htmlText and length do the same.
       syncFromVariable(c.m, c.d, true);
       return Value(c.f.text());
     },
     setText},
    {"type", [](Ctx& c) { return Value(c.f.editable ? "input" : "dynamic"); },
     [](Ctx& c, const Value& v) {
       std::string s = propertyKey(c.m.toString(v), 0);
       if (s == "input" || s == "dynamic") c.f.editable = s == "input";
     }},
    {"htmlText",
     [](Ctx& c) {
       syncFromVariable(c.m, c.d, true);
       // With html off, the plain text is returned, and the setter below also treats its value as
       // plain text.
       return Value(c.f.html ? c.f.htmlText() : c.f.text());
     },
     [](Ctx& c, const Value& v) {
       if (!c.f.html) return setText(c, v);
       c.f.setHtmlText(c.m.toString(v));
       textChanged(c.m, c.d);
     }},
    {"variable", [](Ctx& c) { return c.f.variable.empty() ? Value::null() : Value(c.f.variable); },
     [](Ctx& c, const Value& v) {
       // A null, undefined or empty name removes the binding and leaves the text as it is. A new
       // name first resets the text to the field's initial text, then binds the variable.
       c.f.variable = v.isNullish() ? "" : c.m.toString(v);
       if (c.f.variable.empty()) return;
       c.f.setText(c.f.initialText);
       bindVariable(c.m, c.d);
     }},
    {"hscroll", [](Ctx& c) { return Value(std::round(double(c.f.hscroll) / 20)); },
     [](Ctx& c, const Value& v) {
       double n = c.m.toNumber(v);
       if (std::isfinite(n)) c.f.hscroll = float(std::clamp(int(n), 0, maxHScroll(c)) * 20);
     }},
    {"maxhscroll", [](Ctx& c) { return Value(double(maxHScroll(c))); }, nullptr},
    {"maxChars", [](Ctx& c) { return c.f.maxChars && *c.f.maxChars ? Value(double(*c.f.maxChars)) : Value::null(); },
     [](Ctx& c, const Value& v) {
       double n = c.m.toNumber(v);
       // Null, undefined, NaN, the infinities and values of zero or below all remove the limit.
       // Other values are capped at 65535 and truncated, so 12.9 becomes 12.
       if (v.isNullish() || !std::isfinite(n) || n <= 0)
         c.f.maxChars.reset();
       else
         c.f.maxChars = uint16_t(std::min(n, 65535.0));
     }},
    {"embedFonts", [](Ctx& c) { return Value(c.f.embedFonts); },
     [](Ctx& c, const Value& v) { c.f.embedFonts = c.m.toBoolean(v); }},
    {"html", [](Ctx& c) { return Value(c.f.html); }, [](Ctx& c, const Value& v) { c.f.html = c.m.toBoolean(v); }},
    {"border", [](Ctx& c) { return Value(c.f.border); }, [](Ctx& c, const Value& v) { c.f.border = c.m.toBoolean(v); }},
    {"background", [](Ctx& c) { return Value(c.f.background); },
     [](Ctx& c, const Value& v) { c.f.background = c.m.toBoolean(v); }},
    {"wordWrap", [](Ctx& c) { return Value(c.f.wordWrap); },
     [](Ctx& c, const Value& v) { c.f.wordWrap = c.m.toBoolean(v); }},
    {"password", [](Ctx& c) { return Value(c.f.password); },
     [](Ctx& c, const Value& v) { c.f.password = c.m.toBoolean(v); }},
    {"multiline", [](Ctx& c) { return Value(c.f.multiline); },
     [](Ctx& c, const Value& v) { c.f.multiline = c.m.toBoolean(v); }},
    {"selectable", [](Ctx& c) { return Value(c.f.selectable); },
     [](Ctx& c, const Value& v) { c.f.selectable = c.m.toBoolean(v); }},
    {"length",
     [](Ctx& c) {
       syncFromVariable(c.m, c.d, true);
       return Value(double(c.f.length()));
     },
     nullptr},
    {"bottomScroll", [](Ctx& c) { return Value(double(c.f.bottomScroll(fontsOf(c.m)))); }, nullptr},
    {"textWidth", [](Ctx& c) { return Value(std::floor(c.f.layout(fontsOf(c.m)).textWidth / 20)); }, nullptr},
    {"textHeight", [](Ctx& c) { return Value(std::floor(c.f.layout(fontsOf(c.m)).textHeight / 20)); }, nullptr},
    {"restrict", [](Ctx& c) { return c.f.restrict() ? Value(*c.f.restrict()) : Value::null(); },
     [](Ctx& c, const Value& v) {
       std::string r = v.isNullish() ? std::string() : c.m.toString(v);
       // An empty list is no restriction, as null is.
       if (r.empty())
         c.f.setRestrict(std::nullopt);
       else
         c.f.setRestrict(r);
     }},
    {"condenseWhite", [](Ctx& c) { return Value(c.f.condenseWhite); },
     [](Ctx& c, const Value& v) { c.f.condenseWhite = c.m.toBoolean(v); }},
    {"mouseWheelEnabled",
     [](Ctx& c) {
       // Unset, it reads as true; the setter stores a Boolean.
       Value v = extra(c, "mouseWheelEnabled");
       return v.isUndefined() ? Value(true) : v;
     },
     [](Ctx& c, const Value& v) { setExtra(c, "mouseWheelEnabled", Value(c.m.toBoolean(v))); }},
    {"styleSheet", [](Ctx& c) { return extra(c, "styleSheet"); },
     [](Ctx& c, const Value& v) { setExtra(c, "styleSheet", v); }},
};
constexpr int kPropertyCount = int(sizeof(kProperties) / sizeof(kProperties[0]));

// Returns undefined when the target is not a field or the calling function's id is outside the
// table.
Value propertyGet(Machine& m, Object* self, const Value& t, Args&) {
  DisplayObject* d = fieldOf(t);
  if (!d || self->nativeId < 0 || self->nativeId >= kPropertyCount) return Value();
  Ctx c{m, t.o, *d, *d->field};
  return kProperties[self->nativeId].get(c);
}

Value propertySet(Machine& m, Object* self, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  // Properties without a setter accept assignment without effect, and the call always returns
  // undefined.
  if (!d || self->nativeId < 0 || self->nativeId >= kPropertyCount || !kProperties[self->nativeId].set) return Value();
  Ctx c{m, t.o, *d, *d->field};
  kProperties[self->nativeId].set(c, arg(a, 0));
  return Value();
}

// ---- methods -------------------------------------------------------------------------------

// A range argument: a character index clamped to the text.
size_t indexArg(Machine& m, const Value& v, size_t length) {
  // The negated comparison also catches NaN, which gives 0. Fractions are cut by the conversion,
  // so 2.9 becomes 2, and 7.6 with a text length of 5 becomes 5.
  double n = m.toNumber(v);
  if (!(n >= 0)) return 0;
  return size_t(std::min(n, double(length)));
}

Value getTextFormat(Machine& m, Object*, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  if (!d) return Value();
  text::TextField& f = *d->field;
  size_t n = f.length(), begin = 0, end = n;
  // With no first argument, or an undefined one, the whole text is used. A begin without an end
  // covers one character.
  if (!a.empty() && !arg(a, 0).isUndefined()) {
    begin = indexArg(m, a[0], n);
    // For a text of length 10, (3) gives [3,4); (9,2) gives end 2, which the std::max below turns
    // into the empty range [9,9).
    end = a.size() > 1 && !a[1].isUndefined() ? indexArg(m, a[1], n) : std::min(begin + 1, n);
  }
  return Value(textFormatOf(m, f, begin, std::max(begin, end)));
}

Value setTextFormat(Machine& m, Object*, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  if (!d || a.empty()) return Value();
  text::TextField& f = *d->field;
  size_t n = f.length(), begin = 0, end = n;
  // The format is always the last argument. One argument covers the whole text, two cover the
  // single character at the first index, and three cover [first, second).
  Value format = a.back();
  if (!format.isObject()) return Value();
  if (a.size() >= 2) {
    begin = indexArg(m, a[0], n);
    end = a.size() >= 3 ? indexArg(m, a[1], n) : std::min(begin + 1, n);
  }
  // Each span keeps what the format leaves unset.
  std::vector<std::pair<std::pair<size_t, size_t>, text::TextFormat>> changes;
  size_t from = 0;
  // Each span ends where the next begins; `from` is the current span's start. For spans ending at
  // 4 and 10, the range [2,6) yields [2,4) and [4,6), each keeping its span's own properties where
  // the format sets none.
  for (const auto& span : f.content().spans) {
    size_t b = std::max(from, begin), e = std::min(span.end, end);
    if (b < e) {
      text::TextFormat g = span.format;
      applyTextFormat(m, format.o, g);
      changes.push_back({{b, e}, g});
    }
    from = span.end;
  }
  // Changes are applied only after the walk, so setFormat cannot alter the span list while it is
  // being traversed.
  for (auto& [range, g] : changes) f.setFormat(range.first, range.second, g);
  if (n == 0 || (begin == 0 && end >= n)) {
    // A whole-text format also reaches the paragraph properties of an empty text.
    text::TextFormat g = f.defaultFormat();
    // An empty text has no spans for the loop to change, so the format goes into the field's
    // default format instead.
    if (n == 0) {
      applyTextFormat(m, format.o, g);
      f.setDefaultFormat(g);
    }
  }
  return Value();
}

Value getNewTextFormat(Machine& m, Object*, const Value& t, Args&) {
  DisplayObject* d = fieldOf(t);
  return d ? Value(newTextFormat(m, &d->field->defaultFormat())) : Value();
}

// Merged onto the current default format: properties the script object holds as null keep their
// present values.
Value setNewTextFormat(Machine& m, Object*, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  if (!d || !arg(a, 0).isObject()) return Value();
  text::TextFormat f = d->field->defaultFormat();
  applyTextFormat(m, a[0].o, f);
  d->field->setDefaultFormat(f);
  return Value();
}

Value replaceText(Machine& m, Object*, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  if (!d || a.size() < 3) return Value();
  size_t n = d->field->length();
  double b = m.toNumber(a[0]), e = m.toNumber(a[1]);
  // The raw numbers are checked before clamping. A negative or NaN begin, or an end below begin,
  // does nothing. replaceText(2, 100, "x") on a 5-character text replaces [2,5).
  if (!(b >= 0) || !(e >= b)) return Value();
  d->field->replaceText(indexArg(m, a[0], n), indexArg(m, a[1], n), text::fieldLineEnds(m.toString(a[2])));
  textChanged(m, *d);
  return Value();
}

Value replaceSel(Machine& m, Object*, const Value& t, Args& a) {
  DisplayObject* d = fieldOf(t);
  if (!d || a.empty()) return Value();
  text::TextField& f = *d->field;
  size_t begin = f.selectionBegin();
  std::string s = text::fieldLineEnds(m.toString(a[0]));
  f.replaceText(begin, f.selectionEnd(), s);
  // The caret lands after the inserted text, counted in characters rather than UTF-8 bytes.
  // Replacing [1,3) with "é" puts it at 2.
  size_t at = begin + text::fromUtf8(s).size();
  f.setSelection(at, at);
  textChanged(m, *d);
  return Value();
}

Value getDepth(Machine&, Object*, const Value& t, Args&) {
  DisplayObject* d = fieldOf(t);
  return d ? Value(double(fieldDepth(*d))) : Value();
}

Value removeTextField(Machine& m, Object*, const Value& t, Args&) {
  DisplayObject* d = fieldOf(t);
  Timeline* holder = fieldHolder(t);
  if (!d || !holder) return Value();
  // A negative script depth leaves the field in place. Other depths are shifted by kDepthOffset,
  // as createTextField shifts them when placing.
  int depth = fieldDepth(*d);
  if (depth >= 0) holder->removeAt(Depth(depth + kDepthOffset), m.context());
  return Value();
}

Value getFontList(Machine& m, Object*, const Value&, Args&) {
  std::vector<Value> names;
  // The same fixed names are returned whatever fonts the movie holds.
  for (const char* n : {"_sans", "_serif", "_typewriter", "Arial", "Courier New", "Times New Roman", "Verdana"})
    names.push_back(Value(n));
  return Value(m.newArray(std::move(names)));
}

Value createTextField(Machine& m, Object*, const Value& t, Args& a) {
  Timeline* tl = m.timelineOf(t);
  // Arguments are name, depth, x, y, width and height; with fewer than six, nothing is made.
  if (!tl || a.size() < 6) return Value();
  double depth = m.toNumber(a[1]);
  if (!std::isfinite(depth)) return Value();
  // The depth is truncated and offset, and it must then fit in 0..2147483647, otherwise nothing is
  // made.
  double internal = std::trunc(depth) + kDepthOffset;
  if (internal < 0 || internal > 2147483647.0) return Value();
  // Each creation is charged against the machine's budget, and none is made once the budget is
  // used up.
  m.charge(100);
  if (!m.budgetLeft()) return Value();
  // Pixels to twips, clamped to ±1e9; NaN and the infinities become 0.
  auto twips = [&](const Value& v) {
    double n = m.toNumber(v);
    return std::isfinite(n) ? int32_t(std::clamp(n * 20, -1e9, 1e9)) : 0;
  };
  // Negative sizes are made positive: a width of -50 gives 1000 twips.
  int32_t w = std::abs(twips(a[4])), h = std::abs(twips(a[5]));
  auto field = std::make_unique<text::TextField>(Rect{0, w, 0, h});
  DisplayObject* d = tl->placeField(Depth(internal), std::move(field), m.toString(a[0]), m.context());
  // placeField may refuse the placement, in which case undefined is returned and no position is
  // set.
  if (!d) return Value();
  d->place.matrix.tx = float(twips(a[2]));
  d->place.matrix.ty = float(twips(a[3]));
  Object* o = fieldObject(m, *d);
  // The field's script object is fetched either way, but only SWF 8 and later return it.
  return m.version() >= 8 ? Value(o) : Value();
}

// Scripts constructing a TextField get undefined; fields are made through createTextField.
Value textFieldCtor(Machine&, Object*, const Value&, Args&) { return Value(); }

}  // namespace

void installTextField(Machine& m) {
  Object* proto = m.newObject();
  Object* ctor = defineClass(m, "TextField", textFieldCtor, nullptr, proto);
  // Each property starts as undefined and then gets accessor functions whose id is its table
  // index. Read-only entries get a setter too, which propertySet ignores.
  for (int i = 0; i < kPropertyCount; ++i) {
    m.defineOwn(proto, kProperties[i].name, Value());
    Property* p = m.findOwn(proto, kProperties[i].name);
    p->getter = m.newFunction(propertyGet, i);
    p->setter = m.newFunction(propertySet, i);
  }
  for (auto [name, fn] : {std::pair<const char*, NativeFn>{"replaceText", replaceText},
                          {"getDepth", getDepth},
                          {"setNewTextFormat", setNewTextFormat},
                          {"getNewTextFormat", getNewTextFormat},
                          {"removeTextField", removeTextField},
                          {"setTextFormat", setTextFormat},
                          {"getTextFormat", getTextFormat},
                          {"replaceSel", replaceSel}})
    method(m, proto, name, fn);
  if (Property* p = m.findOwn(proto, "replaceText")) p->flags |= 0x400;  // from SWF 7
  // The SWF 8 properties: listed before, but unset.
  for (const char* name : {"filters", "sharpness", "thickness", "antiAliasType", "gridFitType"})
    if (Property* p = m.findOwn(proto, name)) p->flags |= 0x1000;
  method(m, ctor, "getFontList", getFontList);
  installStyleSheet(m, ctor);
  // Fields broadcast to listeners (onChanged, onScroller) as AsBroadcaster would set up.
  Value bc = m.getOf(m.global(), "AsBroadcaster");
  // Runs only if AsBroadcaster is already a global object, so AsBroadcaster must be installed
  // before this function; otherwise fields are silently left without broadcasting.
  if (bc.isObject()) m.callMethod(bc, "initialize", {Value(proto)});
  // Installed on the MovieClip prototype, so every clip can create fields.
  method(m, m.clipProto, "createTextField", createTextField);
}

}  // namespace swf::avm1
