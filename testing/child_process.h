// A program the end-to-end tests start, terminated when the test is done with it unless it
// has ended, and the windows it shows.
#pragma once

#include <windows.h>

#include <string>

namespace testing_windows {

class ChildProcess {
 public:
  // Starts `exe`, followed by `arguments` on its command line when there are any.
  explicit ChildProcess(const std::string& exe, const std::wstring& arguments = L"");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return started_; }
  DWORD Pid() const { return info_.dwProcessId; }

  // The first visible top-level window of this process of the given class.
  HWND FindWindowOf(const wchar_t* className) const;
  // The same within `ms`; null as soon as the process has ended.
  HWND WaitForWindow(const wchar_t* className, int ms = 15000) const;

  bool Ended() const;
  // The exit code once the process has ended within `ms`; -1 if it has not.
  long WaitForExit(int ms) const;

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

}  // namespace testing_windows
