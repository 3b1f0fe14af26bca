// Reelpack.exe: the converter. Reads no arguments.
#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>
#include <objbase.h>

#include "converter/auto_reg_active_x_frm.h"
#include "converter/texts.h"
#include "forms/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls),
                                ICC_STANDARD_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  forms::App().SetTitle(converter::kTitle);
  int exitCode = 0;
  {
    converter::TAutoRegActiveXFrm startup({converter::ProgramFolder(), converter::WindowsDirectory});
    if (startup.MainWindow())
      forms::App().Run();
    else
      exitCode = 1;  // reported already: no window to show
  }
  OleUninitialize();
  return exitCode;
}
