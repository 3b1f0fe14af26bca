#include "forms/timer.h"

#include <stdexcept>

namespace forms {
namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

void Timer::Create(const CreateArgs& args) {
  HWND window = CreateWindowExW(0, RegisterFormsClass(L"ReelpackTimer"), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The timer cannot be created.");
  Attach(window, nullptr);
  interval_ = args.interval;
  SetEnabled(args.enabled);
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  if (on)
    SetTimer(hwnd, kTimerId, interval_, nullptr);
  else
    KillTimer(hwnd, kTimerId);
}

bool Timer::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_TIMER || wp != kTimerId) return false;
  result = 0;
  // A tick still queued when the timer was stopped is dropped.
  if (enabled_ && onTimer) onTimer();
  return true;
}

}  // namespace forms
