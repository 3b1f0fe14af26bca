#include "forms/named_font.h"

#include "win/font_faces.h"

namespace forms {
Font MakeNamedFont(const NamedFont& f) {
  BYTE charset = f.charset == DEFAULT_CHARSET || win::FaceInstalled(f.face) ? f.charset : BYTE(DEFAULT_CHARSET);
  return Font(CreateFontW(-f.height, 0, 0, 0, f.weight, f.italic, f.underline, FALSE, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.face));
}

}  // namespace forms
