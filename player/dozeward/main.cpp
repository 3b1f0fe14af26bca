// dozeward.exe: the screen-saver template. Runs the movie appended to it full screen ("/s" or
// no argument), shows that it has no settings ("/c"), and leaves the preview in the display
// settings empty ("/p": it ends at once).
#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>
#include <objbase.h>

#include "forms/application.h"
#include "forms/dialogs.h"
#include "player/dozeward/command_line.h"
#include "player/dozeward/saver_frm.h"
#include "player/projector_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  dozeward::Command command = dozeward::ParseCommand(arguments ? arguments : L"");
  if (command.mode == dozeward::Mode::Preview) return 0;
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  try {
    if (command.mode == dozeward::Mode::Configure) {
      HWND owner = reinterpret_cast<HWND>(command.window);
      dozeward::ShowSettings(IsWindow(owner) ? owner : nullptr);
    } else {
      auto form = dozeward::CreateForm(player::OwnExecutablePath(), dozeward::SaverScreen());
      forms::App().Run();
    }
  } catch (const std::exception& e) {
    // The window could not be made (the movie control is not registered): the program ends.
    forms::Dialogs().ShowError(e.what());
    exitCode = 1;
  }
  OleUninitialize();
  return exitCode;
}
