#include "forms/popup_menu.h"

#include <map>

#include "forms/application.h"
#include "win/utf16.h"

namespace forms {
namespace {

// Every live item by command id; ids are never reused within a run.
std::map<UINT, MenuItem*>& Items() {
  static std::map<UINT, MenuItem*> items;
  return items;
}

UINT NextId() {
  static UINT next = 100;
  return next++;
}

void Append(HMENU menu, const MenuItem& item) {
  if (item.IsSeparator()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return;
  }
  AppendMenuW(menu, MF_STRING, item.Id(), MenuText(item.Caption()).c_str());
}

}  // namespace

std::wstring MenuText(const std::string& caption) {
  std::wstring text;
  for (wchar_t c : win::Widen(caption)) {
    if (c == L'&') text += L'&';  // "&&" shows one '&' and makes no access key
    text += c;
  }
  return text;
}

MenuItem::MenuItem(HMENU owner, const std::string& caption, std::function<void()> onClick)
    : onClick(std::move(onClick)), caption_(caption), owner_(owner), id_(NextId()) {
  Items()[id_] = this;
}

MenuItem::~MenuItem() { Items().erase(id_); }

bool MenuItem::Checked() const { return (GetMenuState(owner_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0; }

void MenuItem::SetChecked(bool on) { CheckMenuItem(owner_, id_, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

void MenuItem::MakeSubmenu() {
  if (submenu_) return;
  submenu_ = CreatePopupMenu();
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_SUBMENU;
  info.hSubMenu = submenu_;
  SetMenuItemInfoW(owner_, id_, FALSE, &info);
}

MenuItem& MenuItem::Add(const std::string& caption, std::function<void()> handler) {
  MakeSubmenu();
  items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(submenu_, caption, std::move(handler))));
  Append(submenu_, *items_.back());
  return *items_.back();
}

void MenuItem::Click() {
  if (onClick) App().Call(onClick);
}

PopupMenu::PopupMenu() : menu_(CreatePopupMenu()) {}

PopupMenu::~PopupMenu() {
  items_.clear();      // the items unregister themselves
  DestroyMenu(menu_);  // with its submenus
}

MenuItem& PopupMenu::Add(const std::string& caption, std::function<void()> handler) {
  items_.push_back(std::unique_ptr<MenuItem>(new MenuItem(menu_, caption, std::move(handler))));
  Append(menu_, *items_.back());
  return *items_.back();
}

void PopupMenu::Popup(int x, int y) {
  // The owner must be in the foreground, or the menu would not close on a click elsewhere.
  SetForegroundWindow(owner);
  UINT id = UINT(
      TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, x, y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (MenuItem* item = FindItem(id)) item->Click();
}

MenuItem* PopupMenu::FindItem(UINT id) {
  auto found = Items().find(id);
  return found == Items().end() ? nullptr : found->second;
}

void PopupMenu::SubmenuOpening(HMENU submenu) {
  for (auto& [id, item] : Items()) {
    if (item->Submenu() == submenu) {
      item->Click();
      return;
    }
  }
}

}  // namespace forms
