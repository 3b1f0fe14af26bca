// TextFormat: a bag of optional format properties (null: not set), with the coercions
// Flash Player's setters apply, and its conversions to and from the text layer's formats.
//
// The properties are getters and setters on TextFormat.prototype; each instance keeps
// its values in a side object (Object::data) and has getTextExtent of its own.
#include <algorithm>
#include <cmath>
#include <limits>

#include "swf/avm1/builtins.h"
#include "swf/avm1/convert.h"
#include "swf/avm1/text_fields.h"
#include "swf/text/format_range.h"
#include "swf/text/text_layout.h"

namespace swf::avm1 {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
// The largest font size and distance a format passes on to a field, in pixels.
constexpr double kMaxSize = 2000, kMaxDistance = 100000;

// Integers as the player keeps them: halves to even, and anything outside 32 bits (NaN,
// the infinities) as the smallest integer.
double toRoundedInt(double n) {
  double r = std::nearbyint(n);
  return std::fabs(r) < 2147483648.0 ? r : double(kIntMin);
}

// Distance: an indent or leading, kept as Int from SWF 8 and as Margin before.
enum class Coerce : uint8_t { String, Font, Int, Margin, Distance, Color, Boolean, Align, TabStops, Number, Display };

struct FormatProperty {
  const char* name;
  Coerce coerce;
};

// In the order the constructor takes its arguments, then the rest.
const FormatProperty kFormatProperties[] = {
    {"font", Coerce::Font},          {"size", Coerce::Int},
    {"color", Coerce::Color},        {"bold", Coerce::Boolean},
    {"italic", Coerce::Boolean},     {"underline", Coerce::Boolean},
    {"url", Coerce::String},         {"target", Coerce::String},
    {"align", Coerce::Align},        {"leftMargin", Coerce::Margin},
    {"rightMargin", Coerce::Margin}, {"indent", Coerce::Distance},
    {"leading", Coerce::Distance},   {"blockIndent", Coerce::Distance},
    {"tabStops", Coerce::TabStops},  {"bullet", Coerce::Boolean},
    {"kerning", Coerce::Boolean},    {"letterSpacing", Coerce::Number},
    {"display", Coerce::Display},
};
constexpr int kFormatCount = int(sizeof(kFormatProperties) / sizeof(kFormatProperties[0]));

Object* store(Machine& m, Object* tf) {
  if (!tf->data) tf->data = m.newObject(nullptr);
  return tf->data;
}

Value stored(Machine& m, Object* tf, const char* name) {
  if (!tf->data) return Value::null();
  Property* p = m.findOwn(tf->data, name);
  return p ? p->value : Value::null();
}

// The constructor's integers: cut toward zero, margins unclamped.
double toTruncatedInt(double n) {
  double r = std::trunc(n);
  return std::fabs(r) < 2147483648.0 ? r : double(kIntMin);
}

// The player keeps a font name's first 64 characters.
std::string fontName(const std::string& s) {
  constexpr size_t kMaxFontName = 64;
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars++ == kMaxFontName) return s.substr(0, i);
  }
  return s;
}

// The value a setter keeps (or the constructor, `byConstructor`); `old` is kept when the
// new one is refused.
Value coerce(Machine& m, Coerce c, const Value& v, const Value& old, bool byConstructor = false) {
  if (v.isNullish()) return c == Coerce::Align ? old : Value::null();
  if (byConstructor && (c == Coerce::Int || c == Coerce::Margin || c == Coerce::Distance))
    return Value(toTruncatedInt(m.toNumber(v)));
  // Before SWF 8 the setters cut toward zero and keep every distance at zero or above.
  if (m.version() < 8 && (c == Coerce::Int || c == Coerce::Margin || c == Coerce::Distance)) {
    double x = m.toNumber(v);
    double n = std::isnan(x) ? 0 : toTruncatedInt(x);  // no number is 0 there
    return Value(c == Coerce::Int ? n : std::max(0.0, n));
  }
  if (c == Coerce::Distance) c = Coerce::Int;
  switch (c) {
    case Coerce::String:
      return Value(m.toString(v));
    case Coerce::Font:
      return Value(fontName(m.toString(v)));
    case Coerce::Int:
    case Coerce::Distance:
      return Value(toRoundedInt(m.toNumber(v)));
    case Coerce::Margin: {
      double n = m.toNumber(v);
      return Value(toRoundedInt(std::isnan(n) || n < 0 ? 0 : n));
    }
    case Coerce::Color:
      return Value(double(toUint32(m.toNumber(v))));
    case Coerce::Boolean:
      return Value(m.toBoolean(v));
    case Coerce::Align: {
      std::string s = propertyKey(m.toString(v), 0);
      for (const char* a : {"left", "center", "right", "justify"})
        if (s == a) return Value(a);
      return old;
    }
    case Coerce::TabStops: {
      if (!v.isObject()) return old;
      std::vector<Value> stops;
      double n = m.toNumber(m.getOf(v.o, "length"));
      for (int i = 0; i < int(std::isfinite(n) ? std::min(n, 4096.0) : 0); ++i)
        stops.push_back(Value(toRoundedInt(m.toNumber(m.getOf(v.o, std::to_string(i))))));
      return Value(m.newArray(std::move(stops)));
    }
    case Coerce::Number:
      return Value(m.toNumber(v));
    case Coerce::Display: {
      std::string s = m.toString(v);
      return s == "none" || s == "inline" ? Value(s) : Value("block");
    }
  }
  return Value::null();
}

Value formatGet(Machine& m, Object* self, const Value& t, Args&) {
  if (!t.isObject() || self->nativeId < 0 || self->nativeId >= kFormatCount) return Value();
  Value v = stored(m, t.o, kFormatProperties[self->nativeId].name);
  if (v.isNull() && kFormatProperties[self->nativeId].coerce == Coerce::Display) return Value("block");
  return v;
}

Value formatSet(Machine& m, Object* self, const Value& t, Args& a) {
  if (!t.isObject() || self->nativeId < 0 || self->nativeId >= kFormatCount) return Value();
  const FormatProperty& p = kFormatProperties[self->nativeId];
  Value v = coerce(m, p.coerce, arg(a, 0), stored(m, t.o, p.name));
  m.defineOwn(store(m, t.o), p.name, v);
  return Value();
}

void put(Machine& m, Object* tf, const char* name, const Value& v) { m.defineOwn(store(m, tf), name, v); }

// The extent of a text in a format: width and height of its ink, and the box a field
// would need (with its gutter), laid out in one line or wrapped at `width`.
Value getTextExtent(Machine& m, Object*, const Value& t, Args& a) {
  if (!t.isObject()) return Value();
  text::TextFormat f;
  applyTextFormat(m, t.o, f);
  text::StyledText s;
  s.append(text::fromUtf8(m.toString(arg(a, 0))), f);
  text::LayoutBox box;
  double width = a.size() > 1 ? m.toNumber(a[1]) : NAN;
  box.wordWrap = std::isfinite(width) && width > 0;
  box.bounds = {0, box.wordWrap ? int32_t(width * 20) : 0x3FFFFFFF, 0, 0x3FFFFFFF};
  text::TextLayout l = text::layoutText(s, f, box, m.context().library->fonts());
  float ascent = l.lines.empty() ? 0 : l.lines[0].ascent, descent = l.lines.empty() ? 0 : l.lines[0].descent;
  Object* r = m.newObject();
  double tw = std::round(l.textWidth / 20), th = std::round(l.textHeight / 20);
  m.set(r, "ascent", Value(std::round(ascent / 20)));
  m.set(r, "descent", Value(std::round(descent / 20)));
  m.set(r, "width", Value(tw));
  m.set(r, "height", Value(th));
  m.set(r, "textFieldHeight", Value(th + 4));
  m.set(r, "textFieldWidth", Value(box.wordWrap ? std::round(width) : tw + 4));
  return Value(r);
}

Object* makeFormat(Machine& m) {
  Value ctor = m.getOf(m.global(), "TextFormat");
  Value proto = ctor.isObject() ? m.getOf(ctor.o, "prototype") : Value();
  Object* tf = m.newObject(proto.isObject() ? proto.o : nullptr);
  m.defineOwn(tf, "getTextExtent", Value(m.newFunction(getTextExtent)), DontEnum);
  return tf;
}

Value textFormatCtor(Machine& m, Object*, const Value&, Args& a) {
  Object* tf = makeFormat(m);
  for (int i = 0; i < 13 && size_t(i) < a.size(); ++i) {
    const FormatProperty& p = kFormatProperties[i];
    put(m, tf, p.name, coerce(m, p.coerce, a[size_t(i)], Value::null(), true));
  }
  return Value(tf);
}

double px(float twips) { return double(std::lround(twips / 20)); }

// A format's properties as script values, in kFormatProperties' order.
std::vector<Value> valuesOf(Machine& m, const text::TextFormat& f) {
  double color = double((uint32_t(f.color.r) << 16) | (uint32_t(f.color.g) << 8) | f.color.b);
  return {Value(f.font),
          Value(px(f.size)),
          Value(color),
          Value(f.bold),
          Value(f.italic),
          Value(f.underline),
          Value(f.url),
          Value(f.target),
          Value(text::alignName(f.align)),
          Value(px(f.leftMargin)),
          Value(px(f.rightMargin)),
          Value(px(f.indent)),
          Value(px(f.leading)),
          Value(px(f.blockIndent)),
          Value(m.newArray()),
          Value(f.bullet),
          Value(f.kerning),
          Value(double(f.letterSpacing) / 20),
          Value("block")};
}

}  // namespace

Object* newTextFormat(Machine& m, const text::TextFormat* format) {
  Object* tf = makeFormat(m);
  if (!format) return tf;
  std::vector<Value> values = valuesOf(m, *format);
  for (int i = 0; i < kFormatCount; ++i) put(m, tf, kFormatProperties[i].name, values[size_t(i)]);
  return tf;
}

Object* textFormatOf(Machine& m, const text::TextField& field, size_t begin, size_t end) {
  text::PartialFormat common = text::commonFormat(field.content(), begin, end, field.defaultFormat());
  // No characters in the range: nothing is known, every property null.
  if (!common.font) return newTextFormat(m, nullptr);
  text::TextFormat whole;
  common.applyTo(whole);
  std::vector<Value> values = valuesOf(m, whole);
  const bool known[] = {bool(common.font),
                        bool(common.size),
                        bool(common.color),
                        bool(common.bold),
                        bool(common.italic),
                        bool(common.underline),
                        bool(common.url),
                        bool(common.target),
                        bool(common.align),
                        bool(common.leftMargin),
                        bool(common.rightMargin),
                        bool(common.indent),
                        bool(common.leading),
                        bool(common.blockIndent),
                        true,
                        bool(common.bullet),
                        bool(common.kerning),
                        bool(common.letterSpacing),
                        true};
  Object* tf = makeFormat(m);
  for (int i = 0; i < kFormatCount; ++i)
    put(m, tf, kFormatProperties[i].name, known[i] ? values[size_t(i)] : Value::null());
  return tf;
}

void applyTextFormat(Machine& m, Object* tf, text::TextFormat& f) {
  auto v = [&](const char* name) { return stored(m, tf, name); };
  // Distances stay within a bound that layout and drawing handle (pixels to twips).
  auto twips = [](double n) { return float(std::clamp(n, -kMaxDistance, kMaxDistance) * 20); };
  if (Value x = v("font"); x.isString() && x.s != f.font) {
    f.font = x.s;
    f.fontId = 0;
  }
  if (Value x = v("size"); x.isNumber()) f.size = twips(std::clamp(x.n, 0.0, kMaxSize));
  if (Value x = v("color"); x.isNumber()) {
    uint32_t c = uint32_t(x.n);
    f.color = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
  }
  if (Value x = v("bold"); x.type == Type::Boolean) f.bold = x.b;
  if (Value x = v("italic"); x.type == Type::Boolean) f.italic = x.b;
  if (Value x = v("underline"); x.type == Type::Boolean) f.underline = x.b;
  if (Value x = v("url"); x.isString()) f.url = x.s;
  if (Value x = v("target"); x.isString()) f.target = x.s;
  if (Value x = v("align"); x.isString())
    f.align = x.s == "right"     ? text::Align::Right
              : x.s == "center"  ? text::Align::Center
              : x.s == "justify" ? text::Align::Justify
                                 : text::Align::Left;
  if (Value x = v("leftMargin"); x.isNumber()) f.leftMargin = twips(std::max(0.0, x.n));
  if (Value x = v("rightMargin"); x.isNumber()) f.rightMargin = twips(std::max(0.0, x.n));
  if (Value x = v("indent"); x.isNumber()) f.indent = twips(x.n);
  if (Value x = v("leading"); x.isNumber()) f.leading = twips(x.n);
  if (Value x = v("blockIndent"); x.isNumber()) f.blockIndent = twips(std::max(0.0, x.n));
  if (Value x = v("bullet"); x.type == Type::Boolean) f.bullet = x.b;
  if (Value x = v("kerning"); x.type == Type::Boolean) f.kerning = x.b;
  if (Value x = v("letterSpacing"); x.isNumber() && std::isfinite(x.n)) f.letterSpacing = twips(x.n);
}

void installTextFormat(Machine& m) {
  Object* proto = m.newObject();
  Object* ctor = defineClass(m, "TextFormat", textFormatCtor, textFormatCtor, proto);
  (void)ctor;
  for (int i = kFormatCount; i-- > 0;) {
    m.defineOwn(proto, kFormatProperties[i].name, Value());
    Property* p = m.findOwn(proto, kFormatProperties[i].name);
    p->getter = m.newFunction(formatGet, i);
    p->setter = m.newFunction(formatSet, i);
  }
}

}  // namespace swf::avm1
