// Failure reporting across the COM boundary: a failure HRESULT plus error info whose
// description says what failed and why, so the host can show the text.
#pragma once

#include <windows.h>

#include <string>

namespace moviecontrol {

// Sets the thread's error info to `text` (UTF-8) and returns `hr`.
HRESULT Fail(HRESULT hr, const std::string& text);
// Clears stale error info on success, so a host never reports an old failure.
HRESULT Succeed();
// The system's own text for a Win32 error code, in UTF-8, without the trailing line break.
std::string SystemMessage(DWORD code);

}  // namespace moviecontrol
