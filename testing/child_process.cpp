#include "testing/child_process.h"

#include "win/utf16.h"

namespace testing_windows {
namespace {

struct Search {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (pid != s->pid || !IsWindowVisible(w) || lstrcmpW(cls, s->cls) != 0) return TRUE;
  s->found = w;
  return FALSE;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& exe, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring command = L"\"" + win::Widen(exe) + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
}

ChildProcess::~ChildProcess() {
  if (!started_) return;
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 99);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

HWND ChildProcess::FindWindowOf(const wchar_t* className) const {
  Search search{Pid(), className, nullptr};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ChildProcess::WaitForWindow(const wchar_t* className, int ms) const {
  for (DWORD start = GetTickCount(); GetTickCount() - start < DWORD(ms); Sleep(50)) {
    if (HWND w = FindWindowOf(className)) return w;
    if (Ended()) return nullptr;
  }
  return nullptr;
}

bool ChildProcess::Ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

long ChildProcess::WaitForExit(int ms) const {
  if (WaitForSingleObject(info_.hProcess, DWORD(ms)) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return long(code);
}

}  // namespace testing_windows
