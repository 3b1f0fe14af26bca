#include "swf/policy/storage_names.h"

#include <vector>

#include "swf/policy/windows_names.h"

namespace swf::policy {
namespace {

StorageFile Refuse(const std::string& why) { return {false, {}, why}; }

}  // namespace

StorageFile SharedObjectFile(const std::string& name, const std::string& localPath) {
  std::string why;
  if (name.empty() || name.size() > kMaxSharedObjectName) return Refuse("a shared object name empty or too long");
  if (name.find('\0') != std::string::npos || localPath.find('\0') != std::string::npos) return Refuse("a NUL inside");
  if (name == ".." || name == "." || !PortableName(name, why)) return Refuse("the name: " + why);
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= localPath.size(); ++i) {
    if (i < localPath.size() && localPath[i] != '/' && localPath[i] != '\\') {
      part += localPath[i];
      continue;
    }
    if (!part.empty()) {
      if (part == ".." || part == ".") return Refuse("the path climbs");
      if (!PortableName(part, why)) return Refuse("the path: " + why);
      parts.push_back(part);
    }
    part.clear();
  }
  if (parts.size() > kMaxStorageDepth) return Refuse("the path is too deep");
  std::string path;
  for (const std::string& p : parts) path += p + "\\";
  return {true, path + name + ".sol", {}};
}

std::string ProjectorStorageFolder(const std::string& projectorFileName) {
  return PortableNameFrom(projectorFileName, 100);
}

bool WithinQuota(uint64_t used, uint64_t oldSize, uint64_t newSize) {
  uint64_t others = used >= oldSize ? used - oldSize : 0;
  return newSize <= kStorageQuotaBytes && others <= kStorageQuotaBytes - newSize;
}

}  // namespace swf::policy
