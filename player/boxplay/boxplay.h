// The rectangular player's program: its title, its two forms in the order of creation.
#pragma once

#include <memory>
#include <string>

#include "player/boxplay/f_about.h"
#include "player/boxplay/flash_frm_rec.h"

namespace boxplay {

struct Forms {
  std::unique_ptr<TFlashFrm_rec> FlashFrm_rec;
  std::unique_ptr<TF_about> F_about;
};

// Sets the application title and creates the player window for `exePath`, then the hidden
// About box. Throws when the movie control can't be created.
Forms CreateForms(const std::string& exePath);

}  // namespace boxplay
