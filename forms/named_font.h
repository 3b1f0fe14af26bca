// Fonts the programs name by face. A form may ask for a face with a character set of its
// own (a Chinese face with GB2312); where that face is not installed, the font mapper would
// honour the character set and could pick a face without the caption's letters (a CJK-only
// fallback draws Latin text as empty boxes). So the character set is asked for only where
// the named face exists; elsewhere the font is made with the default character set and the
// mapper picks a face that has the letters.
#pragma once

#include <windows.h>

#include "forms/gdi.h"

namespace forms {

struct NamedFont {
  const wchar_t* face = L"MS Sans Serif";
  int height = 11;  // pixels of character height, as a negative font height gives
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  BYTE charset = DEFAULT_CHARSET;
};

Font MakeNamedFont(const NamedFont& f);

}  // namespace forms
