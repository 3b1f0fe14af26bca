// The banner where a web page would be shown: told where to navigate, it keeps the address
// and draws a simple banner with it. No page is fetched; nothing here reaches the network.
#pragma once

#include <string>

#include "forms/control.h"

namespace forms {

class WebBanner : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
    std::string title;  // the banner's large text
  };

  void Create(const CreateArgs& args);
  // Starts showing `address`; what a browser would do with it is not awaited.
  void Navigate(const std::string& address);
  const std::string& LocationURL() const { return address_; }

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Paint(HDC dc);
  std::wstring title_;
  std::string address_;
};

}  // namespace forms
