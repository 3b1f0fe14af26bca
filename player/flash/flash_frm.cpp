/*
 * Builds the basic player's window: the constructor lays out a panel filling the client area with
 * the movie control one pixel inside it, plus a three-item pop-up menu, and installs the creation
 * hook that runs FormCreate during Create. FormCreate hooks the application's message loop,
 * attaches the fscommand handler and loads the movie appended to the executable; the hook then
 * turns a right-button press on the movie into that menu at the cursor.
 */
#include "player/flash/flash_frm.h"

#include "forms/application.h"
#include "forms/dialogs.h"
#include "player/projector_start.h"
#include "player/res/resource.h"

namespace flashplayer {

using forms::App;

TFlashFrm::TFlashFrm(const std::string& exePath) : exePath_(exePath) {
  // Assigned before Create so the hook is already in place when creation fires it.
  onCreate = [this] { FormCreate(); };
  Form::CreateArgs args;
  args.caption = kTitle;
  args.border = forms::BorderStyle::None;
  args.clientWidth = 552;
  args.clientHeight = 293;
  args.position = forms::Position::Designed;
  args.left = 241;
  args.top = 139;
  args.iconResource = IDI_GLINTPLAY;
  Create(args, [this] {
    InfoPM.owner = hwnd;
    N1 = &InfoPM.Add("关于本程序", [this] { N1Click(); });
    N2 = &InfoPM.Add("-");
    N3 = &InfoPM.Add("退出程序", [this] { N3Click(); });
    FlashPnl.Create({this, {0, 0, 552, 293}, forms::Align::Client, ""});
    forms::MovieHost::CreateArgs movie;
    movie.parent = &FlashPnl;
    movie.bounds = {1, 1, 550, 291};
    movie.align = forms::Align::Client;
    ShockwaveFlash.Create(movie);
    activeControl = ShockwaveFlash.hwnd;
  });
}

void TFlashFrm::FormCreate() {
  App().SetOnMessage([this](MSG& msg, bool& handled) { AppMessage(msg, handled); });
  Commands.Attach();
  player::LoadOwnMovie(*this, ShockwaveFlash, exePath_);
}

void TFlashFrm::AppMessage(MSG& msg, bool& handled) {
  if (msg.message != WM_RBUTTONDOWN || msg.hwnd != ShockwaveFlash.hwnd) return;
  handled = true;
  POINT cursor;
  GetCursorPos(&cursor);
  InfoPM.Popup(cursor.x, cursor.y);
}

void TFlashFrm::N1Click() { forms::Dialogs().AboutBox(App().Handle(), kTitle, kCredits, IconHandle()); }

void TFlashFrm::N3Click() { Close(); }

std::unique_ptr<TFlashFrm> CreateForm(const std::string& exePath) {
  App().SetTitle(kTitle);
  return std::make_unique<TFlashFrm>(exePath);
}

}  // namespace flashplayer
