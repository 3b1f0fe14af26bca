// A tree of the shell's folders rooted at the desktop, virtual folders included, with the
// shell's small icons. Folders are read when first expanded; there is no automatic refresh.
// A right click selects the folder under the cursor and opens the shell's context menu for
// it, as the list does for its files.
// Linked to a shell list, the tree shows its selected folder in that list; the link is
// written on both sides (the list then passes its own folder changes back to this tree).
#pragma once

#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/shell_item.h"

namespace forms {

class ShellListView;

class ShellTreeView : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
    int indent = 19;
  };

  // Raised after the selected folder changed.
  std::function<void()> onChange;

  void Create(const CreateArgs& args);

  ShellListView* ListView() const { return list_; }
  // Names the list this tree drives and makes the list name this tree.
  void SetListView(ShellListView* list);

  // The selected folder's absolute list, or null when nothing is selected.
  LPCITEMIDLIST SelectedFolder() const;
  // Its file-system path; empty for a virtual folder or no selection.
  std::string SelectedPath() const;
  // Its parsing name: the path, or the shell's name for a virtual folder.
  std::string SelectedParsingName() const;
  // Selects the folder, reading and expanding the folders down to it; false when the tree
  // can't reach it.
  bool SelectFolder(LPCITEMIDLIST absolute);
  bool SelectPath(const std::string& path);
  // The names of the children shown under the selected folder (read now if need be).
  std::vector<std::string> ChildNames();

  bool OnNotify(const NMHDR& header, LRESULT& result) override;

 private:
  struct Node {
    Pidl absolute;
    bool populated = false;
  };

  HTREEITEM AddItem(HTREEITEM parent, IShellFolder* folder, LPCITEMIDLIST child, Pidl absolute);
  void Populate(HTREEITEM item);
  Node* NodeOf(HTREEITEM item) const;
  void SelectUnderCursor();
  void ShowContextMenu();

  std::vector<std::unique_ptr<Node>> nodes_;
  HTREEITEM root_ = nullptr;
  ShellListView* list_ = nullptr;
};

}  // namespace forms
