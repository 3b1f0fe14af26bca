#include "moviecontrol/server/gdi_device_fonts.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "win/font_faces.h"
#include "win/utf16.h"

namespace moviecontrol {
namespace {

using swf::text::DeviceFaceMetrics;
using swf::text::DeviceGlyph;
using swf::text::PathCommand;

// Outlines are asked for at this many pixels to the em, so their integer grid is fine.
constexpr int kEm = 2048;

float Fixed(const FIXED& f) { return float(f.value) + float(f.fract) / 65536.0f; }

// GDI's outline (y up, pixels) as em-unit commands (y down).
class OutlineReader {
 public:
  std::vector<PathCommand> Read(const uint8_t* data, DWORD size) {
    const uint8_t* end = data + size;
    while (data + sizeof(TTPOLYGONHEADER) <= end) {
      TTPOLYGONHEADER header;
      std::memcpy(&header, data, sizeof(header));
      if (header.cb < sizeof(header) || data + header.cb > end) break;
      Move(header.pfxStart);
      const uint8_t* curve = data + sizeof(header);
      const uint8_t* contourEnd = data + header.cb;
      while (curve + 4 <= contourEnd) {
        WORD type, count;
        std::memcpy(&type, curve, 2);
        std::memcpy(&count, curve + 2, 2);
        const uint8_t* points = curve + 4;
        if (points + size_t(count) * sizeof(POINTFX) > contourEnd) break;
        std::vector<POINTFX> p(count);
        if (count) std::memcpy(p.data(), points, count * sizeof(POINTFX));
        Curve(type, p);
        curve = points + size_t(count) * sizeof(POINTFX);
      }
      Line(start_);  // contours are closed
      data = contourEnd;
    }
    return std::move(path_);
  }

 private:
  struct Pt {
    float x, y;
  };
  static Pt At(const POINTFX& p) { return {Fixed(p.x) / kEm, -Fixed(p.y) / kEm}; }

  void Move(const POINTFX& p) {
    start_ = pen_ = At(p);
    path_.push_back({PathCommand::Kind::Move, 0, 0, 0, 0, pen_.x, pen_.y});
  }
  void Line(Pt p) {
    path_.push_back({PathCommand::Kind::Line, 0, 0, 0, 0, p.x, p.y});
    pen_ = p;
  }
  void Curve(WORD type, const std::vector<POINTFX>& p) {
    if (type == TT_PRIM_LINE) {
      for (const POINTFX& q : p) Line(At(q));
    } else if (type == TT_PRIM_QSPLINE) {
      // Off-curve points in a row imply on-curve points half way between them.
      for (size_t i = 0; i + 1 < p.size(); ++i) {
        Pt control = At(p[i]), next = At(p[i + 1]);
        Pt end = i + 2 < p.size() ? Pt{(control.x + next.x) / 2, (control.y + next.y) / 2} : next;
        path_.push_back({PathCommand::Kind::Quad, control.x, control.y, 0, 0, end.x, end.y});
        pen_ = end;
      }
    } else if (type == TT_PRIM_CSPLINE) {
      for (size_t i = 0; i + 2 < p.size(); i += 3) {
        Pt a = At(p[i]), b = At(p[i + 1]), c = At(p[i + 2]);
        path_.push_back({PathCommand::Kind::Cubic, a.x, a.y, b.x, b.y, c.x, c.y});
        pen_ = c;
      }
    }
  }

  std::vector<PathCommand> path_;
  Pt start_{0, 0}, pen_{0, 0};
};

class GdiDeviceFonts final : public swf::text::DeviceFonts {
 public:
  GdiDeviceFonts() : dc_(CreateCompatibleDC(nullptr)) {}
  ~GdiDeviceFonts() override {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    if (dc_) DeleteDC(dc_);
  }

  bool metrics(const std::string& face, bool bold, bool italic, DeviceFaceMetrics& out) override {
    if (!Select(face, bold, italic)) return false;
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc_, &tm)) return false;
    out.ascent = float(tm.tmAscent) / kEm;
    out.descent = float(tm.tmDescent) / kEm;
    out.leading = float(tm.tmExternalLeading) / kEm;
    return true;
  }

  bool glyph(const std::string& face, bool bold, bool italic, char32_t code, DeviceGlyph& out) override {
    if (code > 0xFFFF || !Select(face, bold, italic)) return false;
    wchar_t ch = wchar_t(code);
    WORD index = 0;
    if (GetGlyphIndicesW(dc_, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
      return false;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    UINT format = GGO_NATIVE | GGO_UNHINTED;
    DWORD size = GetGlyphOutlineW(dc_, UINT(code), format, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR) return false;
    std::vector<uint8_t> data(size);
    if (size && GetGlyphOutlineW(dc_, UINT(code), format, &gm, size, data.data(), &identity) == GDI_ERROR) return false;
    out.path = OutlineReader().Read(data.data(), size);
    out.advance = float(gm.gmCellIncX) / kEm;
    return true;
  }

 private:
  bool Select(const std::string& face, bool bold, bool italic) {
    if (!dc_) return false;
    auto key = std::make_tuple(face, bold, italic);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      // A movie can name any number of faces: past the cap, the default one serves.
      if (fonts_.size() >= 64) return Select("_serif", bold, italic);
      std::wstring gdiFace = GdiFaceFor(face);
      HFONT font = CreateFontW(-kEm, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, gdiFace.c_str());
      if (!font) return false;
      it = fonts_.emplace(key, font).first;
    }
    SelectObject(dc_, it->second);
    return true;
  }

  HDC dc_;
  std::map<std::tuple<std::string, bool, bool>, HFONT> fonts_;
};

}  // namespace

std::wstring GdiFaceFor(const std::string& face) {
  if (face == "_sans") return L"Arial";
  if (face == "_serif") return L"Times New Roman";
  if (face == "_typewriter") return L"Courier New";
  std::wstring wide = win::Widen(face);
  return win::FaceInstalled(wide) ? wide : L"Times New Roman";
}

std::shared_ptr<swf::text::DeviceFonts> MakeGdiDeviceFonts() { return std::make_shared<GdiDeviceFonts>(); }

}  // namespace moviecontrol
