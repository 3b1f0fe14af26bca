// The converter's start-up window: a small borderless box with the program's name. Its
// creation installs the run-time libraries and creates the main window; it is the
// application's main form, shown by the message loop above the main window and hidden
// again by the main window's first timer tick.
#pragma once

#include <memory>

#include "converter/installation.h"
#include "converter/reelpack_frm.h"
#include "forms/form.h"
#include "forms/label.h"

namespace converter {

class TAutoRegActiveXFrm : public forms::Form {
 public:
  // Creates the window, hidden; FormCreate runs within and installs from `places`.
  explicit TAutoRegActiveXFrm(const InstallPlaces& places);
  ~TAutoRegActiveXFrm() override;

  forms::Label Label1;

  void FormCreate();
  std::string GetWindowsDir() const { return places_.windowsFolder(); }

  // The main window, owned here; null when it could not be created.
  TReelpackFrm* MainWindow() const { return main_.get(); }
  // Releases the main window (after its close), removing its hook with it.
  void ReleaseMainWindow() { main_.reset(); }

 private:
  InstallPlaces places_;
  forms::Font labelFont_;
  std::unique_ptr<TReelpackFrm> main_;
};

// The start-up window while it exists.
extern TAutoRegActiveXFrm* AutoRegActiveXFrm;

}  // namespace converter
