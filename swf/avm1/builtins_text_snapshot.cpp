// TextSnapshot: the static text of a clip, as characters scripts can read and search, and
// MovieClip.getTextSnapshot.
//
// The snapshot takes the clip's static text objects in depth order when it is made; each
// object's characters come from its fonts' code tables. Between two objects lies a line
// end, which getText shows only when asked to.
#include <algorithm>
#include <cmath>

#include "swf/avm1/builtins.h"
#include "swf/avm1/text_fields.h"

namespace swf::avm1 {
namespace {

// The characters of the clip's static text; line ends between text objects.
std::u32string staticCharacters(Machine& m, Timeline* t) {
  std::u32string out;
  for (auto& [depth, obj] : t->objects()) {
    if (obj.kind != CharacterKind::Text) continue;
    const TextDef* def = m.context().library->textDef(obj.place.characterId);
    if (!def) continue;
    if (!out.empty()) out.push_back(U'\n');
    const FontDef* font = nullptr;
    for (const auto& record : def->records) {
      if (record.fontId) {
        const Character* c = m.movie().find(*record.fontId);
        font = c ? std::get_if<FontDef>(&c->def) : nullptr;
      }
      for (const auto& g : record.glyphs)
        if (font && g.index < font->glyphs.size() && out.size() < text::kMaxFieldChars)
          out.push_back(char32_t(font->glyphs[g.index].code));
    }
  }
  return out;
}

// The snapshot's characters with their line ends, kept as the object's primitive value;
// a snapshot made of no clip has none, and its methods answer undefined.
bool contentOf(const Value& t, std::u32string& out) {
  if (!t.isObject() || !t.o->primitive.isString()) return false;
  out = text::fromUtf8(t.o->primitive.s);
  return true;
}

std::u32string withoutBreaks(const std::u32string& s) {
  std::u32string out;
  for (char32_t c : s)
    if (c != U'\n') out.push_back(c);
  return out;
}

double index(Machine& m, const Value& v) {
  double n = m.toNumber(v);
  return std::isnan(n) ? 0 : n;
}

// The player's methods answer only to their own numbers of arguments (undefined else).
Value getCount(Machine&, Object*, const Value& t, Args& a) {
  std::u32string all;
  return a.empty() && contentOf(t, all) ? Value(double(withoutBreaks(all).size())) : Value();
}

Value getText(Machine& m, Object*, const Value& t, Args& a) {
  std::u32string all;
  if (a.size() < 2 || a.size() > 3 || !contentOf(t, all)) return Value();
  double count = double(withoutBreaks(all).size());
  if (count == 0) return Value("");
  double begin = std::clamp(index(m, a[0]), 0.0, count - 1);
  double end = std::clamp(index(m, a[1]), begin + 1, count);
  bool breaks = a.size() > 2 && m.toBoolean(a[2]);
  std::u32string out;
  size_t i = 0;
  for (char32_t c : all) {
    if (c == U'\n') {
      if (breaks && double(i) > begin && double(i) < end) out.push_back(U'\n');
      continue;
    }
    if (double(i) >= begin && double(i) < end) out.push_back(c);
    ++i;
  }
  return Value(text::toUtf8(out));
}

char32_t lower(char32_t c) { return c < 128 ? char32_t(std::tolower(int(c))) : c; }

Value findText(Machine& m, Object*, const Value& t, Args& a) {
  std::u32string all;
  if (a.size() != 3 || !contentOf(t, all)) return Value();
  std::u32string hay = withoutBreaks(all), needle = text::fromUtf8(m.toString(a[1]));
  bool exact = m.toBoolean(a[2]);
  double from = index(m, a[0]);
  if (needle.empty() || from < 0) return Value(-1.0);
  for (size_t i = size_t(std::min(from, double(hay.size()))); i + needle.size() <= hay.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < needle.size() && match; ++k)
      match = exact ? hay[i + k] == needle[k] : lower(hay[i + k]) == lower(needle[k]);
    if (match) return Value(double(i));
  }
  return Value(-1.0);
}

Value getSelected(Machine&, Object*, const Value&, Args& a) { return a.size() == 2 ? Value(false) : Value(); }
Value getSelectedText(Machine&, Object*, const Value&, Args& a) { return a.size() < 2 ? Value("") : Value(); }
Value nothing(Machine&, Object*, const Value&, Args&) { return Value(); }
Value hitTestTextNearPos(Machine&, Object*, const Value&, Args& a) {
  return a.size() == 2 || a.size() == 3 ? Value(-1.0) : Value();
}

Value construct(Machine& m, Object*, const Value&, Args& a) {
  Value ctor = m.getOf(m.global(), "TextSnapshot");
  Value proto = ctor.isObject() ? m.getOf(ctor.o, "prototype") : Value();
  Object* o = m.newObject(proto.isObject() ? proto.o : nullptr);
  // Made of one clip only: with more arguments the snapshot has no text.
  if (Timeline* t = a.size() == 1 ? m.timelineOf(a[0]) : nullptr)
    o->primitive = Value(text::toUtf8(staticCharacters(m, t)));
  return Value(o);
}

Value getTextSnapshot(Machine& m, Object*, const Value& t, Args&) {
  Value ctor = m.getOf(m.global(), "TextSnapshot");
  if (!m.timelineOf(t) || !ctor.isObject()) return Value();
  return m.construct(ctor, {t});
}

}  // namespace

void installTextSnapshot(Machine& m) {
  Object* proto = m.newObject();
  defineClass(m, "TextSnapshot", nothing, construct, proto);
  // Added so that enumeration (newest first) lists them as Flash Player does.
  for (auto [name, fn] : {std::pair<const char*, NativeFn>{"getCount", getCount},
                          {"setSelected", nothing},
                          {"getSelected", getSelected},
                          {"getText", getText},
                          {"getSelectedText", getSelectedText},
                          {"hitTestTextNearPos", hitTestTextNearPos},
                          {"findText", findText},
                          {"setSelectColor", nothing},
                          {"getTextRunInfo", nothing}}) {
    m.defineOwn(proto, name, Value(m.newFunction(fn)), 0x80);  // listed but unset before SWF 6
  }
  method(m, m.clipProto, "getTextSnapshot", getTextSnapshot);
}

}  // namespace swf::avm1
