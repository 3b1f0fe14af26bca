// A push button with a picture beside its caption; a click raises onClick.
#pragma once

#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

class BitBtn : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    int iconResource = 0;  // the picture, an icon of the program's resources
    int iconSize = 16;
    bool isDefault = false;
  };

  std::function<void()> onClick;

  void Create(const CreateArgs& args);
  void OnCommand(WORD notification) override;

 private:
  Icon picture_;
};

}  // namespace forms
