#include "swf/policy/navigation.h"

#include <cctype>

namespace swf::policy {

bool NavigationAllowed(const std::string& url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  size_t colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "mailto") return colon + 1 < url.size();
  if (scheme != "http" && scheme != "https") return false;
  // A web address names a host.
  return url.compare(colon, 3, "://") == 0 && colon + 3 < url.size();
}

}  // namespace swf::policy
