// A tool bar without buttons, kept for its drawing surface: a window with a device context
// of its own that stays valid for the window's life, so what is drawn on it can be read back.
#pragma once

#include <string>

#include "forms/control.h"

namespace forms {

class ToolBar : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    int buttonHeight = 22;
  };

  void Create(const CreateArgs& args);
  int ButtonHeight() const { return buttonHeight_; }
  // The window's own device context; not to be released.
  HDC Canvas() const;

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  int buttonHeight_ = 22;
};

}  // namespace forms
