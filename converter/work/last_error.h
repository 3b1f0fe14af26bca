// The system's text for the calling thread's last error, for the messages of failures that
// the user sees in the standard error box.
#pragma once

#include <string>

namespace work {

std::string LastErrorText();

}  // namespace work
