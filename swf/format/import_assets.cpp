#include "swf/format/import_assets.h"

#include <algorithm>
#include <functional>

namespace swf {
namespace {

void remapFrames(std::vector<Frame>& frames, const std::function<uint16_t(uint16_t)>& id) {
  for (auto& f : frames)
    for (auto& tag : f.tags) {
      if (auto* p = std::get_if<PlaceObject>(&tag); p && p->characterId) p->characterId = id(*p->characterId);
      if (auto* i = std::get_if<DoInitAction>(&tag)) i->spriteId = id(i->spriteId);
    }
}

void remap(Character& c, const std::function<uint16_t(uint16_t)>& id) {
  if (auto* s = std::get_if<SpriteDef>(&c.def)) remapFrames(s->frames, id);
  if (auto* b = std::get_if<ButtonDef>(&c.def))
    for (auto& r : b->records) r.characterId = id(r.characterId);
  if (auto* t = std::get_if<TextDef>(&c.def))
    for (auto& r : t->records)
      if (r.fontId) r.fontId = id(*r.fontId);
  if (auto* e = std::get_if<EditTextDef>(&c.def); e && e->fontId) e->fontId = id(*e->fontId);
}

}  // namespace

int importCharacters(MovieData& into, const MovieData& from, const ImportAssets& import) {
  uint32_t base = 1;
  if (!into.characters.empty()) base = uint32_t(into.characters.rbegin()->first) + 1;
  uint32_t top = from.characters.empty() ? 0 : from.characters.rbegin()->first;
  if (base + top > 0xFFFF) return 0;  // no room for fresh ids
  auto id = [base](uint16_t old) { return uint16_t(base + old); };
  for (const auto& [oldId, c] : from.characters) {
    Character copy = c;
    copy.id = id(oldId);
    remap(copy, id);
    into.characters.emplace(copy.id, std::move(copy));
  }
  int imported = 0;
  for (const auto& asset : import.assets) {
    auto e = std::find_if(from.exports.begin(), from.exports.end(),
                          [&](const ExportedAsset& x) { return x.name == asset.name; });
    if (e == from.exports.end()) continue;
    const Character* src = into.find(id(e->characterId));
    if (!src || into.characters.count(asset.characterId)) continue;
    Character alias = *src;
    alias.id = asset.characterId;
    into.characters.emplace(alias.id, std::move(alias));
    into.exports.push_back({asset.characterId, asset.name, 0});
    ++imported;
  }
  return imported;
}

}  // namespace swf
