// Names that Windows keeps as written. A file-name part that is a device (CON, NUL, COM1,
// ... whatever its extension), that names an alternate data stream (':'), that holds a
// character Windows refuses, or that ends in a dot or a space (Windows drops them, so two
// names would reach one file) is not one.
#pragma once

#include <cstddef>
#include <string>

namespace swf::policy {

constexpr size_t kMaxNameLength = 255;

// True when `part` (one name, no separators) is kept as written; else false with `why`.
bool PortableName(const std::string& part, std::string& why);

// `text` made into such a name: refused characters become '_', trailing dots and spaces go,
// a device name gets a '_' in front, the length is capped; never empty.
std::string PortableNameFrom(const std::string& text, size_t maxLength);

}  // namespace swf::policy
