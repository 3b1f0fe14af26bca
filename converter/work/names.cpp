/*
 * Derives output and capture names from a movie path by searching for its last backslash and last
 * dot, without touching the file system.
 */
#include "converter/work/names.h"

#include <cctype>

namespace work {

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  size_t nameStart = path.find_last_of('\\');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = path.find_last_of('.');
  // A dot inside the folder part doesn't count: C:\a.b\intro gives C:\a.b\intro.exe.
  if (dot == std::string::npos || dot < nameStart) return path + extension;
  return path.substr(0, dot) + extension;
}

std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

bool EndsInDotSwf(const std::string& path) {
  if (path.size() < 4 || path[path.size() - 4] != '.') return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - 3 + i])) != "swf"[i]) return false;
  return true;
}

}  // namespace

std::string CaptureFileName(const std::string& moviePath, int number) {
  // C:\x\Intro.swf loses four characters and, with number 1, gives C:\x\Intro1.bmp. A path shorter
  // than the cut leaves an empty stem.
  size_t cut = EndsInDotSwf(moviePath) ? 4 : 3;
  std::string stem = moviePath.substr(0, moviePath.size() >= cut ? moviePath.size() - cut : 0);
  return stem + std::to_string(number) + ".bmp";
}

}  // namespace work
