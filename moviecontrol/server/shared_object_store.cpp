// Shared objects on disk: one file per object below the movie's own folder. A write goes to a
// new file that then replaces the old one, so a crash mid-write never loses what was saved
// before; the folder's total stays within the quota.
#include "moviecontrol/server/shared_object_store.h"

#include <windows.h>

#include "swf/policy/storage_names.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

// The scan reaches one level below the storage depth. Folders nested deeper than this under the
// store's folder add nothing to the total.
constexpr int kMaxScanDepth = int(swf::policy::kMaxStorageDepth) + 1;

// Bytes under `folder`, its subfolders down to the storage depth included.
uint64_t FolderBytes(const std::wstring& folder, int depth = 0) {
  if (depth > kMaxScanDepth) return 0;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  // A folder that is missing or cannot be listed counts as empty, as it does before the first
  // write creates it.
  if (find == INVALID_HANDLE_VALUE) return 0;
  uint64_t total = 0;
  do {
    std::wstring name = found.cFileName;
    // Skips the entries for the folder itself and its parent, which would otherwise recurse
    // without end.
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      total += FolderBytes(folder + L"\\" + name, depth + 1);
    else
      total += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return total;
}

uint64_t FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Creates every folder of `path` up to its last separator.
bool MakeFolders(const std::wstring& path) {
  // The search starts at index 3 to pass a drive prefix such as C:\, so the drive root is never
  // created. Each later separator ends one folder to create; the final component is the file name
  // and is left alone.
  for (size_t i = path.find(L'\\', 3); i != std::wstring::npos; i = path.find(L'\\', i + 1)) {
    std::wstring folder = path.substr(0, i);
    // A folder that already exists is fine; any other failure stops the whole call.
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

// "path/to/name" as the engine names an object: its local path and its name.
void SplitName(const std::string& full, std::string& localPath, std::string& name) {
  // Splits at the last / or \: "games/level1/save" gives local path "games/level1" and name
  // "save". A name with no separator gets an empty local path.
  size_t slash = full.find_last_of("/\\");
  localPath = slash == std::string::npos ? std::string() : full.substr(0, slash);
  name = slash == std::string::npos ? full : full.substr(slash + 1);
}

}  // namespace

SharedObjectStore::SharedObjectStore(std::string folder) : folder_(std::move(folder)) {}

bool SharedObjectStore::Locate(const std::string& object, std::wstring& path, std::string& refusal) const {
  if (folder_.empty()) {
    refusal = "no folder for shared objects";
    return false;
  }
  std::string localPath, name;
  SplitName(object, localPath, name);
  // The engine's storage rules decide whether the name and local path are acceptable and give the
  // path relative to folder_.
  swf::policy::StorageFile file = swf::policy::SharedObjectFile(name, localPath);
  if (!file.allowed) {
    refusal = file.refusal;
    return false;
  }
  path = win::Widen(folder_ + "\\" + file.relativePath);
  return true;
}

bool SharedObjectStore::Read(const std::string& object, std::vector<uint8_t>& out, std::string* refusal) const {
  std::wstring path;
  std::string why;
  if (!Locate(object, path, why)) {
    if (refusal) *refusal = why;
    return false;
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that is absent or cannot be opened returns false with no refusal set. Callers can tell
  // "nothing saved" from "refused" by whether refusal was filled.
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // A file larger than the whole quota is not read at all.
  bool ok = GetFileSizeEx(file, &size) && uint64_t(size.QuadPart) <= swf::policy::kStorageQuotaBytes;
  if (ok) {
    out.resize(size_t(size.QuadPart));
    DWORD read = 0;
    // An empty file yields an empty vector without calling ReadFile. A short read counts as
    // failure and clears out.
    ok = out.empty() || (ReadFile(file, out.data(), DWORD(out.size()), &read, nullptr) && read == out.size());
  }
  CloseHandle(file);
  if (!ok) out.clear();
  return ok;
}

bool SharedObjectStore::Write(const std::string& object, const std::vector<uint8_t>& bytes,
                              std::string* refusal) const {
  std::wstring path;
  std::string why;
  if (!Locate(object, path, why)) {
    if (refusal) *refusal = why;
    return false;
  }
  // The quota rule gets the folder's current total, the size of the file this write replaces, and
  // the new size.
  if (!swf::policy::WithinQuota(FolderBytes(win::Widen(folder_)), FileBytes(path), bytes.size())) {
    if (refusal) *refusal = "the movie's storage is full";
    return false;
  }
  // From here on, failures return false without setting refusal.
  if (!MakeFolders(path)) return false;
  // Writes beside the target as <path>.new, so the file already saved stays intact until the move.
  std::wstring fresh = path + L".new";
  HANDLE file = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.empty() ||
            (WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size());
  // Flushes before closing, so the bytes are on disk before the rename makes them current. A
  // failed flush fails the write.
  ok = FlushFileBuffers(file) && ok;
  CloseHandle(file);
  // Replaces the old file in one move, written through. On any failure the partial .new file is
  // deleted.
  if (ok) ok = MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(fresh.c_str());
  return ok;
}

}  // namespace moviecontrol
