// The control's off-screen picture: a top-down 32-bit DIB section that the engine renders
// into directly (its canvas layout is the DIB's), selected into a memory DC so painting is
// one BitBlt and never flickers.
#pragma once

#include <windows.h>

#include "swf/render/renderer.h"

namespace moviecontrol {

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Makes the buffer width x height (contents undefined); false when the system refuses.
  bool Resize(int width, int height);
  bool Empty() const { return pixels_ == nullptr; }
  swf::Canvas Canvas() const { return {pixels_, width_, height_, width_}; }
  void Fill(uint32_t argb);
  // Copies the whole picture to `dc` with its top-left corner at the DC's origin.
  void Blit(HDC dc) const;

 private:
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace moviecontrol
