// The base of every window the form layer makes: a small object over an HWND with public
// fields, found again from its handle. Forms and panels share one window procedure, which
// routes WM_COMMAND and colour requests from a child back to the child's own object and
// lays out children aligned to their parent's client area.
#pragma once

#include <windows.h>

#include <vector>

namespace forms {

// Top and Left controls are stacked against their parent's edges (in the order of their
// positions) before Client controls fill what is left.
enum class Align { None, Client, Top, Left };

struct Bounds {
  int x = 0, y = 0, width = 0, height = 0;
};

class Control {
 public:
  Control() = default;
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd = nullptr;
  Control* parent = nullptr;
  Align align = Align::None;
  std::vector<Control*> children;

  Bounds GetBounds() const;
  // Moves the window; a client-aligned control is fitted to its parent again at once.
  void SetBounds(const Bounds& b);
  void SetLeft(int x);
  void SetTop(int y);
  void SetWidth(int w);
  void SetHeight(int h);

  // Fits every client-aligned child to this control's alignment area.
  void Realign();
  // The part of the client area that aligned children fill.
  virtual RECT AlignArea() const;

  // Routed from the parent's window procedure.
  virtual void OnCommand(WORD notification) {}
  virtual HBRUSH OnColor(HDC dc) { return nullptr; }
  // A WM_NOTIFY from this control to its parent; true when handled, with its result.
  virtual bool OnNotify(const NMHDR& header, LRESULT& result) { return false; }
  // A message for this control's own window; true when handled, with its result.
  virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return false; }

  static Control* FromHandle(HWND hwnd);

 protected:
  // Binds the object to a window just made (or a system control) and to `parent`.
  void Attach(HWND window, Control* parentControl);
  // Applies the alignment of a child of this control.
  virtual void PlaceAligned(Control& child, const RECT& area);

 private:
  // Places the children aligned to `side`, taking their room from `area`.
  void StackAligned(Align side, RECT& area);
};

// The window procedure of every window class of the form layer.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Registers (once) a window class of the form layer with that procedure.
const wchar_t* RegisterFormsClass(const wchar_t* name, UINT style = CS_DBLCLKS);

}  // namespace forms
