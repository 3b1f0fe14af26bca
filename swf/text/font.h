// A font as text layout and drawing see it: glyphs by character code, advances, kerning,
// ascent and descent, and each glyph's outline prepared for the renderer once.
//
// Two sources fill the same interface. An embedded font (DefineFont 1-3) has its glyphs in
// the movie; a device font asks the host's DeviceFonts port for each character the first
// time it is needed and turns the outline into a glyph shape at DefineFont3's resolution.
// Glyph shapes are prepared with a white fill in glyph units; the drawing code scales them
// to the text's size and tints them with a colour transform, so one prepared glyph serves
// every size and colour.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "swf/render/renderer.h"
#include "swf/text/device_fonts.h"

namespace swf::text {

// Glyphs a device font creates at most; beyond it characters show as missing.
constexpr size_t kMaxDeviceGlyphs = 8192;
// Glyphs kept prepared at a size, per font; past it the cache starts again.
constexpr size_t kMaxSizedGlyphs = 4096;

class Font {
 public:
  // `def` must outlive the font (it lives in the movie's data).
  static std::shared_ptr<Font> embedded(const FontDef& def);
  static std::shared_ptr<Font> device(std::shared_ptr<DeviceFonts> port, const std::string& face, bool bold,
                                      bool italic);

  const std::string& name() const { return name_; }
  bool bold() const { return bold_; }
  bool italic() const { return italic_; }
  bool isDevice() const { return port_ != nullptr; }
  // Glyph coordinates per em: 1024, or 20480 for DefineFont3 and device fonts.
  float unitsPerEm() const { return unitsPerEm_; }
  // Layout values in glyph units.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float leading() const { return leading_; }

  // The glyph of a character, or -1 when the font has none.
  int glyphIndex(char32_t code);
  size_t glyphCount() const { return glyphs_.size(); }
  float advance(int index) const;
  float kerning(char32_t left, char32_t right) const;
  // The glyph's outline with a white fill; null when the glyph is empty or out of range.
  std::shared_ptr<const PreparedShape> glyphShape(int index);
  // The glyph's outline for drawing at `size` (twips per em), and in *toText the matrix from
  // its coordinates to the text's twips. Flash Player rounds the points of DefineFont and
  // DefineFont2 glyphs to whole twips at the size they show in (its frames match only so);
  // DefineFont3 glyphs, twenty times finer, and device glyphs are scaled exactly.
  std::shared_ptr<const PreparedShape> glyphAtSize(int index, float size, Matrix* toText);

 private:
  struct GlyphSlot {
    const Shape* shape = nullptr;  // embedded glyphs: in the movie's data
    Shape own;                     // device glyphs
    float advance = 0;
    bool prepared = false;
    std::shared_ptr<const PreparedShape> ready;
  };

  Font() = default;
  int loadDeviceGlyph(char32_t code);
  std::shared_ptr<const PreparedShape> prepareWhite(const std::vector<ShapeRecord>& records) const;

  std::string name_;
  bool bold_ = false, italic_ = false;
  float unitsPerEm_ = 1024;
  float ascent_ = 0, descent_ = 0, leading_ = 0;
  std::vector<GlyphSlot> glyphs_;
  std::map<char32_t, int> byCode_;  // -1: the device font has no glyph for it
  std::map<std::pair<char32_t, char32_t>, float> kerning_;
  std::shared_ptr<DeviceFonts> port_;
  std::map<std::pair<int, int32_t>, std::shared_ptr<const PreparedShape>> sized_;  // by glyph, size
};

// A device glyph outline as a glyph shape: commands in em units to records at
// `unitsPerEm`, cubic curves split into quadratic ones.
Shape outlineToShape(const std::vector<PathCommand>& path, float unitsPerEm);
// A glyph's records scaled (glyph units to twips) with every point rounded to whole twips.
Shape scaledOutline(const Shape& glyph, float scale);

}  // namespace swf::text
