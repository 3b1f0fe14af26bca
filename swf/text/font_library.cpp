#include "swf/text/font_library.h"

namespace swf::text {

namespace {

const FontDef* fontDef(const Character& c) { return std::get_if<FontDef>(&c.def); }

}  // namespace

void FontLibrary::setDeviceFonts(std::shared_ptr<DeviceFonts> port) {
  port_ = std::move(port);
  ++generation_;
  devices_.clear();
  // Device faces, and the fonts that found no face before there was a port, are looked up anew.
  for (auto it = byId_.begin(); it != byId_.end();) {
    it = !it->second || it->second->isDevice() ? byId_.erase(it) : std::next(it);
  }
}

std::shared_ptr<Font> FontLibrary::byId(uint16_t id) {
  auto it = byId_.find(id);
  if (it != byId_.end()) return it->second;
  const Character* c = movie_.find(id);
  const FontDef* def = c ? fontDef(*c) : nullptr;
  std::shared_ptr<Font> font;
  if (def && !def->glyphs.empty())
    font = Font::embedded(*def);
  else if (def)
    font = device(def->name, def->bold, def->italic);
  byId_.emplace(id, font);
  return font;
}

std::shared_ptr<Font> FontLibrary::embeddedByName(const std::string& name, bool bold, bool italic) {
  uint16_t anyStyle = 0;
  for (const auto& [id, c] : movie_.characters) {
    const FontDef* def = fontDef(c);
    if (!def || def->glyphs.empty() || def->name != name) continue;
    if (def->bold == bold && def->italic == italic) return byId(id);
    if (!anyStyle) anyStyle = id;
  }
  return anyStyle ? byId(anyStyle) : nullptr;
}

std::shared_ptr<Font> FontLibrary::device(const std::string& face, bool bold, bool italic) {
  if (!port_) return nullptr;
  auto key = std::make_tuple(face, bold, italic);
  // Every face a movie names is kept; past the bound, new names share the default face.
  if (devices_.size() >= kMaxDeviceFaces && !devices_.count(key)) key = std::make_tuple("_sans", bold, italic);
  auto it = devices_.find(key);
  if (it != devices_.end()) return it->second;
  auto font = Font::device(port_, std::get<0>(key), bold, italic);
  devices_.emplace(key, font);
  return font;
}

}  // namespace swf::text
