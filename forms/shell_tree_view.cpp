#include "forms/shell_tree_view.h"

#include <algorithm>
#include <stdexcept>

#include "forms/shell_context_menu.h"
#include "forms/shell_list_view.h"
#include "win/utf16.h"

namespace forms {

void ShellTreeView::Create(const CreateArgs& args) {
  const Bounds& b = args.bounds;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TVS_HASBUTTONS | TVS_HASLINES |
                TVS_SHOWSELALWAYS;
  HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"", style, b.x, b.y, b.width, b.height,
                                args.parent->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("The shell tree cannot be created.");
  Attach(window, args.parent);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  TreeView_SetImageList(hwnd, SystemSmallImages(), TVSIL_NORMAL);
  TreeView_SetIndent(hwnd, args.indent);
  align = args.align;
  if (align != Align::None) parent->Realign();

  Pidl desktop = DesktopPidl();
  ComPtr<IShellFolder> top = DesktopFolder();
  if (!top) return;
  root_ = AddItem(TVI_ROOT, nullptr, nullptr, std::move(desktop));
  TreeView_Expand(hwnd, root_, TVE_EXPAND);
  TreeView_SelectItem(hwnd, root_);
}

void ShellTreeView::SetListView(ShellListView* list) {
  if (list_ == list) return;
  list_ = list;
  if (list) list->SetTreeView(this);
}

ShellTreeView::Node* ShellTreeView::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!TreeView_GetItem(hwnd, &tv)) return nullptr;
  size_t index = size_t(tv.lParam);
  return index < nodes_.size() ? nodes_[index].get() : nullptr;
}

HTREEITEM ShellTreeView::AddItem(HTREEITEM parentItem, IShellFolder* folder, LPCITEMIDLIST child, Pidl absolute) {
  // The root, the desktop, is asked its own name with its empty list.
  ComPtr<IShellFolder> desktop = folder ? ComPtr<IShellFolder>() : DesktopFolder();
  std::string name = folder ? DisplayName(folder, child, SHGDN_INFOLDER)
                            : DisplayName(desktop.Get(), absolute.Get(), SHGDN_NORMAL);
  std::wstring text = win::Widen(name);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentItem;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = text.data();
  insert.item.lParam = LPARAM(nodes_.size());
  insert.item.iImage = SmallIconIndex(absolute.Get());
  insert.item.iSelectedImage = SmallIconIndex(absolute.Get(), true);
  ULONG attributes = SFGAO_HASSUBFOLDER;
  if (folder) folder->GetAttributesOf(1, &child, &attributes);
  insert.item.cChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
  nodes_.push_back(std::make_unique<Node>());
  nodes_.back()->absolute = std::move(absolute);
  return reinterpret_cast<HTREEITEM>(SendMessageW(hwnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Reads a folder's sub-folders once, sorted as the shell sorts them.
void ShellTreeView::Populate(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (!node || node->populated) return;
  node->populated = true;
  ComPtr<IShellFolder> folder = BindFolder(node->absolute.Get());
  ComPtr<IEnumIDList> items;
  if (!folder || folder->EnumObjects(hwnd, SHCONTF_FOLDERS, items.Put()) != S_OK || !items) return;
  std::vector<Pidl> children;
  for (Pidl child; items->Next(1, child.Put(), nullptr) == S_OK;) children.push_back(std::move(child));
  std::sort(children.begin(), children.end(), [&](const Pidl& a, const Pidl& b) {
    return short(HRESULT_CODE(folder->CompareIDs(0, a.Get(), b.Get()))) < 0;
  });
  for (Pidl& child : children) {
    Pidl absolute = NodeOf(item)->absolute.Append(child.Get());
    AddItem(item, folder.Get(), child.Get(), std::move(absolute));
  }
}

LPCITEMIDLIST ShellTreeView::SelectedFolder() const {
  Node* node = NodeOf(TreeView_GetSelection(hwnd));
  return node ? node->absolute.Get() : nullptr;
}

std::string ShellTreeView::SelectedPath() const {
  LPCITEMIDLIST folder = SelectedFolder();
  return folder ? PathOf(folder) : std::string();
}

std::string ShellTreeView::SelectedParsingName() const {
  LPCITEMIDLIST folder = SelectedFolder();
  return folder ? ParsingName(folder) : std::string();
}

bool ShellTreeView::SelectFolder(LPCITEMIDLIST absolute) {
  if (!root_ || !absolute) return false;
  LPCITEMIDLIST selected = SelectedFolder();
  if (selected && SamePidl(selected, absolute)) return true;
  HTREEITEM item = root_;
  while (!SamePidl(NodeOf(item)->absolute.Get(), absolute)) {
    Populate(item);
    HTREEITEM next = TreeView_GetChild(hwnd, item);
    while (next && !IsPrefix(NodeOf(next)->absolute.Get(), absolute)) next = TreeView_GetNextSibling(hwnd, next);
    if (!next) return false;
    item = next;
  }
  TreeView_SelectItem(hwnd, item);
  TreeView_EnsureVisible(hwnd, item);
  return true;
}

bool ShellTreeView::SelectPath(const std::string& path) {
  Pidl folder = ParsePath(path);
  return folder.Get() && SelectFolder(folder.Get());
}

std::vector<std::string> ShellTreeView::ChildNames() {
  std::vector<std::string> names;
  HTREEITEM selected = TreeView_GetSelection(hwnd);
  if (!selected) return names;
  Populate(selected);
  for (HTREEITEM c = TreeView_GetChild(hwnd, selected); c; c = TreeView_GetNextSibling(hwnd, c)) {
    wchar_t text[MAX_PATH] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = c;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(hwnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    names.push_back(win::Narrow(text));
  }
  return names;
}

// A right click selects the folder under the cursor before anything else sees it.
void ShellTreeView::SelectUnderCursor() {
  TVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(hwnd, &hit.pt);
  if (HTREEITEM item = TreeView_HitTest(hwnd, &hit)) TreeView_SelectItem(hwnd, item);
}

// The shell's own menu for the selected folder, as Explorer's folder tree shows it.
void ShellTreeView::ShowContextMenu() {
  LPCITEMIDLIST selected = SelectedFolder();
  if (!selected || selected->mkid.cb == 0) return;  // the desktop has no parent to ask
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  if (FAILED(SHBindToParent(selected, IID_IShellFolder, reinterpret_cast<void**>(parent.Put()), &child))) return;
  ShowShellContextMenu(hwnd, parent.Get(), {child}, false);
}

bool ShellTreeView::OnNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& view = reinterpret_cast<const NMTREEVIEWW&>(header);
      if (view.action & TVE_EXPAND) Populate(view.itemNew.hItem);
      result = FALSE;
      return true;
    }
    case TVN_SELCHANGEDW: {
      LPCITEMIDLIST folder = SelectedFolder();
      if (list_ && folder) list_->SetFolder(folder);
      if (onChange) onChange();
      return true;
    }
    case NM_RCLICK:
      SelectUnderCursor();
      ShowContextMenu();
      result = 1;
      return true;
  }
  return false;
}

}  // namespace forms
