#include "moviecontrol/server/movie_file.h"

#include <windows.h>

#include <algorithm>

#include "moviecontrol/server/error_info.h"
#include "win/handle.h"

namespace moviecontrol {

bool ReadMovieFile(const std::wstring& path, std::vector<uint8_t>* bytes, std::string* why) {
  // Others may hold the file open for writing or deletion (a player deletes it right after).
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  win::FileHandle file(
      CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.Valid()) {
    *why = SystemMessage(GetLastError());
    return false;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.Get(), &size)) {
    *why = SystemMessage(GetLastError());
    return false;
  }
  if (size.QuadPart == 0) {
    *why = "the file is empty";
    return false;
  }
  if (uint64_t(size.QuadPart) > kMaxMovieFileBytes) {
    *why = "the file is larger than 1 GiB";
    return false;
  }
  bytes->resize(size_t(size.QuadPart));
  size_t done = 0;
  while (done < bytes->size()) {
    DWORD chunk = DWORD(std::min<size_t>(bytes->size() - done, 1u << 24));
    DWORD got = 0;
    if (!ReadFile(file.Get(), bytes->data() + done, chunk, &got, nullptr)) {
      *why = SystemMessage(GetLastError());
      return false;
    }
    if (got == 0) {
      *why = "the file ended early while it was read";
      return false;
    }
    done += got;
  }
  return true;
}

}  // namespace moviecontrol
