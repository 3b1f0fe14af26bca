/*
 * Locates the running executable, turns its appended movie into a temporary file the control can
 * load, fits the window to the control, and then removes that file whether or not a movie was
 * found.
 */
#include "player/projector_start.h"

#include <windows.h>

#include "container/payload.h"
#include "win/utf16.h"

namespace player {

std::string TempMovieName(const std::string& exePath) {
  size_t nameStart = exePath.find_last_of("\\/");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = exePath.rfind('.');
  // A dot before nameStart lies in a folder name, so C:\My.Movies\intro becomes
  // C:\My.Movies\intro.QXM.
  if (dot == std::string::npos || dot < nameStart) return exePath + ".QXM";
  return exePath.substr(0, dot) + ".QXM";
}

std::string OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    // A result equal to the buffer size means the path was cut short, so the buffer doubles and
    // the call repeats.
    if (n < path.size()) {
      path.resize(n);
      return win::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

void LoadOwnMovie(forms::Form& form, forms::MovieHost& movie, const std::string& exePath) {
  std::string temp = TempMovieName(exePath);
  std::wstring wideTemp = win::Widen(temp);
  if (container::ExtractPayload(exePath, temp)) {
    movie.Flash().SetMovie(temp);
    if (movie.GetBounds().width < form.ClientWidth()) form.SetClientWidth(movie.GetBounds().width);
    if (movie.GetBounds().height < form.ClientHeight()) form.SetClientHeight(movie.GetBounds().height);
  }
  // The result is not examined: a file that can't be deleted just stays.
  if (GetFileAttributesW(wideTemp.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(wideTemp.c_str());
}

}  // namespace player
