// A plain push button with its caption in a font of its own (face, height, character set);
// a click raises onClick.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

// A font as a form names it, with the character set it asks for (honoured where the face is
// installed; see named_font.h).
struct CharsetFont {
  const wchar_t* face = L"MS Sans Serif";
  int height = 10;  // pixels of character height, as a negative font height gives
  BYTE charset = DEFAULT_CHARSET;
};

class Button : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    CharsetFont font;
  };

  std::function<void()> onClick;

  void Create(const CreateArgs& args);
  std::string Caption() const;
  HFONT FontHandle() const { return font_.Get(); }
  void OnCommand(WORD notification) override;

 private:
  Font font_;
};

Font MakeCharsetFont(const CharsetFont& f, bool bold = false);

}  // namespace forms
