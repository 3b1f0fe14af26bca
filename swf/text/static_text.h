// Static text (DefineText, DefineText2): its records become glyph runs once; drawing is
// then the runs under the character's own matrix and the placement's.
#pragma once

#include <vector>

#include "swf/format/movie_data.h"
#include "swf/text/font_library.h"
#include "swf/text/glyph_runs.h"

namespace swf::text {

// Font, height, colour and position carry from one record to the next, as the records
// only state what changes. Glyph indices beyond the font are dropped.
std::vector<GlyphRun> layoutStaticText(const TextDef& def, FontLibrary& fonts);

// `at` places the character; the text's own matrix is applied here.
void drawStaticText(Renderer& renderer, const TextDef& def, const std::vector<GlyphRun>& runs, const TextPlacement& at,
                    const ColorTransform& cx);

}  // namespace swf::text
