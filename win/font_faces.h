// Which font faces the system has.
#pragma once

#include <string>

namespace win {

// Whether a face of this name is installed (any character set); false for an empty name or
// one too long for a font name.
bool FaceInstalled(const std::wstring& face);

}  // namespace win
