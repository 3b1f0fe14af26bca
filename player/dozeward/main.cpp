// dozeward.exe: the screen-saver template. Runs the movie appended to it full screen ("/s"),
// shows that it has no settings ("/c" or no argument), and draws the movie into the
// preview of the display settings ("/p <window>"). While it runs as the screen saver it
// never shows a box: whatever goes wrong ends in a black screen or the end of the program.
#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>
#include <objbase.h>

#include "forms/application.h"
#include "player/dozeward/command_line.h"
#include "player/dozeward/preview_window.h"
#include "player/dozeward/saver_frm.h"
#include "player/projector_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  dozeward::Command command = dozeward::ParseCommand(arguments ? arguments : L"");
  HWND window = reinterpret_cast<HWND>(command.window);
  if (command.mode == dozeward::Mode::Preview && !IsWindow(window)) return 0;
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  try {
    switch (command.mode) {
      case dozeward::Mode::Preview:
        exitCode = dozeward::RunPreview(window, player::OwnExecutablePath());
        break;
      case dozeward::Mode::Configure:
        dozeward::ShowSettings(IsWindow(window) ? window : nullptr);
        break;
      case dozeward::Mode::Run: {
        auto form = dozeward::CreateForm(player::OwnExecutablePath(), dozeward::SaverScreen());
        forms::App().Run();
        break;
      }
    }
  } catch (const std::exception& e) {
    OutputDebugStringA((std::string("Screen saver: ") + e.what() + "\n").c_str());
    exitCode = 1;
  }
  OleUninitialize();
  return exitCode;
}
