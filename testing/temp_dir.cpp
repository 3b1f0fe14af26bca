#include "testing/temp_dir.h"

#include <windows.h>

#include "win/handle.h"
#include "win/utf16.h"

namespace testing_support {
namespace {

void RemoveTreeW(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeW(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

TempDir::TempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static unsigned counter = 0;
  for (;;) {
    std::wstring candidate = std::wstring(base) + L"reelpack-test-" +
                             std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = win::Narrow(candidate);
      return;
    }
  }
}

TempDir::~TempDir() { RemoveTreeW(win::Widen(path_)); }

void RemoveTree(const std::string& dir) { RemoveTreeW(win::Widen(dir)); }

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  win::FileHandle f(CreateFileW(win::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.Valid()) return false;
  DWORD written = 0;
  if (!bytes.empty() && !WriteFile(f.Get(), bytes.data(), DWORD(bytes.size()), &written, nullptr)) return false;
  return written == bytes.size() && f.Close();
}

Bytes ReadFileBytes(const std::string& path, bool* ok) {
  if (ok) *ok = false;
  win::FileHandle f(CreateFileW(win::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.Valid()) return {};
  LARGE_INTEGER size;
  if (!GetFileSizeEx(f.Get(), &size)) return {};
  Bytes bytes(size_t(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() && (!ReadFile(f.Get(), bytes.data(), DWORD(bytes.size()), &got, nullptr) || got != bytes.size())) {
    return {};
  }
  if (ok) *ok = true;
  return bytes;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesW(win::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace testing_support
