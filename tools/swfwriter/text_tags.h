// Fonts and text for test movies: writers of DefineFont2/3, DefineText/DefineText2 and
// DefineEditText from the engine's own decoded structs (swf/format/movie_data.h), and a
// font of plain boxes whose drawing a test can predict to the pixel.
#pragma once

#include <cstdint>
#include <string>

#include "swf/format/movie_data.h"
#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

// Body of DefineFont2 (def.version 2) or DefineFont3 (3), id first. Offsets are written
// wide when the glyphs need it; codes are always wide.
std::vector<uint8_t> fontBody(uint16_t id, const swf::FontDef& def);
// Body of DefineText (def.version 1) or DefineText2 (2), id first.
std::vector<uint8_t> textBody(uint16_t id, const swf::TextDef& def);
// Body of DefineEditText, id first; flags follow the optional fields that are set.
std::vector<uint8_t> editTextBody(uint16_t id, const swf::EditTextDef& def);

void defineFont(TagStream& s, uint16_t id, const swf::FontDef& def);
void defineText(TagStream& s, uint16_t id, const swf::TextDef& def);
void defineEditText(TagStream& s, uint16_t id, const swf::EditTextDef& def);

// A DefineFont3 (1 em = 20480 units) named `name` with one glyph per character of `codes`:
// a solid box from the baseline up to 3/4 em, `advance` units wide less a 1/8 em gap on its
// right, so a run of glyphs shows as separate blocks. Ascent 0.8 em, descent 0.2 em. A space
// has no outline.
swf::FontDef boxFont(const std::string& name, const std::u32string& codes, int advance = 10240);

}  // namespace swfwriter
