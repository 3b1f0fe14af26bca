// Self-registration: the class with this DLL's own full path as its in-process server (so
// it works from whatever folder it was installed to), the apartment threading model, and a
// ProgID. Unregistration removes exactly these keys.
//
// The keys go under HKEY_CLASSES_ROOT, machine-wide, as regsvr32 users expect. A process
// without the rights for that (a converter started without elevation) registers the class
// for the current user instead, under HKCU\Software\Classes, which COM consults first.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/module.h"

namespace moviecontrol {
namespace {

// Where the class keys live: a root key and the path under it that stands for the classes.
struct ClassesRoot {
  HKEY root;
  const wchar_t* prefix;
};
const ClassesRoot kMachine{HKEY_CLASSES_ROOT, L""};
const ClassesRoot kUser{HKEY_CURRENT_USER, L"Software\\Classes\\"};

std::wstring ClsidText() {
  wchar_t text[64] = {};
  StringFromGUID2(kClsid, text, 64);
  return text;
}

std::wstring ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(ModuleInstance(), buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Writes the default value (name null) or a named string value of key; the system's error.
LONG SetString(const ClassesRoot& at, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY h;
  std::wstring full = at.prefix + key;
  LONG rc = RegCreateKeyExW(at.root, full.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      DWORD((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc;
}

// Removes key with everything under it; a key that is not there counts as removed.
bool DeleteTree(const ClassesRoot& at, const std::wstring& key) {
  std::wstring full = at.prefix + key;
  LONG rc = RegDeleteTreeW(at.root, full.c_str());
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  rc = RegDeleteKeyW(at.root, full.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Unregister(const ClassesRoot& at) {
  bool ok = DeleteTree(at, L"CLSID\\" + ClsidText());
  ok = DeleteTree(at, kProgId) && ok;
  return DeleteTree(at, kVersionIndependentProgId) && ok;
}

LONG Register(const ClassesRoot& at, const std::wstring& path) {
  std::wstring clsid = ClsidText();
  std::wstring key = L"CLSID\\" + clsid;
  std::wstring progId = kProgId, independent = kVersionIndependentProgId;
  struct Value {
    std::wstring key;
    const wchar_t* name;
    std::wstring value;
  };
  const Value values[] = {
      {key, nullptr, kClassName},
      {key + L"\\InprocServer32", nullptr, path},
      {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {key + L"\\ProgID", nullptr, progId},
      {key + L"\\VersionIndependentProgID", nullptr, independent},
      {progId, nullptr, kClassName},
      {progId + L"\\CLSID", nullptr, clsid},
      {independent, nullptr, kClassName},
      {independent + L"\\CLSID", nullptr, clsid},
      {independent + L"\\CurVer", nullptr, progId},
  };
  for (const Value& v : values) {
    LONG rc = SetString(at, v.key, v.name, v.value);
    if (rc != ERROR_SUCCESS) {
      Unregister(at);  // no half-written class left behind
      return rc;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace moviecontrol

STDAPI DllRegisterServer() {
  using namespace moviecontrol;
  std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  LONG rc = Register(kMachine, path);
  if (rc == ERROR_ACCESS_DENIED) rc = Register(kUser, path);
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  using namespace moviecontrol;
  bool machine = Unregister(kMachine);
  bool user = Unregister(kUser);
  return machine && user ? S_OK : SELFREG_E_CLASS;
}
