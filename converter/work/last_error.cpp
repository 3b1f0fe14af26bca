/*
 * Turns the calling thread's last error code into the system's message text, without its trailing
 * line breaks and spaces, and falls back to "error <code>" when the system has no text.
 */
#include "converter/work/last_error.h"

#include <windows.h>

#include "win/utf16.h"

namespace work {

std::string LastErrorText() {
  // Read first, because any later call may change it.
  DWORD code = GetLastError();
  wchar_t* buffer = nullptr;
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD n = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text.empty() ? "error " + std::to_string(code) : win::Narrow(text);
}

}  // namespace work
