#include "forms/form.h"

#include <stdexcept>
#include <vector>

#include "forms/application.h"
#include "win/utf16.h"

namespace forms {
namespace {

DWORD StyleOf(BorderStyle border) {
  DWORD base = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU;
  if (border == BorderStyle::Sizeable) return base | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  return border == BorderStyle::Dialog ? base | WS_CAPTION | DS_MODALFRAME : base;
}

DWORD ExStyleOf(const Form::CreateArgs& args) {
  DWORD style = args.border == BorderStyle::Dialog ? WS_EX_DLGMODALFRAME : 0;
  return args.taskbarButton ? style | WS_EX_APPWINDOW : style;
}

HICON LoadIconSized(int resource, int size) {
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

Form::~Form() { App().RemoveForm(this); }

void Form::Create(const CreateArgs& args, const std::function<void()>& components) {
  args_ = args;
  RECT r{0, 0, args.clientWidth, args.clientHeight};
  AdjustWindowRectEx(&r, StyleOf(args.border), FALSE, ExStyleOf(args));
  // Later forms are owned by the application window, so only the main form (and a form
  // that asks for one) has a taskbar button, and its stay-on-top style stays its own.
  HWND owner = App().MainForm() ? App().Handle() : nullptr;
  HWND window = CreateWindowExW(ExStyleOf(args), RegisterFormsClass(L"ReelpackForm"),
                                win::Widen(args.caption).c_str(), StyleOf(args.border), args.left, args.top,
                                r.right - r.left, r.bottom - r.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The window cannot be created.");
  Attach(window, nullptr);
  if (args.iconResource) {
    icon_.Reset(LoadIconSized(args.iconResource, GetSystemMetrics(SM_CXICON)));
    smallIcon_.Reset(LoadIconSized(args.iconResource, GetSystemMetrics(SM_CXSMICON)));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));
  }
  App().AddForm(this);
  if (components) components();
  if (onCreate) App().Call(onCreate);
}

int Form::ClientWidth() const {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.right;
}

int Form::ClientHeight() const {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.bottom;
}

void Form::SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
void Form::SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }

void Form::SetClientSize(int w, int h) {
  RECT r{0, 0, w, h};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE, DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();  // a hidden window may not be sent WM_SIZE at once
}

void Form::PlaceOnFirstShow() {
  if (shownOnce_) return;
  shownOnce_ = true;
  if (args_.position != Position::ScreenCenter) return;
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Show() {
  PlaceOnFirstShow();
  if (IsWindowVisible(hwnd)) {
    SetForegroundWindow(hwnd);
    return;
  }
  ShowWindow(hwnd, SW_SHOWNORMAL);
  if (stayOnTop_) ApplyStayOnTop();
  UpdateWindow(hwnd);
}

void Form::Hide() { ShowWindow(hwnd, SW_HIDE); }

ModalResult Form::ShowModal() {
  modalResult = ModalResult::None;
  std::vector<HWND> disabled;
  bool aboveTopmost = false;
  for (Form* form : App().Forms()) {
    if (form == this || !IsWindowVisible(form->hwnd) || !IsWindowEnabled(form->hwnd)) continue;
    aboveTopmost |= form->StayOnTop();
    EnableWindow(form->hwnd, FALSE);
    disabled.push_back(form->hwnd);
  }
  HWND previous = GetActiveWindow();
  modal_ = true;
  Show();
  // A modal box must not open behind a stay-on-top form it blocks.
  if (aboveTopmost) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  while (modalResult == ModalResult::None && !App().Terminated()) {
    if (!App().ProcessMessage()) WaitMessage();
  }
  modal_ = false;
  for (HWND window : disabled) EnableWindow(window, TRUE);
  Hide();
  if (aboveTopmost) ApplyStayOnTop();
  if (previous) SetActiveWindow(previous);
  return modalResult;
}

void Form::Close() {
  if (closing_) return;
  if (modal_) {
    // A modal form only ends its loop; the loop hides it.
    if (modalResult == ModalResult::None) modalResult = ModalResult::Cancel;
    return;
  }
  CloseAction action = this == App().MainForm() ? CloseAction::Free : CloseAction::Hide;
  if (onClose) App().Call([&] { onClose(action); });
  switch (action) {
    case CloseAction::None:
      return;
    case CloseAction::Minimize:
      SetState(WindowState::Minimized);
      return;
    case CloseAction::Hide:
      if (this != App().MainForm()) {
        Hide();
        return;
      }
      [[fallthrough]];
    case CloseAction::Free:
      if (this == App().MainForm()) {
        closing_ = true;
        Hide();
        App().Terminate();
        return;
      }
      Hide();
      return;
  }
}

// The style is the form's own setting: a hidden window takes it when it is shown.
void Form::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  ApplyStayOnTop();
}

void Form::ApplyStayOnTop() {
  SetWindowPos(hwnd, stayOnTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

WindowState Form::State() const {
  if (IsIconic(hwnd)) return WindowState::Minimized;
  if (IsZoomed(hwnd)) return WindowState::Maximized;
  return WindowState::Normal;
}

void Form::SetState(WindowState state) {
  if (state == WindowState::Normal) {
    // From minimized the system returns to the state before; a second restore leaves a
    // window that had been maximized at its normal size.
    ShowWindow(hwnd, SW_RESTORE);
    if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    return;
  }
  int command = state == WindowState::Maximized   ? SW_MAXIMIZE
                : state == WindowState::Minimized ? SW_MINIMIZE
                                                  : SW_RESTORE;
  ShowWindow(hwnd, command);
}

bool Form::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(args_.color));
      result = 1;
      return true;
    }
    case WM_SHOWWINDOW:
      if (wp && onShow) onShow();
      return false;
    case WM_SIZE:
      if (onResize) onResize();
      return false;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && activeControl && IsWindowVisible(activeControl)) {
        SetFocus(activeControl);
        return true;
      }
      return false;
    case WM_CLOSE:
      Close();
      return true;
  }
  return false;
}

}  // namespace forms
