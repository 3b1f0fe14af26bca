#include "forms/dialogs.h"

#include <shellapi.h>

#include "forms/application.h"
#include "win/utf16.h"

namespace forms {
namespace {

// The owner of a box raised from a handler: the active window of this thread if it is ours,
// so the box is modal to it, else the application window.
HWND ActiveOwner() {
  HWND active = GetActiveWindow();
  return active ? active : App().Handle();
}

class SystemDialogs : public DialogSeam {
 public:
  void ShowMessage(const std::string& text) override { Box(ActiveOwner(), text, App().Title(), MB_OK); }
  void ShowError(const std::string& text) override { Box(ActiveOwner(), text, App().Title(), MB_OK | MB_ICONERROR); }
  int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) override {
    return MessageBoxW(owner, win::Widen(text).c_str(), win::Widen(caption).c_str(), flags);
  }
  void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                    const std::string& directory, int show) override {
    auto wide = [](const std::string& s) { return s.empty() ? std::wstring() : win::Widen(s); };
    std::wstring p = wide(parameters), d = wide(directory);
    ShellExecuteW(owner, win::Widen(verb).c_str(), win::Widen(file).c_str(), p.empty() ? nullptr : p.c_str(),
                  d.empty() ? nullptr : d.c_str(), show);
  }
  void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) override {
    ShellAboutW(owner, win::Widen(app).c_str(), win::Widen(otherText).c_str(), icon);
  }
};

SystemDialogs g_system;
DialogSeam* g_seam = &g_system;

}  // namespace

DialogSeam& Dialogs() { return *g_seam; }
void SetDialogs(DialogSeam* seam) { g_seam = seam ? seam : &g_system; }

int InformationBox(const std::string& text) {
  return Dialogs().Box(App().Handle(), text, "information", MB_ICONINFORMATION);
}

int PromptBox(const std::string& text) { return Dialogs().Box(nullptr, text, "prompt", MB_ICONINFORMATION); }

}  // namespace forms
