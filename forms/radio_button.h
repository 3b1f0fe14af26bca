// A radio button with its caption; the buttons of one parent form a group.
#pragma once

#include <string>

#include "forms/button.h"
#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

class RadioButton : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    std::string caption;
    bool checked = false;
    bool firstOfGroup = false;
    CharsetFont font;
  };

  void Create(const CreateArgs& args);
  bool Checked() const;
  void SetChecked(bool on);
  std::string Caption() const;

  HBRUSH OnColor(HDC dc) override;

 private:
  Font font_;
};

}  // namespace forms
