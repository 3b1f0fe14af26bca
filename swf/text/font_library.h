// The fonts of one movie: embedded fonts by character id and by name, and device fonts by
// face, each made once and kept for the movie's life.
//
// A font character without glyphs (a DefineFont2/3 that only names a face) stands for a
// device font of that name. Text asks by name when HTML or a text format names a face:
// an embedded font of that name and style is preferred when the field embeds its fonts,
// else the device font of that face.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "swf/format/movie_data.h"
#include "swf/text/device_fonts.h"
#include "swf/text/font.h"

namespace swf::text {

constexpr size_t kMaxDeviceFaces = 64;

class FontLibrary {
 public:
  explicit FontLibrary(const MovieData& movie) : movie_(movie) {}

  // Device fonts come from the host; without a port, text in device fonts is not drawn.
  void setDeviceFonts(std::shared_ptr<DeviceFonts> port);

  // The font character `id` (null when `id` is not a font). A font without glyphs gives
  // its device font.
  std::shared_ptr<Font> byId(uint16_t id);
  // An embedded font of that name and style (falling back to any style of that name);
  // null when the movie has none.
  std::shared_ptr<Font> embeddedByName(const std::string& name, bool bold, bool italic);
  // The device font of a face; null without a port.
  std::shared_ptr<Font> device(const std::string& face, bool bold, bool italic);
  bool hasDeviceFonts() const { return port_ != nullptr; }
  // Counts changes of the port: layouts made under an older count are stale.
  uint32_t generation() const { return generation_; }

 private:
  const MovieData& movie_;
  std::shared_ptr<DeviceFonts> port_;
  uint32_t generation_ = 0;
  std::map<uint16_t, std::shared_ptr<Font>> byId_;
  std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<Font>> devices_;
};

}  // namespace swf::text
