#include "swf/movie/character_library.h"

#include <string>

#include "swf/format/bitmap_decode.h"

namespace swf {

CharacterLibrary::CharacterLibrary(const MovieData& movie) : movie_(movie) {
  lookup_ = [this](uint16_t id) { return bitmap(id); };
}

CharacterKind CharacterLibrary::kind(uint16_t id) const {
  const Character* c = movie_.find(id);
  if (!c) return CharacterKind::None;
  if (std::holds_alternative<ShapeDef>(c->def)) return CharacterKind::Shape;
  if (std::holds_alternative<MorphShapeDef>(c->def)) return CharacterKind::Morph;
  if (std::holds_alternative<BitmapDef>(c->def)) return CharacterKind::Bitmap;
  if (std::holds_alternative<SpriteDef>(c->def)) return CharacterKind::Sprite;
  return CharacterKind::Other;
}

const SpriteDef* CharacterLibrary::sprite(uint16_t id) const {
  const Character* c = movie_.find(id);
  return c ? std::get_if<SpriteDef>(&c->def) : nullptr;
}

std::shared_ptr<const PreparedShape> CharacterLibrary::shape(uint16_t id) {
  auto it = shapes_.find(id);
  if (it != shapes_.end()) return it->second;
  const Character* c = movie_.find(id);
  const ShapeDef* def = c ? std::get_if<ShapeDef>(&c->def) : nullptr;
  auto prepared = def ? prepareShape(def->shape, lookup_) : nullptr;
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

}  // namespace swf
