// A notebook: pages stacked in one place, one shown at a time, chosen by its caption. Each
// page is a container for controls; onPageChanged is raised only when the shown page
// really changes. If the keyboard focus was inside the notebook, it moves to the first
// control of the new page that can take it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/control.h"

namespace forms {

class NotebookPage : public Control {
 public:
  void Create(Control* notebook, const std::string& caption);
  const std::string& Caption() const { return caption_; }
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  std::string caption_;
};

class Notebook : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
    std::vector<std::string> pages;
    int activePage = 0;
  };

  std::function<void()> onPageChanged;

  void Create(const CreateArgs& args);
  NotebookPage& Page(const std::string& caption);
  int PageIndex() const { return active_; }
  std::string ActivePage() const;
  // Shows the page of that caption; an unknown caption changes nothing.
  void SetActivePage(const std::string& caption);

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  std::vector<std::unique_ptr<NotebookPage>> pages_;
  int active_ = -1;
};

}  // namespace forms
