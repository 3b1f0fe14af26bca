#include "swf/text/format_range.h"

namespace swf::text {

namespace {

template <typename T>
void keep(std::optional<T>& mine, const T& theirs) {
  if (mine && !(*mine == theirs)) mine.reset();
}

}  // namespace

PartialFormat PartialFormat::of(const TextFormat& f) {
  PartialFormat p;
  p.font = f.font;
  p.size = f.size;
  p.color = f.color;
  p.bold = f.bold, p.italic = f.italic, p.underline = f.underline, p.kerning = f.kerning, p.bullet = f.bullet;
  p.letterSpacing = f.letterSpacing;
  p.url = f.url, p.target = f.target;
  p.align = f.align;
  p.leftMargin = f.leftMargin, p.rightMargin = f.rightMargin, p.indent = f.indent;
  p.blockIndent = f.blockIndent, p.leading = f.leading;
  return p;
}

void PartialFormat::keepCommon(const TextFormat& f) {
  keep(font, f.font);
  keep(size, f.size);
  keep(color, f.color);
  keep(bold, f.bold), keep(italic, f.italic), keep(underline, f.underline);
  keep(kerning, f.kerning), keep(bullet, f.bullet);
  keep(letterSpacing, f.letterSpacing);
  keep(url, f.url), keep(target, f.target);
  keep(align, f.align);
  keep(leftMargin, f.leftMargin), keep(rightMargin, f.rightMargin), keep(indent, f.indent);
  keep(blockIndent, f.blockIndent), keep(leading, f.leading);
}

void PartialFormat::applyTo(TextFormat& f) const {
  if (font && *font != f.font) {
    f.font = *font;
    f.fontId = 0;  // a new face leaves the definition's font
  }
  if (size) f.size = *size;
  if (color) f.color = *color;
  if (bold) f.bold = *bold;
  if (italic) f.italic = *italic;
  if (underline) f.underline = *underline;
  if (kerning) f.kerning = *kerning;
  if (bullet) f.bullet = *bullet;
  if (letterSpacing) f.letterSpacing = *letterSpacing;
  if (url) f.url = *url;
  if (target) f.target = *target;
  if (align) f.align = *align;
  if (leftMargin) f.leftMargin = *leftMargin;
  if (rightMargin) f.rightMargin = *rightMargin;
  if (indent) f.indent = *indent;
  if (blockIndent) f.blockIndent = *blockIndent;
  if (leading) f.leading = *leading;
}

PartialFormat commonFormat(const StyledText& text, size_t begin, size_t end, const TextFormat& fallback) {
  if (text.spans.empty() || begin >= text.text.size() || begin >= end) return {};
  PartialFormat p = PartialFormat::of(text.formatAt(begin, fallback));
  size_t from = 0;
  for (const auto& span : text.spans) {
    if (span.end > begin && from < end && from > begin) p.keepCommon(span.format);
    from = span.end;
  }
  return p;
}

std::string fieldLineEnds(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out.push_back(s[i] == '\n' ? '\r' : s[i]);
  }
  return out;
}

}  // namespace swf::text
