#include "swf/text/freetype_device_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

namespace swf::text {

namespace {

enum class Family { Sans, Serif, Mono };

Family familyOf(const std::string& face) {
  std::string f;
  for (char c : face) f += char(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* s) { return f.find(s) != std::string::npos; };
  if (f == "_typewriter" || has("courier") || has("mono") || has("consol")) return Family::Mono;
  if (f == "_sans" || has("arial") || has("helvetica") || has("sans") || has("verdana") || has("tahoma"))
    return Family::Sans;
  return Family::Serif;
}

std::string fileName(Family family, bool bold, bool italic, bool dejavu) {
  static const char* liberation[3] = {"LiberationSans", "LiberationSerif", "LiberationMono"};
  static const char* dejavuNames[3] = {"DejaVuSans", "DejaVuSerif", "DejaVuSansMono"};
  std::string base = (dejavu ? dejavuNames : liberation)[int(family)];
  if (!bold && !italic) return base + (dejavu ? ".ttf" : "-Regular.ttf");
  std::string style = bold ? "Bold" : "";
  if (italic) style += dejavu && family != Family::Serif ? "Oblique" : "Italic";
  return base + "-" + style + ".ttf";
}

struct Decompose {
  std::vector<PathCommand>* out;
  float scale;
};

PathCommand command(PathCommand::Kind kind, const FT_Vector* to, float scale) {
  PathCommand c;
  c.kind = kind;
  c.x = float(to->x) * scale;
  c.y = -float(to->y) * scale;
  return c;
}

int moveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->out->push_back(command(PathCommand::Kind::Move, to, d->scale));
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  d->out->push_back(command(PathCommand::Kind::Line, to, d->scale));
  return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  PathCommand c = command(PathCommand::Kind::Quad, to, d->scale);
  c.x1 = float(control->x) * d->scale;
  c.y1 = -float(control->y) * d->scale;
  d->out->push_back(c);
  return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decompose*>(user);
  PathCommand c = command(PathCommand::Kind::Cubic, to, d->scale);
  c.x1 = float(c1->x) * d->scale;
  c.y1 = -float(c1->y) * d->scale;
  c.x2 = float(c2->x) * d->scale;
  c.y2 = -float(c2->y) * d->scale;
  d->out->push_back(c);
  return 0;
}

class FreeTypeDeviceFonts : public DeviceFonts {
 public:
  FreeTypeDeviceFonts(FT_Library lib, std::string folder, bool dejavu)
      : lib_(lib), folder_(std::move(folder)), dejavu_(dejavu) {}
  ~FreeTypeDeviceFonts() override {
    for (auto& [key, face] : faces_)
      if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib_);
  }

  bool metrics(const std::string& name, bool bold, bool italic, DeviceFaceMetrics& out) override {
    FT_Face face = open(name, bold, italic);
    if (!face) return false;
    float em = float(face->units_per_EM);
    // Windows measures lines by the OS/2 table's win metrics; so does Flash Player there.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      out.ascent = float(os2->usWinAscent) / em;
      out.descent = float(os2->usWinDescent) / em;
    } else {
      out.ascent = float(face->ascender) / em;
      out.descent = float(-face->descender) / em;
    }
    out.leading = 0;
    return true;
  }

  bool glyph(const std::string& name, bool bold, bool italic, char32_t code, DeviceGlyph& out) override {
    FT_Face face = open(name, bold, italic);
    if (!face) return false;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (index == 0 && code != ' ') return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return false;
    float scale = 1.f / float(face->units_per_EM);
    out.advance = float(face->glyph->advance.x) * scale;
    out.path.clear();
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    Decompose d{&out.path, scale};
    return FT_Outline_Decompose(&face->glyph->outline, &funcs, &d) == 0;
  }

 private:
  FT_Face open(const std::string& name, bool bold, bool italic) {
    auto key = std::make_tuple(familyOf(name), bold, italic);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    std::string path = folder_ + "/" + fileName(std::get<0>(key), bold, italic, dejavu_);
    if (FT_New_Face(lib_, path.c_str(), 0, &face)) face = nullptr;
    if (!face && (bold || italic)) face = open(name, false, false);  // no styled file: the regular one
    faces_[key] = face;
    return face;
  }

  FT_Library lib_;
  std::string folder_;
  bool dejavu_;
  std::map<std::tuple<Family, bool, bool>, FT_Face> faces_;
};

bool exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace

std::shared_ptr<DeviceFonts> makeFreeTypeDeviceFonts(const std::string& folder) {
  std::string dir = folder;
  bool dejavu = false;
  if (dir.empty()) {
    dir = "/usr/share/fonts/truetype/liberation";
    if (!exists(dir + "/" + fileName(Family::Serif, false, false, false))) {
      dir = "/usr/share/fonts/truetype/dejavu";
      dejavu = true;
    }
  }
  if (!exists(dir + "/" + fileName(Family::Serif, false, false, dejavu))) return nullptr;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) return nullptr;
  return std::make_shared<FreeTypeDeviceFonts>(lib, dir, dejavu);
}

}  // namespace swf::text
