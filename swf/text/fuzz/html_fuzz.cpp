// Fuzz target: any bytes as a text field's HTML, parsed and laid out with word wrap in a
// font of boxes, then scrolled. Nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "swf/format/movie_data.h"
#include "swf/text/text_field.h"
#include "tools/swfwriter/text_tags.h"

namespace {

const swf::MovieData& boxFontMovie() {
  static swf::MovieData movie = [] {
    swfwriter::MovieWriter w;
    swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", U"abcdefghijklmnopqrstuvwxyz <>&"));
    std::vector<uint8_t> file = w.finish();
    swf::MovieData m;
    swf::parseMovie(file.data(), file.size(), m, nullptr);
    return m;
  }();
  return movie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  swf::EditTextDef def;
  def.bounds = {0, 2000, 0, 1000};
  def.fontId = 1;
  def.fontHeight = 240;
  def.useOutlines = def.wordWrap = def.multiline = def.html = true;
  def.initialText = std::string(reinterpret_cast<const char*>(data), size);
  swf::text::FontLibrary fonts(boxFontMovie());
  swf::text::TextField field(def);
  field.setScroll(field.maxScroll(fonts));
  field.bottomScroll(fonts);
  return 0;
}
