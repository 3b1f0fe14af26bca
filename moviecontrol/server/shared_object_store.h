// Where a movie's shared objects live between runs: files below one folder of its own, named
// by the engine's reach rules (no separators in names, no climbing, no device names), the
// folder's total capped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moviecontrol {

class SharedObjectStore {
 public:
  // `folder`: the movie's own folder (UTF-8, created on the first write); empty: nothing is
  // kept.
  explicit SharedObjectStore(std::string folder);

  // `object` is "local/path/name" as the movie names the object. False when there is none or
  // it is refused (then `refusal` says why).
  bool Read(const std::string& object, std::vector<uint8_t>& out, std::string* refusal = nullptr) const;
  bool Write(const std::string& object, const std::vector<uint8_t>& bytes, std::string* refusal = nullptr) const;

 private:
  bool Locate(const std::string& object, std::wstring& path, std::string& refusal) const;

  std::string folder_;
};

}  // namespace moviecontrol
