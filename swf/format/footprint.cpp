#include "swf/format/footprint.h"

namespace swf {

namespace {

size_t shapeRecords(const std::vector<ShapeRecord>& records) {
  size_t n = records.size() * sizeof(ShapeRecord);
  for (const ShapeRecord& r : records) {
    n += r.newFills.size() * sizeof(FillStyle) + r.newLines.size() * sizeof(LineStyle);
  }
  return n;
}

size_t styles(const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines) {
  return fills.size() * sizeof(FillStyle) + lines.size() * sizeof(LineStyle);
}

struct DefFootprint {
  size_t operator()(const ShapeDef& d) const {
    return styles(d.shape.fills, d.shape.lines) + shapeRecords(d.shape.records);
  }
  size_t operator()(const MorphShapeDef& d) const {
    const MorphShape& m = d.morph;
    return 2 * styles(m.startFills, m.startLines) + shapeRecords(m.startRecords) + shapeRecords(m.endRecords);
  }
  size_t operator()(const BitmapDef& d) const { return d.data.size() + d.alpha.size(); }
  size_t operator()(const SpriteDef&) const { return 0; }
  size_t operator()(const FontDef& d) const {
    size_t n = d.glyphs.size() * sizeof(Glyph) + d.kerning.size() * sizeof(KerningPair) +
               d.alignZones.size() * sizeof(AlignZone);
    for (const Glyph& g : d.glyphs) n += shapeRecords(g.shape.records);
    return n;
  }
  size_t operator()(const TextDef& d) const {
    size_t n = d.records.size() * sizeof(TextRecord);
    for (const TextRecord& r : d.records) n += r.glyphs.size() * sizeof(GlyphEntry);
    return n;
  }
  size_t operator()(const EditTextDef& d) const {
    return d.variableName.size() + (d.initialText ? d.initialText->size() : 0);
  }
  size_t operator()(const ButtonDef& d) const {
    size_t n = d.records.size() * sizeof(ButtonRecord) + d.actions.size() * sizeof(ButtonAction);
    for (const ButtonRecord& r : d.records) n += r.filters.size();
    for (const ButtonAction& a : d.actions) n += a.actions.size();
    return n;
  }
  size_t operator()(const RawCharacter& d) const { return d.data.size(); }
};

struct TagFootprint {
  size_t operator()(const PlaceObject& p) const {
    size_t n = p.clipActions.size() * sizeof(ClipAction);
    for (const ClipAction& a : p.clipActions) n += a.actions.size();
    if (p.name) n += p.name->size();
    if (p.className) n += p.className->size();
    if (p.filters) n += p.filters->size();
    return n;
  }
  size_t operator()(const FrameLabel& l) const { return l.name.size(); }
  size_t operator()(const DoAction& a) const { return a.actions.size(); }
  size_t operator()(const DoInitAction& a) const { return a.actions.size(); }
  size_t operator()(const RawTag& t) const { return t.data.size(); }
  size_t operator()(const RemoveObject&) const { return 0; }
  size_t operator()(const SetBackgroundColor&) const { return 0; }
};

}  // namespace

size_t footprint(const ControlTag& tag) { return sizeof(ControlTag) + std::visit(TagFootprint(), tag); }

size_t footprint(const Character& character) {
  return sizeof(Character) + std::visit(DefFootprint(), character.def);
}

}  // namespace swf
