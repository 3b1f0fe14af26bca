/*
 * Saves the preview control's picture as a 24-bit bitmap file beside its movie. CaptureFrame
 * reloads the movie and moves the drawing surface onto the preview's bounds. PaintPreview then has
 * the control draw into a DibCanvas filled first with the button-face colour, and SaveBitmap
 * writes the pixels under the name that CaptureFileName gives. DibCanvas owns the section, the
 * memory context and the selection, and releases them in reverse order. SaveBitmap turns the
 * top-down 32-bit pixels into bottom-up, padded 24-bit rows, and deletes the file again when any
 * write fails.
 */
#include "converter/work/capture.h"

#include <windows.h>

#include <stdexcept>

#include "converter/work/last_error.h"
#include "converter/work/names.h"
#include "win/handle.h"
#include "win/utf16.h"

namespace work {
namespace {

// A 32-bit top-down device-independent bitmap selected into a memory context.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so row 0 of bits_ is the top row, the order
    // SaveBitmap expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // bits_ receives the pixel memory, which belongs to bitmap_ and lives only as long as it does.
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    // old_ is set only when both objects exist, so Valid is the single test for a usable canvas.
    if (bitmap_ && dc_) old_ = SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    // The original object goes back into the context before either object is deleted, because GDI
    // won't delete a bitmap that is still selected into a context.
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool Valid() const { return old_ != nullptr; }
  HDC Dc() const { return dc_; }
  std::vector<uint32_t> Pixels() const {
    // GDI may batch drawing calls; the flush makes PaintTo's output present in bits_ before the
    // copy.
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits_);
    std::vector<uint32_t> pixels(p, p + size_t(width_) * height_);
    // The top byte of a 32-bit BI_RGB pixel is unused and may hold anything after drawing;
    // clearing it leaves plain 0x00RRGGBB values.
    for (uint32_t& px : pixels) px &= 0x00FFFFFF;
    return pixels;
  }

 private:
  int width_, height_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

std::vector<uint32_t> PaintPreview(moviecontrol::TShockwaveFlash& flash, int width, int height) {
  DibCanvas canvas(width, height);
  if (!canvas.Valid())
    throw std::runtime_error("No bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels can be made for the capture");
  RECT all{0, 0, width, height};
  // The first row and column, which PaintTo at offset 1,1 leaves untouched, keep this button-face
  // fill.
  FillRect(canvas.Dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
  flash.PaintTo(canvas.Dc(), 1, 1);
  return canvas.Pixels();
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
  DWORD written = 0;
  // A short write counts as failure, so SaveBitmap removes the file.
  return WriteFile(file, data, DWORD(size), &written, nullptr) && written == size;
}

}  // namespace

void SaveBitmap(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  // Each row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16;
  // width 4 gives exactly 12.
  size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> rows(stride * height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &rows[stride * (height - 1 - y)];  // bottom row first
    for (int x = 0; x < width; ++x) {
      uint32_t px = pixels[size_t(y) * width + x];
      // A 24-bit bitmap stores blue, green and red in that order, taken from the low, middle and
      // high bytes of 0x00RRGGBB.
      row[3 * x] = uint8_t(px);
      row[3 * x + 1] = uint8_t(px >> 8);
      row[3 * x + 2] = uint8_t(px >> 16);
    }
  }
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  // A positive height makes the file bottom-up, which matches the row order built above.
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = DWORD(rows.size());
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;  // "BM"
  // The pixels start right after the two headers, because a 24-bit bitmap has no colour table.
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = DWORD(header.bfOffBits + rows.size());

  std::string failed = "Cannot create file \"" + path + "\". ";
  win::FileHandle file(
      CreateFileW(win::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw std::runtime_error(failed + LastErrorText());
  bool ok = WriteAll(file.Get(), &header, sizeof(header)) && WriteAll(file.Get(), &info, sizeof(info)) &&
            WriteAll(file.Get(), rows.data(), rows.size());
  // Close is checked too, and the function returns only when the writes and the close all
  // succeeded.
  if (ok && file.Close()) return;
  // The reason is read first, before Close and DeleteFileW can change the last error.
  std::string why = LastErrorText();
  file.Close();
  DeleteFileW(win::Widen(path).c_str());  // no half-written bitmap is left behind
  throw std::runtime_error("Cannot write file \"" + path + "\". " + why);
}

std::string CaptureFrame(const std::string& moviePath, forms::MovieHost& preview, forms::Control& surface, int number) {
  moviecontrol::TShockwaveFlash& flash = preview.Flash();
  flash.SetMovie(moviePath);
  forms::Bounds bounds = preview.GetBounds();
  // The surface is moved before painting so that its button face lies behind the preview; it stays
  // there afterwards.
  surface.SetWidth(bounds.width);
  surface.SetHeight(bounds.height);
  surface.SetLeft(bounds.x);
  surface.SetTop(bounds.y);
  std::vector<uint32_t> pixels = PaintPreview(flash, bounds.width, bounds.height);
  // The name comes from the path the control reports back, not from moviePath.
  std::string bitmap = CaptureFileName(flash.Movie(), number);
  SaveBitmap(bitmap, pixels, bounds.width, bounds.height);
  return bitmap;
}

}  // namespace work
