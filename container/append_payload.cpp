// The writer, used by the converter alone: it links into the converter without the reader.
#include <windows.h>

#include <memory>

#include "container/payload.h"
#include "win/handle.h"
#include "win/utf16.h"

namespace container {
namespace {

constexpr DWORD kCopyChunk = 1 << 20;

win::FileHandle OpenExisting(const std::string& name, DWORD access) {
  return win::FileHandle(CreateFileW(win::Widen(name).c_str(), access, 0 /* no sharing */,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

bool WriteAll(HANDLE file, const uint8_t* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// Copies the movie from its first byte to its last; false unless exactly `size` bytes came.
bool CopyMovie(HANDLE movie, HANDLE projector, int64_t size, uint8_t* buffer) {
  int64_t copied = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(movie, buffer, kCopyChunk, &got, nullptr)) return false;
    if (got == 0) break;
    if (!WriteAll(projector, buffer, got)) return false;
    copied += got;
  }
  return copied == size;
}

}  // namespace

bool AppendPayload(const std::string& movieFile, const std::string& projectorFile) {
  win::FileHandle movie = OpenExisting(movieFile, GENERIC_READ);
  if (!movie.Valid()) return false;
  win::FileHandle projector = OpenExisting(projectorFile, GENERIC_WRITE);
  if (!projector.Valid()) return false;

  LARGE_INTEGER size;
  if (!GetFileSizeEx(movie.Get(), &size) || size.QuadPart > kMaxMovieSize) return false;
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(projector.Get(), zero, nullptr, FILE_END)) return false;

  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyChunk]);
  if (!buffer || !CopyMovie(movie.Get(), projector.Get(), size.QuadPart, buffer.get())) return false;

  uint32_t n = uint32_t(size.QuadPart) + kTrailerSize;
  const uint8_t trailer[kTrailerSize] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  if (!WriteAll(projector.Get(), trailer, kTrailerSize)) return false;

  // The projector closes first; its close is where a delayed write error would show.
  return projector.Close() && movie.Close();
}

}  // namespace container
