#include "swf/movie/character_library.h"

#include <string>

#include "swf/format/bitmap_decode.h"
#include "swf/text/static_text.h"

namespace swf {

CharacterLibrary::CharacterLibrary(const MovieData& movie) : movie_(movie), fonts_(movie) {
  lookup_ = [this](uint16_t id) { return bitmap(id); };
}

CharacterKind CharacterLibrary::kind(uint16_t id) const {
  const Character* c = movie_.find(id);
  if (!c) return CharacterKind::None;
  if (std::holds_alternative<ShapeDef>(c->def)) return CharacterKind::Shape;
  if (std::holds_alternative<MorphShapeDef>(c->def)) return CharacterKind::Morph;
  if (std::holds_alternative<BitmapDef>(c->def)) return CharacterKind::Bitmap;
  if (std::holds_alternative<SpriteDef>(c->def)) return CharacterKind::Sprite;
  if (std::holds_alternative<TextDef>(c->def)) return CharacterKind::Text;
  if (std::holds_alternative<EditTextDef>(c->def)) return CharacterKind::EditText;
  if (std::holds_alternative<ButtonDef>(c->def)) return CharacterKind::Button;
  return CharacterKind::Other;
}

const SpriteDef* CharacterLibrary::sprite(uint16_t id) const {
  const Character* c = movie_.find(id);
  return c ? std::get_if<SpriteDef>(&c->def) : nullptr;
}

const ButtonDef* CharacterLibrary::button(uint16_t id) const {
  const Character* c = movie_.find(id);
  return c ? std::get_if<ButtonDef>(&c->def) : nullptr;
}

namespace {

// A bitmap placed on a display list shows as its pixels from (0, 0), one pixel per 20
// twips, unsmoothed.
Shape bitmapAsShape(uint16_t id, const Bitmap& b) {
  int32_t w = b.width * 20, h = b.height * 20;
  FillStyle fill;
  fill.kind = FillKind::ClippedBitmapHard;
  fill.bitmapId = id;
  fill.matrix = Matrix::scale(20, 20);
  Shape s;
  s.bounds = s.edgeBounds = {0, w, 0, h};
  s.fills.push_back(fill);
  ShapeRecord start;
  start.type = ShapeRecord::Type::StyleChange;
  start.hasMove = start.hasFill1 = true;
  start.fill1 = 1;
  s.records.push_back(start);
  const int32_t steps[4][2] = {{w, 0}, {0, h}, {-w, 0}, {0, -h}};
  for (const auto& step : steps) {
    ShapeRecord edge;
    edge.dx = step[0];
    edge.dy = step[1];
    s.records.push_back(edge);
  }
  return s;
}

}  // namespace

std::shared_ptr<const PreparedShape> CharacterLibrary::shape(uint16_t id) {
  auto it = shapes_.find(id);
  if (it != shapes_.end()) return it->second;
  const Character* c = movie_.find(id);
  std::shared_ptr<const PreparedShape> prepared;
  if (const ShapeDef* def = c ? std::get_if<ShapeDef>(&c->def) : nullptr) {
    prepared = prepareShape(def->shape, lookup_);
  } else if (const Bitmap* b = c && std::holds_alternative<BitmapDef>(c->def) ? bitmap(id) : nullptr) {
    prepared = prepareShape(bitmapAsShape(id, *b), lookup_);
  }
  shapes_.emplace(id, prepared);
  return prepared;
}

std::shared_ptr<const PreparedShape> CharacterLibrary::morph(uint16_t id, uint16_t ratio) {
  MorphCache& cache = morphs_[id];
  for (auto& entry : cache.entries)
    if (entry.first == ratio) return entry.second;
  const Character* c = movie_.find(id);
  const MorphShapeDef* def = c ? std::get_if<MorphShapeDef>(&c->def) : nullptr;
  auto prepared = def ? prepareMorph(def->morph, ratio, lookup_) : nullptr;
  if (cache.entries.size() >= kMorphRatiosKept) cache.entries.erase(cache.entries.begin());
  cache.entries.emplace_back(ratio, prepared);
  return prepared;
}

const Bitmap* CharacterLibrary::bitmap(uint16_t id) {
  auto it = bitmaps_.find(id);
  if (it != bitmaps_.end()) return it->second.get();
  const Character* c = movie_.find(id);
  const BitmapDef* def = c ? std::get_if<BitmapDef>(&c->def) : nullptr;
  std::unique_ptr<Bitmap> decoded;
  std::string error;
  if (def) {
    decoded = std::make_unique<Bitmap>();
    if (!decodeBitmap(*def, movie_.jpegTables, *decoded, &error)) decoded.reset();
  }
  return bitmaps_.emplace(id, std::move(decoded)).first->second.get();
}

void CharacterLibrary::setDeviceFonts(std::shared_ptr<text::DeviceFonts> port) {
  fonts_.setDeviceFonts(std::move(port));
  staticTexts_.clear();
}

const TextDef* CharacterLibrary::textDef(uint16_t id) const {
  const Character* c = movie_.find(id);
  return c ? std::get_if<TextDef>(&c->def) : nullptr;
}

const std::vector<text::GlyphRun>* CharacterLibrary::staticText(uint16_t id) {
  auto it = staticTexts_.find(id);
  if (it != staticTexts_.end()) return &it->second;
  const TextDef* def = textDef(id);
  if (!def) return nullptr;
  return &staticTexts_.emplace(id, text::layoutStaticText(*def, fonts_)).first->second;
}

std::unique_ptr<text::TextField> CharacterLibrary::newEditText(uint16_t id) {
  const Character* c = movie_.find(id);
  const EditTextDef* def = c ? std::get_if<EditTextDef>(&c->def) : nullptr;
  return def ? std::make_unique<text::TextField>(*def, &fonts_) : nullptr;
}

}  // namespace swf
