// The run-time installation done at every start: flash.ocx and qtintf70.dll move from the
// program's folder into the system folder, and the control registers itself from there.
//
// Where things are comes in as places, so a test can point the whole installation at
// folders it owns; the program passes its own folder and the real Windows directory.
// Messages go through the form layer's message dialog; a file that can't be opened or
// created raises FileStreamError, whose text names the file and the system's reason.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace converter {

struct InstallPlaces {
  std::string programFolder;                   // without a trailing separator
  std::function<std::string()> windowsFolder;  // asked again for each candidate folder
};

class FileStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What GetWindowsDirectory reports.
std::string WindowsDirectory();
// The folder of the running program file.
std::string ProgramFolder();

bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);

// Windows directory + "\system32" if it exists, else + "\system" if that exists, else the
// Windows directory itself.
std::string ChooseSystemFolder(const std::function<std::string()>& windowsFolder);

// Copies `source` to `target` through two streams opened without sharing (the target is
// created or emptied), then deletes the source. Throws FileStreamError when either stream
// can't be opened; what was opened is closed first.
bool MoveFileTo(const std::string& source, const std::string& target);

// Loads the library and calls its "DllRegisterServer" once; a library that can't be loaded
// or has no such entry gets the message "<path> error.Please mail to <address>".
bool RegisterControl(const std::string& fileName);

// The installation steps in their order. An error raised while one library is moved is
// shown in the standard error box; that library's later steps are skipped (its copy in the
// program folder is kept, so nothing is lost) and the other library's steps still run.
void InstallLibraries(const InstallPlaces& places);

}  // namespace converter
