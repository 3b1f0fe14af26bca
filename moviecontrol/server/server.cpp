// The in-process server's entry points: DllMain, the class factory, DllGetClassObject and
// DllCanUnloadNow. Registration is in registration.cpp.
#include <windows.h>
#include <objbase.h>

#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/module.h"
#include "moviecontrol/server/movie_control_object.h"
#include "moviecontrol/server/movie_view.h"

namespace moviecontrol {
namespace {

HINSTANCE g_instance = nullptr;
LONG g_users = 0;  // live objects and server locks

// One static factory: it never goes away, so it counts as a user only while locked.
class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return MovieControl::Create(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      ModuleAddRef();
    else
      ModuleRelease();
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

HINSTANCE ModuleInstance() { return g_instance; }
void ModuleAddRef() { InterlockedIncrement(&g_users); }
void ModuleRelease() { InterlockedDecrement(&g_users); }
bool ModuleInUse() { return g_users > 0; }

}  // namespace moviecontrol

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    moviecontrol::g_instance = instance;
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
  return moviecontrol::g_factory.QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() { return moviecontrol::ModuleInUse() ? S_FALSE : S_OK; }
