#include "player/boxplay/boxplay.h"

#include "forms/application.h"
#include "player/boxplay/texts.h"

namespace boxplay {

Forms CreateForms(const std::string& exePath) {
  forms::App().SetTitle(kTitle);
  Forms forms;
  forms.FlashFrm_rec = std::make_unique<TFlashFrm_rec>(exePath);
  forms.F_about = std::make_unique<TF_about>();
  forms.FlashFrm_rec->F_about = forms.F_about.get();
  return forms;
}

}  // namespace boxplay
