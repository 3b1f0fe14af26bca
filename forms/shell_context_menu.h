// The shell's own context menu for items of one folder, as Explorer shows it on a right
// click, shared by the shell tree and the shell list. The menu is tracked through the
// dialog seam, so tests record it instead of waiting on it.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <vector>

namespace forms {

enum class ShellMenuResult { None, Invoked, Rename };

// Shows the menu for `children` of `folder` at the cursor and has the shell carry out the
// command chosen, except "rename" (offered only when `canRename`), which is returned for
// the control to edit the name in place.
ShellMenuResult ShowShellContextMenu(HWND owner, IShellFolder* folder, const std::vector<LPCITEMIDLIST>& children,
                                     bool canRename);

}  // namespace forms
