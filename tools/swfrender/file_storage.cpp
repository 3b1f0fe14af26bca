#include "tools/swfrender/file_storage.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>

namespace swfrender {

namespace fs = std::filesystem;

FileStorage::FileStorage(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) {
    folder_ = folder;
    fs::create_directories(folder_, ec);
    return;
  }
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  folder_ = fs::temp_directory_path(ec) / ("swfrender-storage-" + std::to_string(stamp));
  owned_ = fs::create_directories(folder_, ec);
}

FileStorage::~FileStorage() {
  std::error_code ec;
  if (owned_) fs::remove_all(folder_, ec);
}

std::string FileStorage::fileName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || (c == '.' && !out.empty())) {
      out += char(c);
      continue;
    }
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out + ".sol";
}

bool FileStorage::read(const std::string& name, std::vector<uint8_t>& out) {
  std::ifstream f(folder_ / fileName(name), std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

bool FileStorage::write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream f(folder_ / fileName(name), std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

}  // namespace swfrender
