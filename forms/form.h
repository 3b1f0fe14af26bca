// A top-level form: border, client size, designed or centred position, colour, icon, the
// stay-on-top style, window state, modal showing, and the events a form raises.
//
// Create() makes the window hidden and raises onCreate inside creation, before the window
// is ever shown; an error escaping onCreate is reported and the form still opens. The first
// form created is the application's main form: closing it ends the program.
#pragma once

#include <functional>
#include <string>

#include "forms/control.h"
#include "forms/gdi.h"

namespace forms {

enum class BorderStyle { None, Dialog, Sizeable };
enum class Position { Designed, ScreenCenter };
enum class WindowState { Normal, Minimized, Maximized };
// What closing a form does, chosen by onClose.
enum class CloseAction { None, Hide, Free, Minimize };
enum class ModalResult { None, Ok, Cancel };

class Form : public Control {
 public:
  struct CreateArgs {
    std::string caption;
    BorderStyle border = BorderStyle::None;
    int clientWidth = 0, clientHeight = 0;
    Position position = Position::Designed;
    int left = 0, top = 0;      // the designed screen position
    int color = COLOR_BTNFACE;  // a system colour index
    int iconResource = 0;       // 0: no icon
    // A task-bar button of its own although the application window owns it: for a
    // program's working window when the main form is a hidden one.
    bool taskbarButton = false;
  };

  ~Form() override;

  std::function<void()> onCreate;
  std::function<void()> onShow;
  std::function<void()> onResize;
  std::function<void(CloseAction&)> onClose;

  // The control that takes the keyboard focus when the form becomes active.
  HWND activeControl = nullptr;
  ModalResult modalResult = ModalResult::None;

  // Makes the window, hidden; then `components` places the form's controls, and onCreate
  // runs last, as the form's own creation step.
  void Create(const CreateArgs& args, const std::function<void()>& components = {});

  void Show();
  void Hide();
  // Shows the form, disables the program's other forms, and runs the loop until it closes.
  ModalResult ShowModal();
  // Raises onClose and acts on its answer.
  void Close();

  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int w);
  void SetClientHeight(int h);

  bool StayOnTop() const { return stayOnTop_; }
  void SetStayOnTop(bool on);
  WindowState State() const;
  void SetState(WindowState state);
  HICON IconHandle() const { return icon_.Get(); }

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void SetClientSize(int w, int h);
  void PlaceOnFirstShow();
  void ApplyStayOnTop();

  CreateArgs args_;
  Icon icon_, smallIcon_;
  bool shownOnce_ = false;
  bool modal_ = false;
  bool closing_ = false;
  bool stayOnTop_ = false;
};

}  // namespace forms
