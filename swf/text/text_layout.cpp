#include "swf/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace swf::text {

namespace {

bool isBreak(char32_t c) { return c == '\r' || c == '\n'; }

// Text fields show their colours a shade darker than static text does: each channel below
// full scales by 255/256, as the reference frames show (#ff99cc shows as #ff98cb).
Rgba fieldColor(Rgba c) {
  auto ch = [](uint8_t v) { return v == 255 ? v : uint8_t(v * 255 / 256); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// One character as measured: its span (for fonts and runs), glyph and advance in twips.
struct Measured {
  size_t span = 0;
  int glyph = -1;
  float advance = 0;
};

class Layouter {
 public:
  Layouter(const StyledText& text, const TextFormat& defaultFormat, const LayoutBox& box, FontLibrary& fonts)
      : text_(text), default_(defaultFormat), box_(box), fonts_(fonts) {}

  TextLayout run() {
    measure();
    out_.charX.assign(text_.text.size() + 1, box_.bounds.xmin + kGutter);
    float top = box_.bounds.ymin + kGutter;
    size_t n = text_.text.size();
    for (size_t p = 0; p <= n && out_.lines.size() < kMaxLines;) {
      size_t end = p;
      while (end < n && !isBreak(text_.text[end])) ++end;
      top = paragraph(p, end, top);
      if (end >= n) break;
      p = end + 1;
    }
    if (!out_.lines.empty()) out_.textHeight = out_.lines.back().bottom() - (box_.bounds.ymin + kGutter);
    // A single line counts its leading; of several, the last one's is left out.
    if (out_.lines.size() == 1) out_.textHeight += out_.lines[0].leading;
    return std::move(out_);
  }

 private:
  const TextFormat& formatOf(size_t span) const {
    return text_.spans.empty() ? default_ : text_.spans[std::min(span, text_.spans.size() - 1)].format;
  }

  Font* fontOf(size_t span) {
    if (fontsBySpan_.size() <= span) fontsBySpan_.resize(span + 1);
    auto& slot = fontsBySpan_[span];
    if (!slot.first) {
      slot.first = true;
      slot.second = resolveFont(formatOf(span), box_.embedFonts, fonts_);
    }
    return slot.second.get();
  }

  void measure() {
    const std::u32string& s = text_.text;
    chars_.resize(s.size());
    size_t span = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      while (span + 1 < text_.spans.size() && i >= text_.spans[span].end) ++span;
      Measured& m = chars_[i];
      m.span = span;
      if (isBreak(s[i])) continue;
      const TextFormat& f = formatOf(span);
      Font* font = fontOf(span);
      if (!font) continue;
      char32_t c = box_.password ? U'*' : s[i];
      m.glyph = font->glyphIndex(c);
      float scale = f.size / font->unitsPerEm();
      // DefineFont3 glyphs (1/20 units) advance exactly, as textWidth shows; older embedded
      // fonts and device fonts by whole twips, as their frames show.
      float advance = font->advance(m.glyph) * scale;
      bool exact = !font->isDevice() && font->unitsPerEm() > 1024;
      m.advance = (exact ? advance : std::floor(advance)) + f.letterSpacing;
      if (f.kerning && i > 0 && chars_[i - 1].span == span && !box_.password)
        chars_[i - 1].advance += font->kerning(s[i - 1], c) * scale;
    }
  }

  // A negative indent moves a first line left, but never past the gutter.
  float lineLeft(const TextFormat& pf, bool first) const {
    float inset = pf.blockIndent + pf.leftMargin + (first ? pf.indent : 0);
    return box_.bounds.xmin + kGutter + std::max(0.f, inset);
  }

  float available(const TextFormat& pf, bool first) const {
    float right = box_.bounds.xmax - kGutter - pf.rightMargin;
    return right - lineLeft(pf, first);
  }

  // Lays out the paragraph [begin, end); returns the top of the line after it.
  float paragraph(size_t begin, size_t end, float top) {
    const TextFormat& pf = text_.formatAt(begin, default_);
    size_t start = begin;
    bool first = true;
    do {
      if (out_.lines.size() >= kMaxLines) return top;
      float avail = available(pf, first), width = 0;
      // A first line indented past the box's right edge keeps a long word whole (and out of
      // sight); elsewhere a word breaks between characters.
      bool indentedOut = first && avail <= 0 && available(pf, false) > 0;
      size_t stop = start, lastSpace = std::string::npos;
      while (stop < end) {
        float w = chars_[stop].advance;
        bool space = text_.text[stop] == ' ';
        bool breakable = stop > start && (!indentedOut || lastSpace != std::string::npos);
        if (box_.wordWrap && breakable && !space && width + w > avail) break;
        if (space) lastSpace = stop;
        width += w;
        ++stop;
      }
      size_t next = stop;
      if (stop < end && lastSpace != std::string::npos) {
        stop = lastSpace;
        next = lastSpace + 1;
      }
      top = line(start, stop, pf, first, next < end, top);
      while (next < end && text_.text[next] == ' ' && box_.wordWrap && next > start) ++next;
      start = next;
      first = false;
    } while (start < end);
    return top;
  }

  // Emits the line [begin, end) at `top`; returns the next line's top.
  float line(size_t begin, size_t end, const TextFormat& pf, bool first, bool wrapped, float top) {
    LineBox lb;
    lb.begin = begin;
    lb.end = end;
    lb.top = top;
    lb.leading = pf.leading;
    size_t inkEnd = end;
    while (inkEnd > begin && text_.text[inkEnd - 1] == ' ') --inkEnd;
    for (size_t i = begin; i < inkEnd; ++i) lb.width += chars_[i].advance;
    metrics(begin, end, lb);
    float left = lineLeft(pf, first), slack = available(pf, first) - lb.width;
    if (pf.align == Align::Right) left += slack;
    if (pf.align == Align::Center) left += std::max(0.f, slack) / 2;
    // Justified lines that wrapped share their slack among their spaces; a paragraph's last
    // line stays left-aligned.
    float spaceExtra = 0;
    if (pf.align == Align::Justify && wrapped && slack > 0) {
      size_t spaces = size_t(std::count(text_.text.begin() + long(begin), text_.text.begin() + long(inkEnd), U' '));
      if (spaces) spaceExtra = slack / float(spaces);
    }
    lb.left = left;
    lb.firstRun = out_.runs.size();
    float baseline = top + lb.ascent, x = left;
    for (size_t i = begin; i < end;) {
      size_t span = chars_[i].span;
      const TextFormat& f = formatOf(span);
      GlyphRun run;
      run.font = fontsBySpan_.size() > span ? fontsBySpan_[span].second : nullptr;
      run.size = f.size;
      run.color = fieldColor(f.color);
      run.x = std::floor(x);
      run.y = std::floor(baseline);
      float pen = 0;
      for (; i < end && chars_[i].span == span; ++i) {
        out_.charX[i] = x + pen;
        if (chars_[i].glyph >= 0) run.glyphs.push_back({chars_[i].glyph, std::floor(x + pen) - run.x});
        pen += chars_[i].advance + (text_.text[i] == ' ' ? spaceExtra : 0);
      }
      if (f.underline) run.underlineWidth = pen;
      x += pen;
      if (run.font && (!run.glyphs.empty() || run.underlineWidth > 0)) out_.runs.push_back(std::move(run));
    }
    if (end < out_.charX.size()) out_.charX[end] = x;
    lb.right = x;
    lb.runCount = out_.runs.size() - lb.firstRun;
    out_.textWidth = std::max(out_.textWidth, lb.width + left - lineLeft(pf, first) + pf.leftMargin);
    out_.lines.push_back(lb);
    return top + lb.ascent + lb.descent + lb.leading;
  }

  // The line is as tall as its tallest font; an empty line takes its paragraph's.
  void metrics(size_t begin, size_t end, LineBox& lb) {
    auto take = [&](size_t span) {
      Font* font = fontOf(span);
      const TextFormat& f = formatOf(span);
      if (!font) return;
      float scale = f.size / font->unitsPerEm();
      lb.ascent = std::max(lb.ascent, font->ascent() * scale);
      lb.descent = std::max(lb.descent, font->descent() * scale);
    };
    if (begin == end) {
      take(begin < chars_.size() ? chars_[begin].span : text_.spans.empty() ? 0 : text_.spans.size() - 1);
      return;
    }
    size_t last = std::string::npos;
    for (size_t i = begin; i < end; ++i) {
      if (chars_[i].span == last) continue;
      last = chars_[i].span;
      take(last);
    }
  }

  const StyledText& text_;
  const TextFormat& default_;
  const LayoutBox& box_;
  FontLibrary& fonts_;
  std::vector<Measured> chars_;
  std::vector<std::pair<bool, std::shared_ptr<Font>>> fontsBySpan_;
  TextLayout out_;
};

}  // namespace

std::shared_ptr<Font> resolveFont(const TextFormat& format, bool embedFonts, FontLibrary& fonts) {
  if (format.fontId) {
    // The definition's font: its outlines when the field embeds fonts, else its face.
    auto byId = fonts.byId(format.fontId);
    if (byId && (byId->isDevice() || embedFonts)) return byId;
    if (byId) return fonts.device(byId->name(), byId->bold(), byId->italic());
  }
  if (embedFonts) return fonts.embeddedByName(format.font, format.bold, format.italic);
  return fonts.device(format.font, format.bold, format.italic);
}

TextLayout layoutText(const StyledText& text, const TextFormat& defaultFormat, const LayoutBox& box,
                      FontLibrary& fonts) {
  return Layouter(text, defaultFormat, box, fonts).run();
}

}  // namespace swf::text
