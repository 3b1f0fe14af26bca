// flash.exe: the basic player template. Reads no arguments.
#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>
#include <objbase.h>

#include "forms/application.h"
#include "forms/dialogs.h"
#include "player/flash/flash_frm.h"
#include "player/projector_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  try {
    auto form = flashplayer::CreateForm(player::OwnExecutablePath());
    forms::App().Run();
  } catch (const std::exception& e) {
    // The window could not be made (the movie control is not registered): the program ends.
    forms::Dialogs().ShowError(e.what());
    exitCode = 1;
  }
  OleUninitialize();
  return exitCode;
}
