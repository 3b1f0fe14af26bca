// The reach rules under arbitrary text: never a crash, and whatever is allowed stays inside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "swf/policy/local_paths.h"
#include "swf/policy/navigation.h"
#include "swf/policy/storage_names.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool HasDotDotPart(const std::string& path) {
  size_t start = 0;
  for (;;) {
    size_t end = path.find('\\', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == ".." || part == ".") return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string folder = "C:\\Games\\Foo";
  swf::policy::LocalLoad load = swf::policy::ResolveLocalLoad(folder, text);
  if (load.allowed) {
    Check(load.path.compare(0, folder.size() + 1, folder + "\\") == 0);
    Check(load.path.find('\0') == std::string::npos);
    Check(load.path.find(':', 2) == std::string::npos);
    Check(load.path.find('/') == std::string::npos);
    Check(load.path.find("\\\\") == std::string::npos);
    Check(!HasDotDotPart(load.path));
  }
  size_t half = size / 2;
  swf::policy::StorageFile file = swf::policy::SharedObjectFile(text.substr(0, half), text.substr(half));
  if (file.allowed) {
    Check(file.relativePath.find(':') == std::string::npos);
    Check(file.relativePath[0] != '\\');
    Check(!HasDotDotPart(file.relativePath));
  }
  std::string folderName = swf::policy::ProjectorStorageFolder(text);
  Check(!folderName.empty() && folderName != ".." && folderName.find('\\') == std::string::npos &&
        folderName.find('/') == std::string::npos);
  swf::policy::NavigationAllowed(text);
  return 0;
}
