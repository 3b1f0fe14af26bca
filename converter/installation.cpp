#include "converter/installation.h"

#include <windows.h>

#include "converter/texts.h"
#include "forms/application.h"
#include "forms/dialogs.h"
#include "win/handle.h"
#include "win/utf16.h"

namespace converter {
namespace {

std::string SystemReason(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = text ? win::Narrow(text) : "Error " + std::to_string(code) + ".";
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

win::FileHandle OpenStream(const std::string& path, bool create) {
  win::FileHandle file(CreateFileW(win::Widen(path).c_str(), create ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                   0, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Valid()) return file;
  DWORD code = GetLastError();
  std::string text = std::string(create ? "Cannot create file \"" : "Cannot open file \"") + path + "\". " +
                     SystemReason(code);
  // A standard user may not write the system folder: say how the installation can be done.
  if (create && code == ERROR_ACCESS_DENIED)
    text += "\nStart Reelpack once as an administrator to install the Flash control.";
  throw FileStreamError(text);
}

void CopyStream(const win::FileHandle& from, const win::FileHandle& to, const std::string& target) {
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(from.Get(), buffer, sizeof(buffer), &read, nullptr))
      throw FileStreamError("Stream read error: " + SystemReason(GetLastError()));
    if (read == 0) return;
    if (!WriteFile(to.Get(), buffer, read, &written, nullptr) || written != read)
      throw FileStreamError("Stream write error on \"" + target + "\". " + SystemReason(GetLastError()));
  }
}

void DeleteQuietly(const std::string& path) { DeleteFileW(win::Widen(path).c_str()); }

// Runs one library's steps; an error raised inside ends only those steps. It is reported
// unless an error was reported already: a system folder that may not be written fails both
// libraries alike, and the user is told once.
void Guarded(const std::function<void()>& steps, bool& reported) {
  try {
    steps();
  } catch (const std::exception& e) {
    if (!reported) forms::App().HandleException(e);
    reported = true;
  }
}

}  // namespace

std::string WindowsDirectory() {
  wchar_t buffer[MAX_PATH] = {};
  GetWindowsDirectoryW(buffer, MAX_PATH);
  return win::Narrow(buffer);
}

std::string ProgramFolder() {
  wchar_t buffer[32768] = {};
  GetModuleFileNameW(nullptr, buffer, 32768);
  std::string path = win::Narrow(buffer);
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(win::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ChooseSystemFolder(const std::function<std::string()>& windowsFolder) {
  if (DirectoryExists(windowsFolder() + "\\system32")) return windowsFolder() + "\\system32";
  if (DirectoryExists(windowsFolder() + "\\system")) return windowsFolder() + "\\system";
  return windowsFolder();
}

bool MoveFileTo(const std::string& source, const std::string& target) {
  {
    win::FileHandle from = OpenStream(source, false);
    win::FileHandle to = OpenStream(target, true);
    CopyStream(from, to, target);
    // The target closes before the source, as the handles were opened the other way round.
  }
  DeleteQuietly(source);
  return true;
}

bool RegisterControl(const std::string& fileName) {
  const std::string failure = fileName + " error.Please mail to " + kSupportMail;
  HMODULE library = LoadLibraryW(win::Widen(fileName).c_str());
  if (!library) {
    forms::ShowMessage(failure);
    return true;
  }
  using Entry = HRESULT(STDAPICALLTYPE*)();
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "DllRegisterServer")));
  if (entry)
    entry();
  else
    forms::ShowMessage(failure);
  FreeLibrary(library);
  return true;
}

void InstallLibraries(const InstallPlaces& places) {
  const std::string controlSource = places.programFolder + "\\flash.ocx";
  const std::string systemFolder = ChooseSystemFolder(places.windowsFolder);
  const std::string controlTarget = systemFolder + "\\flash.ocx";
  bool reported = false;
  Guarded([&] {
    if (FileExists(controlSource) && !FileExists(controlTarget)) {
      MoveFileTo(controlSource, controlTarget);
      if (FileExists(controlTarget))
        RegisterControl(controlTarget);
      else
        forms::ShowMessage(controlTarget + " not found!please mail to developer!");
    }
    if (FileExists(controlSource)) DeleteQuietly(controlSource);
  }, reported);

  const std::string runtimeSource = places.programFolder + "\\qtintf70.dll";
  const std::string runtimeTarget = systemFolder + "\\qtintf70.dll";
  Guarded([&] {
    if (!FileExists(runtimeSource)) return;
    if (!FileExists(runtimeTarget)) MoveFileTo(runtimeSource, runtimeTarget);
    DeleteQuietly(runtimeSource);
  }, reported);
}

}  // namespace converter
