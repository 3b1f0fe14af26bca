// Local shared objects for swfrender: one file each in a scratch folder.
//
// Names come from movies, so each is turned into one safe file name (letters, digits, '.',
// '-' and '_' kept, every other byte as '%XX') and can never leave the folder. Without a
// folder given, a new one under the system's temporary folder is used and removed at exit,
// so runs stay independent and deterministic.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "swf/host.h"

namespace swfrender {

class FileStorage : public swf::StoragePort {
 public:
  // `folder` empty: a fresh scratch folder, removed by the destructor.
  explicit FileStorage(const std::string& folder);
  ~FileStorage() override;
  FileStorage(const FileStorage&) = delete;
  FileStorage& operator=(const FileStorage&) = delete;

  bool read(const std::string& name, std::vector<uint8_t>& out) override;
  bool write(const std::string& name, const std::vector<uint8_t>& bytes) override;

  static std::string fileName(const std::string& name);

 private:
  std::filesystem::path folder_;
  bool owned_ = false;
};

}  // namespace swfrender
