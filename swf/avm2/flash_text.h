// What the flash.text classes share: the movie's fonts, and TextFormat objects read into
// and made from the text layer's formats.
#pragma once

#include "swf/avm2/vm.h"
#include "swf/text/font_library.h"
#include "swf/text/format_range.h"

namespace swf::text {
class TextField;
}

namespace swf::avm2 {

// The fonts of the running movie (an empty library when there is none).
text::FontLibrary& fontsOf(Vm& vm);
// The properties of a TextFormat object that are set (sizes and distances in pixels there,
// twips in the result).
text::PartialFormat partialFormatOf(Vm& vm, const Value& format);
// A TextFormat object with the properties `p` sets, the others null.
Value textFormatObject(Vm& vm, const text::PartialFormat& p);
// The text layer's field behind a TextField object; null for anything else.
text::TextField* textFieldOf(Vm& vm, const Value& v);

void installTextField(Vm& vm);
void installFocus(Vm& vm);  // stage.focus, its events and Tab (flash_focus.cpp)

}  // namespace swf::avm2
