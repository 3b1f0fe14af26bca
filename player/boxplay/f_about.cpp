#include "player/boxplay/f_about.h"

#include "forms/dialogs.h"
#include "player/boxplay/texts.h"
#include "player/res/resource.h"

namespace boxplay {

TF_about::TF_about() {
  Form::CreateArgs args;
  args.caption = kAboutCaption;
  args.border = forms::BorderStyle::Dialog;
  args.clientWidth = 257;
  args.clientHeight = 129;
  args.left = 354;
  args.top = 270;
  Create(args, [this] {
    forms::FontSpec heading{L"MS Sans Serif", 13, true, false};
    Label1.Create({this, {2, 18, 213, 16}, kNotice, heading, RGB(0, 0, 255)});
    heading.underline = true;
    Label2.Create({this, {4, 48, 249, 16}, kSupportPage, heading, RGB(0, 0, 255)});
    Label2.onClick = [this] { Label2Click(); };
    BitBtn1.Create({this, {78, 80, 87, 39}, "OK", IDI_OK_PICTURE, 16, true});
    BitBtn1.onClick = [this] { BitBtn1Click(); };
    activeControl = BitBtn1.hwnd;
  });
}

void TF_about::BitBtn1Click() {
  modalResult = forms::ModalResult::Ok;
  Close();
}

void TF_about::Label2Click() { forms::Dialogs().ShellRequest(nullptr, "open", kSupportPage, "", "", SW_SHOWNORMAL); }

}  // namespace boxplay
