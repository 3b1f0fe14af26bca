// What the whole server shares: its module's instance handle (the DLL's, or the program's
// when the control is built into a program), the count of live objects and server locks
// that DllCanUnloadNow answers from, and the one class factory.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace moviecontrol {

void SetModuleInstance(HINSTANCE instance);
HINSTANCE ModuleInstance();
void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();
IClassFactory* ControlFactory();

}  // namespace moviecontrol
