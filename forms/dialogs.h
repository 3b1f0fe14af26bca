// The program's modal boxes and shell requests behind one seam. Programs call the real ones;
// a test installs its own implementation (a recorder) so that no modal box ever waits.
#pragma once

#include <windows.h>

#include <string>

namespace forms {

class DialogSeam {
 public:
  virtual ~DialogSeam() = default;
  // The plain message dialog: the application title as caption, one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The standard error box for an error escaping a handler.
  virtual void ShowError(const std::string& text) = 0;
  // A MessageBox; `owner` may be null. Returns the button chosen.
  virtual int Box(HWND owner, const std::string& text, const std::string& caption, UINT flags) = 0;
  // A fire-and-forget shell request.
  virtual void ShellRequest(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                            const std::string& directory, int show) = 0;
  // The system About box.
  virtual void AboutBox(HWND owner, const std::string& app, const std::string& otherText, HICON icon) = 0;
  // A pop-up menu tracked at a screen point; the command chosen, 0 for none.
  virtual UINT PopupMenu(HWND owner, HMENU menu, POINT at) {
    return UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
  }
};

// The seam in use: the real boxes unless a test installed another.
DialogSeam& Dialogs();
// Installs `seam` (not owned); nullptr restores the real boxes.
void SetDialogs(DialogSeam* seam);

// Shortcuts for the program's own three kinds of messages.
inline void ShowMessage(const std::string& text) { Dialogs().ShowMessage(text); }
// Owned by the application window, caption "information".
int InformationBox(const std::string& text);
// No owner, caption "prompt".
int PromptBox(const std::string& text);

}  // namespace forms
