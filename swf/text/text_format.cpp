#include "swf/text/text_format.h"

#include <algorithm>

namespace swf::text {

const char* alignName(Align a) {
  switch (a) {
    case Align::Right:
      return "right";
    case Align::Center:
      return "center";
    case Align::Justify:
      return "justify";
    default:
      return "left";
  }
}

bool operator==(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.fontId == b.fontId && a.size == b.size && a.color == b.color && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.kerning == b.kerning &&
         a.letterSpacing == b.letterSpacing && a.url == b.url && a.target == b.target && a.align == b.align &&
         a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin && a.indent == b.indent &&
         a.blockIndent == b.blockIndent && a.leading == b.leading && a.bullet == b.bullet;
}

void StyledText::append(const std::u32string& s, const TextFormat& format) {
  size_t room = kMaxFieldChars - std::min(kMaxFieldChars, text.size());
  size_t n = std::min(room, s.size());
  if (n == 0) return;
  text.append(s, 0, n);
  if (!spans.empty() && spans.back().format == format) {
    spans.back().end = text.size();
  } else {
    spans.push_back({text.size(), format});
  }
}

const TextFormat& StyledText::formatAt(size_t i, const TextFormat& fallback) const {
  if (spans.empty()) return fallback;
  auto it =
      std::upper_bound(spans.begin(), spans.end(), i, [](size_t pos, const FormatSpan& s) { return pos < s.end; });
  return it == spans.end() ? spans.back().format : it->format;
}

std::u32string fromUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

std::string toUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace swf::text
