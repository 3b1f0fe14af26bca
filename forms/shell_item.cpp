#include "forms/shell_item.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "win/utf16.h"

namespace forms {

Pidl DesktopPidl() {
  Pidl p;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, p.Put());
  return p;
}

Pidl ParsePath(const std::string& path) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  Pidl p;
  if (!desktop) return p;
  std::wstring wide = win::Widen(path);
  ULONG eaten = 0;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide.data(), &eaten, p.Put(), nullptr))) return Pidl();
  return p;
}

bool SamePidl(LPCITEMIDLIST a, LPCITEMIDLIST b) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  return desktop && HRESULT_CODE(desktop->CompareIDs(0, a, b)) == 0;
}

// Item by item through the desktop's comparison: the binary form of one item may differ
// between a parsed path and an enumerated folder.
bool IsPrefix(LPCITEMIDLIST prefix, LPCITEMIDLIST full) {
  if (!prefix || prefix->mkid.cb == 0) return true;
  if (!full) return false;
  Pidl head(ILClone(full));
  LPITEMIDLIST cut = head.Get();
  for (LPCITEMIDLIST p = prefix; p->mkid.cb; p = ILGetNext(p)) {
    if (!cut || cut->mkid.cb == 0) return false;
    cut = ILGetNext(cut);
  }
  if (cut) cut->mkid.cb = 0;
  return SamePidl(prefix, head.Get());
}

ComPtr<IShellFolder> DesktopFolder() {
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.Put());
  return desktop;
}

ComPtr<IShellFolder> BindFolder(LPCITEMIDLIST absolute) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  if (!desktop || !absolute || absolute->mkid.cb == 0) return desktop;
  ComPtr<IShellFolder> folder;
  desktop->BindToObject(absolute, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder.Put()));
  return folder;
}

std::string DisplayName(IShellFolder* folder, LPCITEMIDLIST child, DWORD flags) {
  STRRET name{};
  if (!folder || FAILED(folder->GetDisplayNameOf(child, flags, &name))) return {};
  wchar_t* text = nullptr;
  if (FAILED(StrRetToStrW(&name, child, &text))) return {};
  std::string result = win::Narrow(text);
  CoTaskMemFree(text);
  return result;
}

std::string PathOf(LPCITEMIDLIST absolute) {
  wchar_t path[MAX_PATH] = {};
  if (!absolute || !SHGetPathFromIDListW(absolute, path)) return {};
  return win::Narrow(path);
}

std::string ParsingName(LPCITEMIDLIST absolute) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  return DisplayName(desktop.Get(), absolute, SHGDN_FORPARSING);
}

HIMAGELIST SystemSmallImages() {
  SHFILEINFOW info{};
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

int SmallIconIndex(LPCITEMIDLIST absolute, bool open) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0);
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute), 0, &info, sizeof(info), flags)) return 0;
  return info.iIcon;
}

}  // namespace forms
