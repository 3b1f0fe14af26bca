// What the whole DLL shares: its instance handle and the count of live objects and server
// locks that DllCanUnloadNow answers from.
#pragma once

#include <windows.h>

namespace moviecontrol {

HINSTANCE ModuleInstance();
void ModuleAddRef();
void ModuleRelease();
bool ModuleInUse();

}  // namespace moviecontrol
