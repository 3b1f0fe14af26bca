#include "forms/shell_context_menu.h"

#include "forms/dialogs.h"
#include "moviecontrol/com_ptr.h"

namespace forms {

ShellMenuResult ShowShellContextMenu(HWND owner, IShellFolder* folder, const std::vector<LPCITEMIDLIST>& children,
                                     bool canRename) {
  if (!folder || children.empty()) return ShellMenuResult::None;
  moviecontrol::ComPtr<IContextMenu> menu;
  if (FAILED(folder->GetUIObjectOf(owner, UINT(children.size()), const_cast<LPCITEMIDLIST*>(children.data()),
                                   IID_IContextMenu, nullptr, reinterpret_cast<void**>(menu.Put()))))
    return ShellMenuResult::None;
  HMENU popup = CreatePopupMenu();
  constexpr UINT kFirst = 1, kLast = 0x7FFF;
  UINT flags = CMF_NORMAL | (canRename ? CMF_CANRENAME : 0);
  if (FAILED(menu->QueryContextMenu(popup, 0, kFirst, kLast, flags))) {
    DestroyMenu(popup);
    return ShellMenuResult::None;
  }
  POINT at;
  GetCursorPos(&at);
  UINT chosen = Dialogs().PopupMenu(owner, popup, at);
  DestroyMenu(popup);
  if (!chosen) return ShellMenuResult::None;
  char verb[64] = {};
  menu->GetCommandString(chosen - kFirst, GCS_VERBA, nullptr, verb, sizeof(verb));
  if (canRename && lstrcmpiA(verb, "rename") == 0) return ShellMenuResult::Rename;
  CMINVOKECOMMANDINFO invoke{};
  invoke.cbSize = sizeof(invoke);
  invoke.hwnd = owner;
  invoke.lpVerb = MAKEINTRESOURCEA(chosen - kFirst);
  invoke.nShow = SW_SHOWNORMAL;
  menu->InvokeCommand(&invoke);
  return ShellMenuResult::Invoked;
}

}  // namespace forms
