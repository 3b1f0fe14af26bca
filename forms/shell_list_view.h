// A list of the files (no folders) of one shell folder, sorted, with the shell's small
// icons: several items selectable, whole-row selection, grid lines, names edited in place
// (renaming the file through the shell), the shell's context menu on a right click, and a
// double click that asks the shell to open the file (hidden) before raising onDblClick.
// Linked to a shell tree, the list passes every change of its folder on to that tree.
#pragma once

#include <windows.h>
// needs the types windows.h declares
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/shell_item.h"

namespace forms {

class ShellTreeView;

class ShellListView : public Control {
 public:
  struct CreateArgs {
    Control* parent = nullptr;
    Bounds bounds;
    Align align = Align::None;
  };

  std::function<void()> onClick;
  std::function<void()> onDblClick;

  void Create(const CreateArgs& args);

  ShellTreeView* TreeView() const { return tree_; }
  // Names the tree this list reports its folder to and makes the tree drive this list.
  void SetTreeView(ShellTreeView* tree);

  // Lists the folder of an absolute list and tells the linked tree.
  void SetFolder(LPCITEMIDLIST absolute);
  bool SetFolderPath(const std::string& path);
  LPCITEMIDLIST Folder() const { return folder_.Get(); }
  // The listed folder's file-system path; empty for a virtual folder.
  std::string FolderPath() const;
  // Reads the folder again; the selection is kept by name.
  void Refresh();

  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);
  // Columns exist only in the report view, which this list never uses.
  int ColumnCount() const;

  int Count() const { return int(items_.size()); }
  // Name and full path (the parsing name) of the item shown at `index`.
  std::string ItemName(int index) const;
  std::string ItemPath(int index) const;
  int IndexOf(const std::string& name) const;
  bool Selected(int index) const;
  void SetSelected(int index, bool on);
  // The indexes of the selected items, in list order.
  std::vector<int> SelectedIndexes() const;
  // The full path of the first selected item in list order; empty when none is.
  std::string SelectedPath() const;
  bool HasSelection() const { return !SelectedIndexes().empty(); }

  // What a double click on the item at `index` does.
  void OpenItem(int index);

  bool OnNotify(const NMHDR& header, LRESULT& result) override;

 private:
  void Populate();
  void ShowContextMenu();
  bool Rename(int index, const wchar_t* name);

  Pidl folder_;
  std::vector<Pidl> items_;  // relative to folder_, in list order
  ShellTreeView* tree_ = nullptr;
  bool sorted_ = true;
};

}  // namespace forms
