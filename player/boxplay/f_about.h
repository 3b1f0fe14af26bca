// The rectangular player's About box: the maker's notice, the support page's address (a
// click opens it in the browser) and an OK button. Created once, hidden, shown modally.
#pragma once

#include "forms/bit_btn.h"
#include "forms/form.h"
#include "forms/label.h"

namespace boxplay {

class TF_about : public forms::Form {
 public:
  TF_about();

  forms::Label Label1;
  forms::Label Label2;
  forms::BitBtn BitBtn1;

  void BitBtn1Click();
  void Label2Click();
};

}  // namespace boxplay
