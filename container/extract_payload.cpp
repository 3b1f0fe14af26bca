// The reader, used by the players alone: it links into a player without the writer.
#include <windows.h>

#include <memory>
#include <new>

#include "container/payload.h"
#include "win/handle.h"
#include "win/utf16.h"

namespace container {
namespace {

bool ReadExactly(HANDLE file, uint8_t* data, uint32_t size) {
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(file, data, size, &got, nullptr) || got == 0) return false;
    data += got;
    size -= got;
  }
  return true;
}

bool SeekFromEnd(HANDLE file, int64_t fileSize, int64_t back) {
  LARGE_INTEGER pos;
  pos.QuadPart = fileSize - back;
  return pos.QuadPart >= 0 && SetFilePointerEx(file, pos, nullptr, FILE_BEGIN);
}

}  // namespace

bool ExtractPayload(const std::string& projectorFile, const std::string& targetFile) {
  win::FileHandle projector(CreateFileW(win::Widen(projectorFile).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!projector.Valid()) return false;

  LARGE_INTEGER size;
  if (!GetFileSizeEx(projector.Get(), &size)) return false;
  uint8_t trailer[kTrailerSize];
  if (!SeekFromEnd(projector.Get(), size.QuadPart, kTrailerSize) ||
      !ReadExactly(projector.Get(), trailer, kTrailerSize)) {
    return false;
  }
  int32_t n = int32_t(uint32_t(trailer[0]) | uint32_t(trailer[1]) << 8 | uint32_t(trailer[2]) << 16 |
                      uint32_t(trailer[3]) << 24);
  // A trailer below 4 or beyond the start of the file describes no movie.
  if (n < int32_t(kTrailerSize) || !SeekFromEnd(projector.Get(), size.QuadPart, n)) return false;

  uint32_t movieSize = uint32_t(n) - kTrailerSize;
  std::unique_ptr<uint8_t[]> movie(new (std::nothrow) uint8_t[movieSize ? movieSize : 1]);
  if (!movie || !ReadExactly(projector.Get(), movie.get(), movieSize)) return false;

  win::FileHandle target(CreateFileW(win::Widen(targetFile).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                     nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.Valid()) return false;
  DWORD written = 0;
  if (movieSize > 0 && (!WriteFile(target.Get(), movie.get(), movieSize, &written, nullptr) ||
                        written != movieSize)) {
    return false;
  }
  // The projector stays open until the target is complete, so a target that names the
  // projector itself is refused by the sharing rules instead of overwriting it.
  return target.Close();
}

}  // namespace container
