// The application object: its title, its forms, the message loop with its application-wide
// hook, termination, and the one place where an error escaping a handler is reported.
//
// Every handler the form layer calls (form events, control events, menu commands, the hook)
// runs through Application::Call, which catches any std::exception, shows its text in the
// standard error box and lets the program go on; the rest of that handler is skipped. Errors
// never unwind through the system's dispatch.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace forms {

class Form;

class Application {
 public:
  // The hook sees each message taken from the queue before translation and dispatch;
  // setting `handled` stops its dispatch.
  using MessageHook = std::function<void(MSG& msg, bool& handled)>;

  std::string Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Hidden top-level window owning the program's message boxes (the "application window").
  HWND Handle();

  // The first form registered is the main form; closing it ends the message loop.
  void AddForm(Form* form);
  void RemoveForm(Form* form);
  Form* MainForm() const { return mainForm_; }
  const std::vector<Form*>& Forms() const { return forms_; }

  void SetOnMessage(MessageHook hook) { onMessage_ = std::move(hook); }

  // Shows the main form and runs the loop until Terminate or the main form closes.
  void Run();
  // Handles one queued message; false when there was none (or WM_QUIT was taken).
  bool ProcessMessage();
  // Asks the loop to end after the current message.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Runs a handler, reporting what escapes it.
  void Call(const std::function<void()>& handler);
  void HandleException(const std::exception& e);

 private:
  std::string title_;
  HWND handle_ = nullptr;
  Form* mainForm_ = nullptr;
  std::vector<Form*> forms_;
  MessageHook onMessage_;
  bool terminated_ = false;
};

// The program's one application object.
Application& App();

}  // namespace forms
