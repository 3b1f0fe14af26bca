// A splitter: a thin bar aligned to the top or left of its parent, in its own colour, that
// resizes the control aligned just before it when dragged.
#pragma once

#include "forms/control.h"

namespace forms {

class Splitter : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::Left;  // Top or Left
    COLORREF color = RGB(255, 255, 0);
    int minSize = 30;           // the smallest size the resized control is given
  };

  void Create(const CreateArgs& args);
  COLORREF Color() const { return color_; }
  // The cursor over the bar: the vertical-split cursor for Top, the horizontal one for Left.
  HCURSOR Cursor() const { return cursor_; }

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  Control* Resized() const;
  void DragTo(POINT inParent);

  COLORREF color_ = RGB(255, 255, 0);
  HCURSOR cursor_ = nullptr;
  int minSize_ = 30;
  bool dragging_ = false;
  POINT start_{};
  int startSize_ = 0;
};

}  // namespace forms
