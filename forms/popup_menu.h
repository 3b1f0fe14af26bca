// A pop-up menu of items with captions shown exactly as written (no access keys: '&' is
// shown as itself), separators ("-"), submenus and check marks. A click on an item raises
// its onClick; an item that opens a submenu raises its onClick each time the submenu opens.
// The menu is attached to nothing: the program opens it with Popup.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class MenuItem {
 public:
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::function<void()> onClick;

  const std::string& Caption() const { return caption_; }
  bool IsSeparator() const { return caption_ == "-"; }
  bool Checked() const;
  void SetChecked(bool on);
  // Adds an item under this one, which then opens a submenu.
  MenuItem& Add(const std::string& caption, std::function<void()> onClick = {});
  HMENU Submenu() const { return submenu_; }
  UINT Id() const { return id_; }
  // Runs the item's command as a click on it does.
  void Click();

 private:
  friend class PopupMenu;
  MenuItem(HMENU owner, const std::string& caption, std::function<void()> onClick);
  void MakeSubmenu();

  std::string caption_;
  HMENU owner_;
  UINT id_;
  HMENU submenu_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // The window that receives the menu's notifications while it is open (a form).
  HWND owner = nullptr;

  MenuItem& Add(const std::string& caption, std::function<void()> onClick = {});
  HMENU Handle() const { return menu_; }
  // Opens the menu at a screen point and runs the chosen item's command after it closes.
  void Popup(int x, int y);

  // The item with this command id, in any open menu, or null.
  static MenuItem* FindItem(UINT id);
  // Called by the form layer's window procedure for WM_INITMENUPOPUP.
  static void SubmenuOpening(HMENU submenu);

 private:
  HMENU menu_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// The text given to the system for a caption shown exactly as written.
std::wstring MenuText(const std::string& caption);

}  // namespace forms
