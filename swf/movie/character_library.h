// The character library: the decoded movie's dictionary, with what playback derives from
// it kept ready.
//
// Shapes are prepared for the renderer once, on first display. Morph shapes are prepared
// per ratio, with a few ratios cached per character (a tween shows each ratio once, but a
// still morph is drawn every frame). Bitmaps are decoded on first use; a bitmap that fails
// to decode is remembered as missing, so it is not retried every frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "swf/format/bitmap.h"
#include "swf/format/movie_data.h"
#include "swf/render/renderer.h"
#include "swf/text/font_library.h"
#include "swf/text/glyph_runs.h"
#include "swf/text/text_field.h"

namespace swf {

enum class CharacterKind : uint8_t { None, Shape, Morph, Bitmap, Sprite, Text, EditText, Other, Button };

class CharacterLibrary {
 public:
  explicit CharacterLibrary(const MovieData& movie);

  CharacterKind kind(uint16_t id) const;
  const SpriteDef* sprite(uint16_t id) const;
  const ButtonDef* button(uint16_t id) const;
  // The definition of `id`, whatever its kind; null when there is none.
  const Character* character(uint16_t id) const { return movie_.find(id); }
  // Null when `id` is not a shape (or a bitmap, drawn as a rectangle of its pixels) or
  // has nothing to draw.
  std::shared_ptr<const PreparedShape> shape(uint16_t id);
  std::shared_ptr<const PreparedShape> morph(uint16_t id, uint16_t ratio);
  // Null when `id` is not a bitmap or does not decode.
  const Bitmap* bitmap(uint16_t id);

  text::FontLibrary& fonts() { return fonts_; }
  // The host's fonts; text laid out before is laid out again.
  void setDeviceFonts(std::shared_ptr<text::DeviceFonts> port);
  // Static text: its definition and its glyph runs, laid out on first use. Null when `id`
  // is not static text.
  const TextDef* textDef(uint16_t id) const;
  const std::vector<text::GlyphRun>* staticText(uint16_t id);
  // A new text field as its definition shows it (each placed instance owns one); null when
  // `id` is not edit text.
  std::unique_ptr<text::TextField> newEditText(uint16_t id);

 private:
  struct MorphCache {
    std::vector<std::pair<uint16_t, std::shared_ptr<const PreparedShape>>> entries;  // newest last
  };
  static constexpr size_t kMorphRatiosKept = 8;

  const MovieData& movie_;
  BitmapLookup lookup_;
  std::map<uint16_t, std::shared_ptr<const PreparedShape>> shapes_;
  std::map<uint16_t, MorphCache> morphs_;
  std::map<uint16_t, std::unique_ptr<Bitmap>> bitmaps_;  // null: failed to decode
  text::FontLibrary fonts_;
  std::map<uint16_t, std::vector<text::GlyphRun>> staticTexts_;
};

}  // namespace swf
