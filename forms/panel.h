// A panel: a child container with the standard raised bevel of one pixel; its aligned
// children fill the area inside the bevel. Its caption is drawn centred, behind them.
#pragma once

#include <string>

#include "forms/control.h"

namespace forms {

class Panel : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
    std::string caption;
    int bevelWidth = 1;
  };

  void Create(const CreateArgs& args);
  RECT AlignArea() const override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Paint(HDC dc);
  std::wstring caption_;
  int bevel_ = 1;
};

}  // namespace forms
