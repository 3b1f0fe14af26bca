#include "converter/work/wallpaper.h"

#include <shlobj.h>
#include <windows.h>

#include <stdexcept>

#include "converter/work/last_error.h"
#include "converter/work/names.h"
#include "converter/work/texts.h"
#include "win/utf16.h"

namespace work {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// An open registry key, closed on every path.
class RegistryKey {
 public:
  RegistryKey(HKEY root, const wchar_t* name) {
    if (RegOpenKeyExW(root, name, 0, KEY_ALL_ACCESS, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool Open() const { return key_ != nullptr; }
  void WriteString(const char* name, const std::string& value) {
    std::wstring data = win::Widen(value);
    DWORD bytes = DWORD((data.size() + 1) * sizeof(wchar_t));
    LONG result =
        RegSetValueExW(key_, win::Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (result != ERROR_SUCCESS) throw std::runtime_error(std::string("Failed to set data for '") + name + "'");
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string WallpaperFolder() {
  wchar_t appData[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData)))
    throw std::runtime_error("The user has no application data folder to keep the wallpaper in");
  std::string folder = win::Narrow(appData) + "\\" + kDataFolderName;
  CreateDirectoryW(win::Widen(folder).c_str(), nullptr);  // an existing folder is fine
  return folder;
}

std::string SetWallpaper(const std::string& bitmapPath, const std::string& keepFolder) {
  std::string kept = keepFolder + "\\" + FileNamePart(bitmapPath);
  if (!CopyFileW(win::Widen(bitmapPath).c_str(), win::Widen(kept).c_str(), FALSE))
    throw std::runtime_error("Cannot keep the wallpaper as \"" + kept + "\". " + LastErrorText());
  {
    RegistryKey desktop(HKEY_CURRENT_USER, kDesktopKey);
    if (desktop.Open()) {
      desktop.WriteString("TileWallPaper", "0");
      desktop.WriteString("WallPaperStyle", "0");
      desktop.WriteString("WallPaper", kept);
    }
  }
  std::wstring path = win::Widen(kept);
  // The registry already holds the setting, so the profile is not written again here.
  SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE);
  return kept;
}

}  // namespace work
