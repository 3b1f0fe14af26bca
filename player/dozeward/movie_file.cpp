#include "player/dozeward/movie_file.h"

#include <windows.h>

#include "container/payload.h"
#include "win/utf16.h"

namespace dozeward {

std::string UniqueTempFile() {
  wchar_t folder[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return {};
  wchar_t name[MAX_PATH] = {};
  if (!GetTempFileNameW(folder, L"dzw", 0, name)) return {};
  return win::Narrow(name);
}

bool LoadAppendedMovie(moviecontrol::TShockwaveFlash& control, const std::string& exePath) {
  std::string temp = UniqueTempFile();
  if (temp.empty()) return false;
  bool loaded = false;
  if (container::ExtractPayload(exePath, temp)) {
    try {
      control.SetMovie(temp);
      loaded = true;
    } catch (const moviecontrol::ControlError& e) {
      OutputDebugStringA(("Screen saver: no movie: " + std::string(e.what()) + "\n").c_str());
    }
  }
  DeleteFileW(win::Widen(temp).c_str());
  return loaded;
}

}  // namespace dozeward
