// What the converter's in-process tests share: the built flash.ocx registered for the run,
// a recorder in place of every modal box and shell request, fixture movies and pumping.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dialogs.h"

namespace converter_test {

// Every box and shell request, recorded instead of shown: "message: text", "error: text",
// "box: caption | text", "shell: verb | file | params | dir | show".
class Recorder : public forms::DialogSeam {
 public:
  std::vector<std::string> calls;
  HWND lastOwner = nullptr;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) override;
  void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& directory, int show) override;
  void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) override;
};

// Set up once per test executable: COM, common controls, the registered control, the
// recorder and the application title.
Recorder& Boxes();

// A small valid movie of `frames` frames.
std::vector<uint8_t> FixtureMovie(int frames = 5);

// A deliverable of the build, as Wine sees it.
std::string DistFile(const std::string& name);

// Pumps this thread's messages for `ms` milliseconds.
void PumpMessages(int ms);

}  // namespace converter_test
