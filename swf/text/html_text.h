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

// `base` is the format text starts in (the field's default format).
StyledText parseHtml(const std::string& html, const TextFormat& base);

}  // namespace swf::text
