// Reading a movie file whole, so the file can be deleted the moment the control returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moviecontrol {

// Larger files are refused rather than read: the engine could not hold them anyway.
inline constexpr uint64_t kMaxMovieFileBytes = uint64_t(1) << 30;

// false with *why set to the reason (the system's message, "empty file", "too large ...").
bool ReadMovieFile(const std::wstring& path, std::vector<uint8_t>* bytes, std::string* why);

}  // namespace moviecontrol
