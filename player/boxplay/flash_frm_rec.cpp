#include "player/boxplay/flash_frm_rec.h"

#include "forms/application.h"
#include "forms/dialogs.h"
#include "player/boxplay/f_about.h"
#include "player/projector_start.h"
#include "player/res/resource.h"

namespace boxplay {

using forms::App;

TFlashFrm_rec::TFlashFrm_rec(const std::string& exePath) : exePath_(exePath) {
  onCreate = [this] { FormCreate(); };
  onShow = [this] { FormShow(); };
  onResize = [this] { FormResize(); };
  Form::CreateArgs args;
  args.caption = App().Title();
  args.border = forms::BorderStyle::None;
  args.clientWidth = 653;
  args.clientHeight = 488;
  args.position = forms::Position::ScreenCenter;
  args.iconResource = IDI_GLINTPLAY;
  Create(args, [this] {
    BuildMenu();
    PlaceComponents();
  });
}

void TFlashFrm_rec::BuildMenu() {
  InfoPM.owner = hwnd;
  auto add = [this](const char* caption, void (TFlashFrm_rec::*handler)()) {
    return &InfoPM.Add(caption, handler ? std::function<void()>([this, handler] { (this->*handler)(); }) : nullptr);
  };
  auto sub = [this](forms::MenuItem* under, const char* caption, void (TFlashFrm_rec::*handler)()) {
    return &under->Add(caption, [this, handler] { (this->*handler)(); });
  };
  Alwaysontop1 = add("Always on top", &TFlashFrm_rec::Alwaysontop1Click);
  N4 = add("-", nullptr);
  ZoomIn1 = add("Zoom In", &TFlashFrm_rec::ZoomIn1Click);
  ZoomOut1 = add("Zoom Out", &TFlashFrm_rec::ZoomOut1Click);
  N1001 = add("100%", &TFlashFrm_rec::N1001Click);
  N5 = add("-", nullptr);
  Quality1 = add("Quality", nullptr);
  Low1 = sub(Quality1, "Low", &TFlashFrm_rec::Low1Click);
  Medium1 = sub(Quality1, "Medium", &TFlashFrm_rec::Medium1Click);
  High1 = sub(Quality1, "High", &TFlashFrm_rec::High1Click);
  N6 = add("-", nullptr);
  Play1 = add("Play", &TFlashFrm_rec::Play1Click);
  Back2 = sub(Play1, "Back", &TFlashFrm_rec::Back2Click);
  Forward2 = sub(Play1, "Forward", &TFlashFrm_rec::Forward2Click);
  Rewind2 = sub(Play1, "Rewind", &TFlashFrm_rec::Rewind2Click);
  End1 = sub(Play1, "End", &TFlashFrm_rec::End1Click);
  Stop1 = sub(Play1, "Stop", &TFlashFrm_rec::Stop1Click);
  Loop1 = add("Loop", nullptr);
  N7 = add("-", nullptr);
  Maximize1 = add("Maximize", &TFlashFrm_rec::Maximize1Click);
  Minimize1 = add("Minimize", &TFlashFrm_rec::Minimize1Click);
  Restore1 = add("Restore", &TFlashFrm_rec::Restore1Click);
  N8 = add("-", nullptr);
  N1 = add("about", &TFlashFrm_rec::N1Click);
  N3 = add("exit", &TFlashFrm_rec::N3Click);
  High1->SetChecked(true);
  Loop1->SetChecked(true);
}

void TFlashFrm_rec::PlaceComponents() {
  Panel1.Create({this, {0, 0, 653, 488}, forms::Align::Client, "Panel1"});
  forms::MovieHost::CreateArgs movie;
  movie.parent = &Panel1;
  movie.bounds = {1, 1, 651, 486};
  movie.align = forms::Align::Client;
  movie.cursor = IDC_HAND;
  movie.dragMode = forms::DragMode::Automatic;
  ShockwaveFlash.Create(movie);
  ShockwaveFlash.onDragOver = [this](forms::Control& sender, forms::Control& source, int x, int y,
                                     forms::DragState state,
                                     bool& accept) { ShockwaveFlashDragOver(sender, source, x, y, state, accept); };
  activeControl = ShockwaveFlash.hwnd;  // first in tab order
}

void TFlashFrm_rec::FormCreate() {
  App().SetOnMessage([this](MSG& msg, bool& handled) { AppMessage(msg, handled); });
  Commands.Attach();
  player::LoadOwnMovie(*this, ShockwaveFlash, exePath_);
}

void TFlashFrm_rec::FormShow() {
  SavedTop = 139;
  SavedLeft = 241;
  SavedHeight = 515;
  SavedWidth = 661;
}

void TFlashFrm_rec::AppMessage(MSG& msg, bool& handled) {
  if (msg.hwnd != ShockwaveFlash.hwnd) return;
  if (msg.message == WM_RBUTTONDOWN) {
    // The control never sees the press; the menu opens where the cursor is now.
    handled = true;
    POINT cursor;
    GetCursorPos(&cursor);
    InfoPM.Popup(cursor.x, cursor.y);
    return;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !Commands.TrapAllKeys()) {
    forms::ShowMessage("VK_ESCAPE");
    App().Terminate();
  }
}

// The drag starts on the press; handing it to the system's move loop makes the movie a
// title bar. SendMessage returns when the button is released.
void TFlashFrm_rec::ShockwaveFlashDragOver(forms::Control&, forms::Control&, int, int, forms::DragState, bool&) {
  ReleaseCapture();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void TFlashFrm_rec::Alwaysontop1Click() {
  if (Alwaysontop1->Checked()) {
    Alwaysontop1->SetChecked(false);
    SetStayOnTop(false);
    return;
  }
  Alwaysontop1->SetChecked(true);
  SetStayOnTop(true);
}

void TFlashFrm_rec::ZoomIn1Click() { ShockwaveFlash.Flash().Zoom(200); }
void TFlashFrm_rec::ZoomOut1Click() { ShockwaveFlash.Flash().Zoom(50); }
void TFlashFrm_rec::N1001Click() { ShockwaveFlash.Flash().Zoom(0); }

void TFlashFrm_rec::MarkQuality(forms::MenuItem* chosen) {
  for (forms::MenuItem* item : {Low1, Medium1, High1}) item->SetChecked(item == chosen);
}

void TFlashFrm_rec::Low1Click() {
  MarkQuality(Low1);
  ShockwaveFlash.Flash().SetQuality(0);
}

void TFlashFrm_rec::Medium1Click() {
  MarkQuality(Medium1);
  ShockwaveFlash.Flash().SetQuality(3);
}

void TFlashFrm_rec::High1Click() {
  MarkQuality(High1);
  ShockwaveFlash.Flash().SetQuality(1);
}

void TFlashFrm_rec::Play1Click() { ShockwaveFlash.Flash().Play(); }

void TFlashFrm_rec::Back2Click() {
  ShockwaveFlash.Flash().Back();
  ShockwaveFlash.Flash().Play();
}

void TFlashFrm_rec::Forward2Click() {
  ShockwaveFlash.Flash().Forward();
  ShockwaveFlash.Flash().Play();
}

void TFlashFrm_rec::Rewind2Click() { ShockwaveFlash.Flash().Rewind(); }

void TFlashFrm_rec::End1Click() { ShockwaveFlash.Flash().GotoFrame(ShockwaveFlash.Flash().TotalFrames() - 1); }

void TFlashFrm_rec::Stop1Click() {
  ShockwaveFlash.Flash().Rewind();
  ShockwaveFlash.Flash().Stop();
}

void TFlashFrm_rec::Maximize1Click() {
  SetState(forms::WindowState::Maximized);
  // The control stays aligned to its panel, so each setting is fitted back at once.
  ShockwaveFlash.SetLeft(SavedLeft);
  ShockwaveFlash.SetTop(SavedTop);
  ShockwaveFlash.SetWidth(SavedWidth);
  ShockwaveFlash.SetHeight(SavedHeight);
  SetFocus(ShockwaveFlash.hwnd);
  Alwaysontop1Click();
}

void TFlashFrm_rec::Minimize1Click() { SetState(forms::WindowState::Minimized); }
void TFlashFrm_rec::Restore1Click() { SetState(forms::WindowState::Normal); }

void TFlashFrm_rec::N1Click() { F_about->ShowModal(); }
void TFlashFrm_rec::N3Click() { Close(); }

}  // namespace boxplay
