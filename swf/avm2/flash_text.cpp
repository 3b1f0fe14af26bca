// flash.text beyond TextField (flash_text_field.cpp): TextFormat objects read into and
// made from the text layer's formats, Font (the movie's embedded fonts by name, class and
// glyphs) and the option classes (TextFieldAutoSize, TextFieldType, FontStyle ...).
#include "swf/avm2/flash_text.h"

#include <algorithm>
#include <cmath>

#include "swf/avm2/flash_runtime.h"
#include "swf/movie/character_library.h"

namespace swf::avm2 {

namespace {

constexpr double kMaxDistance = 1 << 20;  // pixels: margins, indents and sizes beyond are cut

// Clamps before multiplying so every result is finite and bounded: 12.5 px becomes 250 twips, and
// 3e6 px is cut to 1048576 px, giving 20971520 twips.
float twips(double px) { return float(std::clamp(px, -kMaxDistance, kMaxDistance) * 20); }
// Exact inverse of twips with no rounding: 250 twips gives 12.5 px.
double pixels(float twips) { return double(twips) / 20; }

// ---- Font ----------------------------------------------------------------------------------

const FontDef* fontDef(Vm& vm, uint16_t id) {
  // Yields null when there is no runtime, no movie, no character with this id, or a character that
  // is not a FontDef. Every Font getter depends on that null to answer null.
  FlashRuntime* rt = runtimeOf(vm);
  const Character* c = rt && rt->movie ? rt->movie->find(id) : nullptr;
  return c ? std::get_if<FontDef>(&c->def) : nullptr;
}

// Hidden dynamic slot holding the character id. enumerateFonts writes it, and fontIdOf checks it
// before any class linkage.
constexpr const char* kFontKey =
    "\x01"
    "fontId";

// The font character a Font object stands for: set when made from the movie's list, else
// the one its class is linked to.
uint16_t fontIdOf(Vm& vm, const Value& self) {
  // A stored id wins over class linkage. It is narrowed to 16 bits like character ids.
  if (const Value* v = self.o->dyn.find(kFontKey)) return uint16_t(vm.toUint(*v));
  FlashRuntime* rt = runtimeOf(vm);
  if (!rt) return 0;
  // Walks the class and then its bases, so a subclass of a linked font class still resolves to the
  // linked font. Names are qualified as "package.Name", or just "Name" when the package is empty.
  for (ClassObject* c = self.o->cls; c; c = c->base) {
    std::string name = c->package.empty() ? c->name : c->package + "." + c->name;
    // The first linked symbol that names this class and is a font wins. Symbols linked to other
    // characters are skipped.
    for (const auto& [id, linked] : rt->symbolClasses)
      if (linked == name && fontDef(vm, id)) return id;
  }
  // Returned when nothing matches or there is no runtime. Callers pass it on unchanged to fontDef
  // or byId.
  return 0;
}

// Drops trailing NUL characters only: "Arial\0\0" becomes "Arial". NULs inside the name stay.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

Value fontName(Vm& vm, const Value& s, const Value*, int) {
  const FontDef* f = fontDef(vm, fontIdOf(vm, s));
  return f ? Value::string(trimmed(f->name)) : Value::null();
}
// Both flags are tested first, so a bold italic font reports "boldItalic" rather than "bold".
Value fontStyle(Vm& vm, const Value& s, const Value*, int) {
  const FontDef* f = fontDef(vm, fontIdOf(vm, s));
  if (!f) return Value::null();
  return Value::string(f->bold && f->italic ? "boldItalic" : f->bold ? "bold" : f->italic ? "italic" : "regular");
}
// A font definition with no glyphs reports "device". Any glyphs make it "embedded".
Value fontType(Vm& vm, const Value& s, const Value*, int) {
  const FontDef* f = fontDef(vm, fontIdOf(vm, s));
  return f ? Value::string(f->glyphs.empty() ? "device" : "embedded") : Value::null();
}
// Checks against the loaded font library rather than the FontDef. Each code point decoded from the
// UTF-8 argument must have a glyph. An empty string gives true whenever the font exists.
Value hasGlyphs(Vm& vm, const Value& s, const Value* a, int c) {
  auto font = fontsOf(vm).byId(fontIdOf(vm, s));
  if (!font) return Value::boolean(false);
  for (char32_t ch : text::fromUtf8(vm.toString(arg(a, c, 0))))
    if (font->glyphIndex(ch) < 0) return Value::boolean(false);
  return Value::boolean(true);
}

// Static and argument-free. It lists only version 2 or later fonts that have layout and a
// non-empty name, so fonts without layout and nameless fonts never appear.
Value enumerateFonts(Vm& vm, const Value&, const Value*, int) {
  FlashRuntime* rt = runtimeOf(vm);
  std::vector<Value> out;
  ClassObject* cls = vm.findClass("flash.text.Font");
  // Fonts with layout (those text can be set in), by name.
  std::vector<std::pair<std::string, uint16_t>> fonts;
  if (rt && rt->movie)
    for (const auto& [id, ch] : rt->movie->characters) {
      const auto* f = std::get_if<FontDef>(&ch.def);
      if (f && f->version >= 2 && f->hasLayout && !trimmed(f->name).empty()) fonts.push_back({trimmed(f->name), id});
    }
  // Byte-wise name order, which puts "Zed" before "arial". The stable sort keeps the characters'
  // iteration order among equal names.
  std::stable_sort(fonts.begin(), fonts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (cls)
    for (const auto& [name, id] : fonts) {
      // Made as a bare shell, so the Font constructor does not run. The id is stored
      // non-enumerable, so scripts do not see it when enumerating.
      Object* o = vm.newInstanceShell(cls);
      o->dyn.set(kFontKey, Value::integer(id));
      o->dyn.setDontEnum(kFontKey, true);
      out.push_back(Value::object(o));
    }
  // An empty array comes back when flash.text.Font is not defined or the movie has no such fonts.
  return Value::object(vm.newArray(std::move(out)));
}

void installFont(Vm& vm) {
  ClassObject* font = vm.defineClass("flash.text", "Font", vm.objectClass, nullptr, ObjKind::Plain, true);
  vm.getter(font, "fontName", fontName);
  vm.getter(font, "fontStyle", fontStyle);
  vm.getter(font, "fontType", fontType);
  vm.method(font, "hasGlyphs", hasGlyphs, 1);
  vm.method(font, "enumerateFonts", enumerateFonts, 0, true);
  vm.method(
      font, "registerFont", [](Vm&, const Value&, const Value*, int) { return Value(); }, 1, true);
}

// Each option class is a plain subclass of Object whose constants are all strings.
void constants(Vm& vm, const char* name, std::initializer_list<std::pair<const char*, const char*>> values) {
  ClassObject* cls = vm.defineClass("flash.text", name, vm.objectClass, nullptr);
  for (const auto& [k, v] : values) vm.constant(cls, k, Value::string(v));
}

}  // namespace

// Without a runtime, context or library, it hands back a static empty library built over a static
// empty MovieData. The same object is shared by every such call, so callers always get a usable
// reference.
text::FontLibrary& fontsOf(Vm& vm) {
  FlashRuntime* rt = runtimeOf(vm);
  if (rt && rt->ctx && rt->ctx->library) return rt->ctx->library->fonts();
  static MovieData none;
  static text::FontLibrary empty(none);
  return empty;
}

// Reads public properties. Null or undefined leaves the matching optional unset, so applyTo later
// changes only what the script set.
text::PartialFormat partialFormatOf(Vm& vm, const Value& tf) {
  text::PartialFormat p;
  auto get = [&](const char* name) { return vm.getPublic(tf, name); };
  // NaN and infinities are ignored. With positive set, negatives become 0 first: a size of -5
  // gives 0 and a size of 12 gives 240 twips.
  auto number = [&](const char* name, std::optional<float>& out, bool positive) {
    Value v = get(name);
    if (v.isNullish()) return;
    double n = vm.toNumber(v);
    if (std::isfinite(n)) out = twips(positive ? std::max(0.0, n) : n);
  };
  auto flag = [&](const char* name, std::optional<bool>& out) {
    Value v = get(name);
    if (!v.isNullish()) out = vm.toBoolean(v);
  };
  auto str = [&](const char* name, std::optional<std::string>& out) {
    Value v = get(name);
    if (!v.isNullish()) out = vm.toString(v);
  };
  str("font", p.font);
  number("size", p.size, true);
  // Keeps the low 24 bits as RGB with alpha forced to 255: 0xFF8000 gives r 255, g 128, b 0.
  // Higher bits fall away in the byte casts.
  if (Value v = get("color"); !v.isNullish()) {
    uint32_t c = vm.toUint(v);
    p.color = Rgba{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
  }
  flag("bold", p.bold), flag("italic", p.italic), flag("underline", p.underline);
  flag("kerning", p.kerning), flag("bullet", p.bullet);
  number("letterSpacing", p.letterSpacing, false);
  str("url", p.url), str("target", p.target);
  // "end" counts as right. Any other string, including "left" and "start", falls to Left.
  if (Value v = get("align"); !v.isNullish()) {
    std::string s = vm.toString(v);
    p.align = s == "right" || s == "end" ? text::Align::Right
              : s == "center"            ? text::Align::Center
              : s == "justify"           ? text::Align::Justify
                                         : text::Align::Left;
  }
  number("leftMargin", p.leftMargin, true), number("rightMargin", p.rightMargin, true);
  // Indent and leading may go negative. Margins and blockIndent are clamped at zero.
  number("indent", p.indent, false), number("blockIndent", p.blockIndent, true);
  number("leading", p.leading, false);
  return p;
}

// Runs the TextFormat constructor with no arguments, then overwrites only the properties `p` has.
Value textFormatObject(Vm& vm, const text::PartialFormat& p) {
  Value tf = vm.constructInstance(vm.findClass("flash.text.TextFormat"), nullptr, 0);
  auto set = [&](const char* name, const Value& v) { vm.setPublic(tf, name, v); };
  // Sizes and distances read back in whole pixels; letter spacing keeps its fraction.
  auto px = [&](const char* name, const std::optional<float>& v) {
    // Rounds to whole pixels half away from zero: 250 twips is 12.5 px and reads back as 13.
    if (v) set(name, Value::number(std::round(pixels(*v))));
  };
  auto flag = [&](const char* name, const std::optional<bool>& v) {
    if (v) set(name, Value::boolean(*v));
  };
  if (p.font) set("font", Value::string(*p.font));
  px("size", p.size);
  if (p.color)
    set("color", Value::number(double((uint32_t(p.color->r) << 16) | (uint32_t(p.color->g) << 8) | p.color->b)));
  flag("bold", p.bold), flag("italic", p.italic), flag("underline", p.underline);
  flag("kerning", p.kerning), flag("bullet", p.bullet);
  // Not rounded: 30 twips reads back as 1.5.
  if (p.letterSpacing) set("letterSpacing", Value::number(pixels(*p.letterSpacing)));
  if (p.url) set("url", Value::string(*p.url));
  if (p.target) set("target", Value::string(*p.target));
  if (p.align) set("align", Value::string(text::alignName(*p.align)));
  px("leftMargin", p.leftMargin), px("rightMargin", p.rightMargin), px("indent", p.indent);
  px("blockIndent", p.blockIndent), px("leading", p.leading);
  if (p.font) set("tabStops", Value::object(vm.newArray()));
  return tf;
}

// installTextField looks up flash.display.InteractiveObject as its base, so that class is expected
// to be defined before this runs.
void installFlashText(Vm& vm) {
  installTextField(vm);
  installFont(vm);
  installFocus(vm);
  constants(vm, "TextFieldAutoSize", {{"CENTER", "center"}, {"LEFT", "left"}, {"NONE", "none"}, {"RIGHT", "right"}});
  constants(vm, "TextFieldType", {{"DYNAMIC", "dynamic"}, {"INPUT", "input"}});
  constants(vm, "AntiAliasType", {{"ADVANCED", "advanced"}, {"NORMAL", "normal"}});
  constants(vm, "GridFitType", {{"NONE", "none"}, {"PIXEL", "pixel"}, {"SUBPIXEL", "subpixel"}});
  constants(vm, "FontStyle",
            {{"BOLD", "bold"}, {"BOLD_ITALIC", "boldItalic"}, {"ITALIC", "italic"}, {"REGULAR", "regular"}});
  constants(vm, "FontType", {{"DEVICE", "device"}, {"EMBEDDED", "embedded"}, {"EMBEDDED_CFF", "embeddedCFF"}});
  constants(vm, "TextDisplayMode", {{"CRT", "crt"}, {"DEFAULT", "default"}, {"LCD", "lcd"}});
}

}  // namespace swf::avm2
