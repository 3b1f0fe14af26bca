// Items of the shell namespace for the shell tree and list: an owning item ID list, folders
// bound from absolute lists (the desktop for the empty one), names, file-system paths and
// the system image list's small icons. Folders without a file-system directory behind them
// (the desktop's virtual folders) have no path but a parsing name.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "moviecontrol/com_ptr.h"

namespace forms {

using moviecontrol::ComPtr;

// An item ID list owned by this object, freed with the task allocator.
class Pidl {
 public:
  Pidl() = default;
  explicit Pidl(LPITEMIDLIST p) : p_(p) {}
  ~Pidl() { CoTaskMemFree(p_); }
  Pidl(const Pidl&) = delete;
  Pidl& operator=(const Pidl&) = delete;
  Pidl(Pidl&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Pidl& operator=(Pidl&& o) noexcept {
    if (this != &o) {
      CoTaskMemFree(p_);
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }

  LPITEMIDLIST Get() const { return p_; }
  LPITEMIDLIST* Put() {
    CoTaskMemFree(p_);
    p_ = nullptr;
    return &p_;
  }
  Pidl Clone() const { return Pidl(p_ ? ILClone(p_) : nullptr); }
  // This (absolute) list with `child` (relative to it) appended.
  Pidl Append(LPCITEMIDLIST child) const { return Pidl(ILCombine(p_, child)); }
  // The empty list names the desktop.
  bool IsDesktop() const { return !p_ || p_->mkid.cb == 0; }

 private:
  LPITEMIDLIST p_ = nullptr;
};

Pidl DesktopPidl();
// The absolute list of a file-system path; empty when the shell can't parse it.
Pidl ParsePath(const std::string& path);
bool SamePidl(LPCITEMIDLIST a, LPCITEMIDLIST b);
// Whether `prefix` is `full` or one of its ancestors.
bool IsPrefix(LPCITEMIDLIST prefix, LPCITEMIDLIST full);

ComPtr<IShellFolder> DesktopFolder();
// The folder named by an absolute list; empty on failure.
ComPtr<IShellFolder> BindFolder(LPCITEMIDLIST absolute);

// A child's name as `flags` (SHGDN_*) asks for it.
std::string DisplayName(IShellFolder* folder, LPCITEMIDLIST child, DWORD flags);
// The file-system path of an absolute list; empty for virtual items.
std::string PathOf(LPCITEMIDLIST absolute);
// The desktop's parsing name of an absolute list.
std::string ParsingName(LPCITEMIDLIST absolute);

// The small-icon image list of the system, shared with the shell (never destroyed).
HIMAGELIST SystemSmallImages();
int SmallIconIndex(LPCITEMIDLIST absolute, bool open = false);

}  // namespace forms
