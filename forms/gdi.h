// Owning wrappers for GDI objects and icons: released on every path.
#pragma once

#include <windows.h>

#include <utility>

namespace forms {

template <typename H, BOOL(WINAPI* Release)(H)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) Reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  H Get() const { return h_; }
  void Reset(H h = nullptr) {
    if (h_) Release(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

inline BOOL WINAPI DeleteGdiObject(HGDIOBJ h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteFontObject(HFONT h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteBrushObject(HBRUSH h) { return DeleteObject(h); }
inline BOOL WINAPI DeleteBitmapObject(HBITMAP h) { return DeleteObject(h); }

using Font = Owned<HFONT, DeleteFontObject>;
using Brush = Owned<HBRUSH, DeleteBrushObject>;
using Bitmap = Owned<HBITMAP, DeleteBitmapObject>;
using Icon = Owned<HICON, DestroyIcon>;

// A font by face name, height in pixels and style.
struct FontSpec {
  const wchar_t* face = L"MS Sans Serif";
  int height = 11;
  bool bold = false;
  bool underline = false;
};

inline Font MakeFont(const FontSpec& f) {
  return Font(CreateFontW(-f.height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, FALSE, f.underline, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          f.face));
}

}  // namespace forms
