#include "forms/named_font.h"

#include <cwchar>

namespace forms {
namespace {

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

}  // namespace

bool FaceInstalled(const wchar_t* face) {
  if (!face || !*face || std::wcslen(face) >= LF_FACESIZE) return false;
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(dc, &query, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

Font MakeNamedFont(const NamedFont& f) {
  BYTE charset = f.charset == DEFAULT_CHARSET || FaceInstalled(f.face) ? f.charset : BYTE(DEFAULT_CHARSET);
  return Font(CreateFontW(-f.height, 0, 0, 0, f.weight, f.italic, f.underline, FALSE, charset, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.face));
}

}  // namespace forms
