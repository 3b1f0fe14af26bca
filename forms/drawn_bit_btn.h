// A push button that paints itself: a picture left of its caption, the caption in a colour
// and weight that the program changes at run time (a system button ignores both). A click
// raises onClick.
#pragma once

#include <functional>
#include <string>

#include "forms/button.h"
#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

class DrawnBitBtn : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    CharsetFont font;
    int iconResource = 0;  // 0: no picture
    int iconSize = 32;
  };

  std::function<void()> onClick;

  ~DrawnBitBtn() override;
  void Create(const CreateArgs& args);

  std::string Caption() const;
  COLORREF FontColor() const { return color_; }
  bool Bold() const { return bold_; }
  void SetFontColor(COLORREF color);
  void SetBold(bool bold);
  bool HasPicture() const { return picture_.Get() != nullptr; }

  void OnCommand(WORD notification) override;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  void Paint(HDC dc);

  CharsetFont fontSpec_;
  Font font_;
  Icon picture_;
  int iconSize_ = 32;
  COLORREF color_ = RGB(0, 0, 0);
  bool bold_ = false;
};

}  // namespace forms
