// The in-process server's entry points: DllMain, DllGetClassObject and DllCanUnloadNow.
// Registration is in registration.cpp, the factory in class_factory.cpp.
#include <windows.h>
#include <objbase.h>

#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/module.h"
#include "moviecontrol/server/movie_view.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    moviecontrol::SetModuleInstance(instance);
    DisableThreadLibraryCalls(instance);
  }
  // Unloaded while the process goes on: the window class must not outlive its procedure.
  if (reason == DLL_PROCESS_DETACH && !reserved) moviecontrol::UnregisterViewClass();
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != moviecontrol::kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return moviecontrol::ControlFactory()->QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() { return moviecontrol::ModuleInUse() ? S_FALSE : S_OK; }
