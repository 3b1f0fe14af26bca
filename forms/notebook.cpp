#include "forms/notebook.h"

#include <stdexcept>

#include "win/utf16.h"

namespace forms {

void NotebookPage::Create(Control* notebook, const std::string& caption) {
  caption_ = caption;
  RECT r;
  GetClientRect(notebook->hwnd, &r);
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, RegisterFormsClass(L"ReelpackPage"), win::Widen(caption).c_str(),
                                WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, r.right, r.bottom, notebook->hwnd,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The notebook page cannot be created.");
  Attach(window, notebook);
  align = Align::Client;
}

bool NotebookPage::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg != WM_ERASEBKGND) return false;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
  result = 1;
  return true;
}

void Notebook::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, RegisterFormsClass(L"ReelpackNotebook"), L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The notebook cannot be created.");
  Attach(window, args.parent);
  for (const std::string& caption : args.pages) {
    pages_.push_back(std::make_unique<NotebookPage>());
    pages_.back()->Create(this, caption);
  }
  active_ = args.activePage;
  if (active_ >= 0 && active_ < int(pages_.size())) ShowWindow(pages_[active_]->hwnd, SW_SHOW);
  align = args.align;
  parent->Realign();
}

NotebookPage& Notebook::Page(const std::string& caption) {
  for (auto& page : pages_)
    if (page->Caption() == caption) return *page;
  throw std::runtime_error("No notebook page \"" + caption + "\".");
}

std::string Notebook::ActivePage() const {
  return active_ >= 0 && active_ < int(pages_.size()) ? pages_[active_]->Caption() : std::string();
}

void Notebook::SetActivePage(const std::string& caption) {
  int index = -1;
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->Caption() == caption) index = int(i);
  if (index < 0 || index == active_) return;
  HWND focus = GetFocus();
  bool focusInside = focus && IsChild(hwnd, focus);
  HWND shown = pages_[index]->hwnd;
  ShowWindow(shown, SW_SHOW);
  if (active_ >= 0) ShowWindow(pages_[active_]->hwnd, SW_HIDE);
  active_ = index;
  if (focusInside) {
    HWND first = GetNextDlgTabItem(shown, nullptr, FALSE);
    if (first && IsChild(shown, first)) SetFocus(first);
  }
  if (onPageChanged) onPageChanged();
}

bool Notebook::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) {
  if (msg != WM_ERASEBKGND) return false;
  result = 1;
  return true;
}

}  // namespace forms
