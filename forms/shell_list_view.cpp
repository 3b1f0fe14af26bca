#include "forms/shell_list_view.h"

#include <algorithm>
#include <stdexcept>

#include "forms/dialogs.h"
#include "forms/shell_context_menu.h"
#include "forms/shell_tree_view.h"
#include "win/utf16.h"

namespace forms {

void ShellListView::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_SMALLICON | LVS_SHOWSELALWAYS |
                LVS_EDITLABELS | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS;
  HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The shell list cannot be created.");
  Attach(window, args.parent);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  ListView_SetExtendedListViewStyle(hwnd, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  ListView_SetImageList(hwnd, SystemSmallImages(), LVSIL_SMALL);
  align = args.align;
  if (align != Align::None) parent->Realign();
  folder_ = DesktopPidl();
  Populate();
}

void ShellListView::SetTreeView(ShellTreeView* tree) {
  if (tree_ == tree) return;
  tree_ = tree;
  if (tree) tree->SetListView(this);
}

void ShellListView::SetFolder(LPCITEMIDLIST absolute) {
  if (!absolute) return;
  if (folder_.Get() && SamePidl(folder_.Get(), absolute)) return;
  folder_ = Pidl(ILClone(absolute));
  Populate();
  if (tree_) tree_->SelectFolder(folder_.Get());
}

bool ShellListView::SetFolderPath(const std::string& path) {
  Pidl folder = ParsePath(path);
  if (!folder.Get()) return false;
  SetFolder(folder.Get());
  return true;
}

std::string ShellListView::FolderPath() const { return PathOf(folder_.Get()); }

void ShellListView::Refresh() {
  std::vector<std::string> selected;
  for (int i : SelectedIndexes()) selected.push_back(ItemName(i));
  Populate();
  for (const std::string& name : selected)
    if (int i = IndexOf(name); i >= 0) SetSelected(i, true);
}

void ShellListView::SetSorted(bool on) {
  if (sorted_ == on) return;
  sorted_ = on;
  Populate();
}

int ShellListView::ColumnCount() const {
  HWND header = ListView_GetHeader(hwnd);
  return header ? Header_GetItemCount(header) : 0;
}

// Reads the folder's files into the list, sorted as the shell compares them.
void ShellListView::Populate() {
  ListView_DeleteAllItems(hwnd);
  items_.clear();
  ComPtr<IShellFolder> folder = BindFolder(folder_.Get());
  ComPtr<IEnumIDList> found;
  if (!folder || folder->EnumObjects(hwnd, SHCONTF_NONFOLDERS, found.Put()) != S_OK || !found) return;
  for (Pidl child; found->Next(1, child.Put(), nullptr) == S_OK;) {
    ULONG attributes = SFGAO_FOLDER;
    LPCITEMIDLIST one = child.Get();
    if (SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_FOLDER)) continue;
    items_.push_back(std::move(child));
  }
  if (sorted_)
    std::sort(items_.begin(), items_.end(), [&](const Pidl& a, const Pidl& b) {
      return short(HRESULT_CODE(folder->CompareIDs(0, a.Get(), b.Get()))) < 0;
    });
  for (size_t i = 0; i < items_.size(); ++i) {
    std::wstring name = win::Widen(DisplayName(folder.Get(), items_[i].Get(), SHGDN_INFOLDER));
    Pidl absolute = folder_.Append(items_[i].Get());
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = int(i);
    item.pszText = name.data();
    item.iImage = SmallIconIndex(absolute.Get());
    item.lParam = LPARAM(i);
    SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
}

std::string ShellListView::ItemName(int index) const {
  if (index < 0 || index >= Count()) return {};
  ComPtr<IShellFolder> folder = BindFolder(folder_.Get());
  return DisplayName(folder.Get(), items_[size_t(index)].Get(), SHGDN_INFOLDER);
}

std::string ShellListView::ItemPath(int index) const {
  if (index < 0 || index >= Count()) return {};
  Pidl absolute = folder_.Append(items_[size_t(index)].Get());
  std::string path = PathOf(absolute.Get());
  return path.empty() ? ParsingName(absolute.Get()) : path;
}

int ShellListView::IndexOf(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (ItemName(i) == name) return i;
  return -1;
}

bool ShellListView::Selected(int index) const {
  return ListView_GetItemState(hwnd, index, LVIS_SELECTED) & LVIS_SELECTED;
}

void ShellListView::SetSelected(int index, bool on) {
  ListView_SetItemState(hwnd, index, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

std::vector<int> ShellListView::SelectedIndexes() const {
  std::vector<int> selected;
  for (int i = ListView_GetNextItem(hwnd, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(hwnd, i, LVNI_SELECTED))
    selected.push_back(i);
  return selected;
}

std::string ShellListView::SelectedPath() const {
  int first = ListView_GetNextItem(hwnd, -1, LVNI_SELECTED);
  return first < 0 ? std::string() : ItemPath(first);
}

void ShellListView::OpenItem(int index) {
  std::string path = ItemPath(index);
  if (!path.empty()) Dialogs().ShellRequest(hwnd, "", path, "", "", SW_HIDE);
}

// The shell's own menu for the selected items; "rename" starts editing in place.
void ShellListView::ShowContextMenu() {
  std::vector<int> selected = SelectedIndexes();
  if (selected.empty()) return;
  ComPtr<IShellFolder> folder = BindFolder(folder_.Get());
  std::vector<LPCITEMIDLIST> children;
  for (int i : selected) children.push_back(items_[size_t(i)].Get());
  switch (ShowShellContextMenu(hwnd, folder.Get(), children, true)) {
    case ShellMenuResult::Rename:
      ListView_EditLabel(hwnd, selected.front());
      break;
    case ShellMenuResult::Invoked:
      Refresh();
      break;
    case ShellMenuResult::None:
      break;
  }
}

bool ShellListView::Rename(int index, const wchar_t* name) {
  if (index < 0 || index >= Count() || !name) return false;
  ComPtr<IShellFolder> folder = BindFolder(folder_.Get());
  Pidl renamed;
  if (!folder || FAILED(folder->SetNameOf(hwnd, items_[size_t(index)].Get(), name,
                                          SHGDN_INFOLDER | SHGDN_FOREDITING, renamed.Put())))
    return false;
  if (renamed.Get()) items_[size_t(index)] = std::move(renamed);
  return true;
}

bool ShellListView::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case NM_CLICK:
      if (onClick) onClick();
      return false;
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      if (activate.iItem >= 0) OpenItem(activate.iItem);
      if (onDblClick) onDblClick();
      return false;
    }
    case NM_RCLICK:
      ShowContextMenu();
      result = 1;
      return true;
    case LVN_ENDLABELEDITW: {
      const auto& edit = reinterpret_cast<const NMLVDISPINFOW&>(header);
      result = Rename(edit.item.iItem, edit.item.pszText) ? TRUE : FALSE;
      return true;
    }
  }
  return false;
}

}  // namespace forms
