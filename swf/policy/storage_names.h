// Where a movie's saved data (SharedObject) may go. Each projector keeps its data in a
// folder of its own under the user's application data; inside it, a shared object named
// `name` under `localPath` is the file <localPath's parts>\<name>.sol. Names and paths are
// the movie's own text, so they are checked like any path from outside: no separators in a
// name, no "..", no device names, nothing Windows would change, lengths and depth capped.
// The total a projector stores is capped too, so no movie fills the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace swf::policy {

constexpr size_t kMaxSharedObjectName = 100;
constexpr size_t kMaxStorageDepth = 8;
// Flash Player's 100 KB default is too small for games.
constexpr uint64_t kStorageQuotaBytes = 10ull * 1024 * 1024;

struct StorageFile {
  bool allowed = false;
  std::string relativePath;  // when allowed: below the projector's folder, parts joined by "\"
  std::string refusal;
};

StorageFile SharedObjectFile(const std::string& name, const std::string& localPath);

// The projector's storage folder name, from its file name ("Game.exe" -> "Game.exe"):
// always a single name Windows keeps as written.
std::string ProjectorStorageFolder(const std::string& projectorFileName);

// Whether writing `newSize` bytes in place of a file of `oldSize` keeps the projector's
// total (`used`, the old file included) within the quota.
bool WithinQuota(uint64_t used, uint64_t oldSize, uint64_t newSize);

}  // namespace swf::policy
