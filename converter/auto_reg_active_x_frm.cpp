#include "converter/auto_reg_active_x_frm.h"

#include "forms/application.h"
#include "forms/dialogs.h"
#include "forms/named_font.h"

namespace converter {

TAutoRegActiveXFrm* AutoRegActiveXFrm = nullptr;

TAutoRegActiveXFrm::TAutoRegActiveXFrm(const InstallPlaces& places) : places_(places) {
  AutoRegActiveXFrm = this;
  forms::Form::CreateArgs args;
  args.caption = "AutoRegActiveXFrm";
  args.border = forms::BorderStyle::None;
  args.clientWidth = 219;
  args.clientHeight = 68;
  args.position = forms::Position::ScreenCenter;
  onCreate = [this] { FormCreate(); };
  Create(args, [this] {
    Label1.Create({this, {26, 22, 123, 16}, "glintora", {}, GetSysColor(COLOR_WINDOWTEXT)});
    // Bold and italic: the form layer's font description has no italic, so the label gets its own.
    labelFont_ = forms::MakeNamedFont({L"MS Sans Serif", 13, FW_BOLD, true});
    SendMessageW(Label1.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.Get()), FALSE);
  });
}

TAutoRegActiveXFrm::~TAutoRegActiveXFrm() {
  main_.reset();
  if (AutoRegActiveXFrm == this) AutoRegActiveXFrm = nullptr;
}

// The installation, then the main window. Its movie controls play through the registered
// control or, where the installation could not register it, through the one built into the
// converter. A main window that still can't be made is reported here and leaves
// MainWindow() null, so the program can end instead of waiting behind a start-up window
// nobody hides.
void TAutoRegActiveXFrm::FormCreate() {
  InstallLibraries(places_);
  try {
    main_ = std::make_unique<TReelpackFrm>();
  } catch (const std::exception& e) {
    forms::Dialogs().ShowError(e.what());
    return;
  }
  main_->Show();
}

}  // namespace converter
