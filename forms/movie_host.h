// The movie control placed on a form: the control's window as a child of the layer, with an
// alignment, its own mouse cursor and a drag mode. In automatic drag mode a left-button
// press (or double-click) on the control starts a drag at once instead of reaching the
// movie, and raises onDragOver for the control itself; the drag ends when the button is
// released or the capture is lost. Where the movie takes presses itself (its buttons and
// text fields, as the control tells) the press and the cursor are the movie's.
#pragma once

#include <functional>
#include <memory>

#include "forms/control.h"
#include "moviecontrol/shockwave_flash.h"

namespace forms {

enum class DragMode { Manual, Automatic };
enum class DragState { Enter, Leave, Move };

class MovieHost : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
    const wchar_t* cursor = IDC_ARROW;  // a system cursor
    DragMode dragMode = DragMode::Manual;
    bool converterSettings = false;
  };

  // sender, drag source, the point in the sender's client area, the state, acceptance.
  using DragOverEvent =
      std::function<void(Control& sender, Control& source, int x, int y, DragState state, bool& accept)>;
  DragOverEvent onDragOver;

  ~MovieHost() override;

  // Throws moviecontrol::ControlError when the control can't be created.
  void Create(const CreateArgs& args);
  moviecontrol::TShockwaveFlash& Flash() { return *flash_; }
  bool Dragging() const { return dragging_; }

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  bool Intercept(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void RaiseDragOver(LPARAM lp, DragState state);

  std::unique_ptr<moviecontrol::TShockwaveFlash> flash_;
  HCURSOR cursor_ = nullptr;
  DragMode dragMode_ = DragMode::Manual;
  bool dragging_ = false;
};

}  // namespace forms
