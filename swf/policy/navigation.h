// Which addresses a movie may open outside itself (getURL, navigateToURL): web pages and
// mail only. A file:, javascript: or any other scheme, a program, or text without a scheme
// is never handed to the system's shell, which would run or open it with the user's rights.
#pragma once

#include <string>

namespace swf::policy {

// True for an http:, https: or mailto: address free of control characters.
bool NavigationAllowed(const std::string& url);

}  // namespace swf::policy
