// The check that a chosen file is a movie: the last three characters of its full path are
// exactly "swf" or exactly "SWF". Mixed case does not count, and the dot is not examined.
#pragma once

#include <string>

namespace converter {

inline bool HasMovieSuffix(const std::string& path) {
  if (path.size() < 3) return false;
  std::string tail = path.substr(path.size() - 3);
  return tail == "swf" || tail == "SWF";
}

}  // namespace converter
