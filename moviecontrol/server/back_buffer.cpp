#include "moviecontrol/server/back_buffer.h"

#include <algorithm>

namespace moviecontrol {

BackBuffer::~BackBuffer() { Release(); }

void BackBuffer::Release() {
  if (dc_ && oldBitmap_) SelectObject(dc_, oldBitmap_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = 0;
}

bool BackBuffer::Resize(int width, int height) {
  if (width == width_ && height == height_ && pixels_) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the engine's canvas
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(nullptr);
  if (!bitmap_ || !dc_ || !bits) {
    Release();
    return false;
  }
  oldBitmap_ = SelectObject(dc_, bitmap_);
  pixels_ = static_cast<uint32_t*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

void BackBuffer::Fill(uint32_t argb) {
  if (pixels_) std::fill(pixels_, pixels_ + size_t(width_) * height_, argb);
}

void BackBuffer::Blit(HDC dc) const {
  if (!dc_) return;
  BitBlt(dc, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
}

}  // namespace moviecontrol
