// Self-registration: the class under HKEY_CLASSES_ROOT with this DLL's own full path as its
// in-process server (so it works from whatever folder it was installed to), the apartment
// threading model, and a ProgID. Unregistration removes exactly these keys.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "moviecontrol/movie_control.h"
#include "moviecontrol/server/module.h"

namespace moviecontrol {
namespace {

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

// Writes the default value (name empty) or a named string value of HKCR\key.
bool SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY h;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

// Removes HKCR\key with everything under it; a key that is not there counts as removed.
bool DeleteTree(const std::wstring& key) {
  LONG rc = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  rc = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Unregister() {
  bool ok = DeleteTree(L"CLSID\\" + ClsidText());
  ok = DeleteTree(kProgId) && ok;
  return DeleteTree(kVersionIndependentProgId) && ok;
}

bool Register() {
  std::wstring path = ModulePath();
  if (path.empty()) return false;
  std::wstring clsid = ClsidText();
  std::wstring key = L"CLSID\\" + clsid;
  return SetString(key, nullptr, kClassName) && SetString(key + L"\\InprocServer32", nullptr, path) &&
         SetString(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
         SetString(key + L"\\ProgID", nullptr, kProgId) &&
         SetString(key + L"\\VersionIndependentProgID", nullptr, kVersionIndependentProgId) &&
         SetString(kProgId, nullptr, kClassName) && SetString(std::wstring(kProgId) + L"\\CLSID", nullptr, clsid) &&
         SetString(kVersionIndependentProgId, nullptr, kClassName) &&
         SetString(std::wstring(kVersionIndependentProgId) + L"\\CLSID", nullptr, clsid) &&
         SetString(std::wstring(kVersionIndependentProgId) + L"\\CurVer", nullptr, kProgId);
}

}  // namespace
}  // namespace moviecontrol

STDAPI DllRegisterServer() {
  if (moviecontrol::Register()) return S_OK;
  moviecontrol::Unregister();  // no half-written class left behind
  return SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() { return moviecontrol::Unregister() ? S_OK : SELFREG_E_CLASS; }
