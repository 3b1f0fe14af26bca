// Strings are UTF-8 inside the programs; Win32 is called through its wide functions, so
// paths and captions outside the machine's code page survive.
#pragma once

#include <string>

namespace win {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

}  // namespace win
