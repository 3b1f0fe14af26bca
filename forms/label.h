// A label: one line of static text with its own font and colour, on its parent's face; a
// click raises onClick.
#pragma once

#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

class Label : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    FontSpec font;
    COLORREF color = RGB(0, 0, 0);
  };

  std::function<void()> onClick;
  COLORREF color = RGB(0, 0, 0);

  void Create(const CreateArgs& args);
  std::string Caption() const;
  HFONT FontHandle() const { return font_.Get(); }

  void OnCommand(WORD notification) override;
  HBRUSH OnColor(HDC dc) override;

 private:
  Font font_;
};

}  // namespace forms
