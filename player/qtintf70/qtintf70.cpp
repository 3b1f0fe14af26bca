// qtintf70.dll: the run-time library shipped beside the converter, which installs it with the
// control. Our players need nothing from it; it answers who it is and nothing more.
#include <windows.h>

extern "C" __declspec(dllexport) const char* __stdcall QtIntfVersion() { return "Glintora run-time 1.0"; }

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
