// The HTML subset of Flash Player's text fields, read into formatted text.
//
// Tags: <p align>, <br>, <b>, <i>, <u>, <font face size color letterSpacing kerning>,
// <a href target>, <li>, <textformat leftmargin rightmargin indent blockindent leading>,
// and the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric ones. Unknown tags are
// skipped with their content kept; tag names and attributes ignore case. A paragraph
// (<p>, <li>) ends with '\r' unless it ends the text; <br> is a '\r' too. Sizes are pixels
// in the markup and twips in the result. Nesting is bounded: deeper tags are ignored.
#pragma once

#include <string>

#include "swf/text/text_format.h"

namespace swf::text {

constexpr size_t kMaxHtmlNesting = 128;

// `base` is the format text starts in (the field's default format). A field that is not
// multiline keeps no line ends: <br> and paragraph ends add nothing.
StyledText parseHtml(const std::string& html, const TextFormat& base, bool multiline = true);

// Formatted text as Flash Player writes a field's htmlText: one <P ALIGN> (or <LI>) per
// paragraph, wrapped in <TEXTFORMAT> when its margins, indents or leading are set, and one
// <FONT FACE SIZE COLOR LETTERSPACING KERNING> per span with <A>, <B>, <I>, <U> inside.
// `fallback` is the format of an empty text.
std::string toHtml(const StyledText& text, const TextFormat& fallback);

}  // namespace swf::text
