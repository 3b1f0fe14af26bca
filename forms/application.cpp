#include "forms/application.h"

#include <algorithm>

#include "forms/dialogs.h"
#include "forms/form.h"
#include "win/utf16.h"

namespace forms {

Application& App() {
  static Application app;
  return app;
}

void Application::SetTitle(const std::string& title) {
  title_ = title;
  if (handle_) SetWindowTextW(handle_, win::Widen(title).c_str());
}

HWND Application::Handle() {
  if (handle_) return handle_;
  // A plain hidden popup: owner of message boxes, never shown, never on the taskbar.
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", win::Widen(title_).c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  return handle_;
}

void Application::AddForm(Form* form) {
  forms_.push_back(form);
  if (!mainForm_) mainForm_ = form;
}

void Application::RemoveForm(Form* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void Application::Run() {
  if (mainForm_) mainForm_->Show();
  while (!terminated_) {
    if (ProcessMessage()) continue;
    if (terminated_) break;
    WaitMessage();
  }
}

bool Application::ProcessMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return false;
  }
  bool handled = false;
  if (onMessage_) Call([&] { onMessage_(msg, handled); });
  if (handled) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void Application::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

void Application::Call(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void Application::HandleException(const std::exception& e) { Dialogs().ShowError(e.what()); }

}  // namespace forms
