// A timer: raises onTimer every `interval` milliseconds while enabled. It owns a hidden
// message-only window, so its ticks come through the message loop like any other message.
#pragma once

#include <functional>

#include "forms/control.h"

namespace forms {

class Timer : public Control {
 public:
  struct CreateArgs {
    unsigned interval = 1000;
    bool enabled = true;
  };

  std::function<void()> onTimer;

  void Create(const CreateArgs& args);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  unsigned Interval() const { return interval_; }

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  unsigned interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace forms
