// A loader port serving files the test holds in memory, counting the reads (a test of
// movies that load other movies checks each file is read once).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "swf/host.h"

namespace swf::testing {

class MemoryLoader : public LoaderPort {
 public:
  bool load(const std::string& url, std::vector<uint8_t>& out) override {
    ++reads;
    auto it = files.find(url);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> files;
  int reads = 0;
};

}  // namespace swf::testing
