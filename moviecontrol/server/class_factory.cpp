// The class factory and the count of live objects and server locks. Shared by the DLL's
// entry points and by programs that carry the control inside them: a program's built-in
// control is the same object the DLL serves, made by the same factory.
#include <windows.h>
#include <objbase.h>

#include "moviecontrol/server/module.h"
#include "moviecontrol/server/movie_control_object.h"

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

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }
// Inside a program (no DllMain ran) the module is the program itself.
HINSTANCE ModuleInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void ModuleAddRef() { InterlockedIncrement(&g_users); }
void ModuleRelease() { InterlockedDecrement(&g_users); }
bool ModuleInUse() { return g_users > 0; }
IClassFactory* ControlFactory() { return &g_factory; }

}  // namespace moviecontrol
