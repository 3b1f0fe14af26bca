// A scratch folder for a Windows test, removed with everything in it when the test ends,
// and small whole-file helpers. Paths are UTF-8 like everywhere in the programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// Empty optional-like: sets *ok false when the file can't be read.
Bytes ReadFileBytes(const std::string& path, bool* ok = nullptr);
bool FileExists(const std::string& path);
// Removes a folder with everything in it; a missing folder is not an error.
void RemoveTree(const std::string& dir);

}  // namespace testing_support
