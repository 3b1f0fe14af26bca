#include "swf/text/text_field.h"

#include <algorithm>
#include <cmath>

#include "swf/text/glyph_runs.h"
#include "swf/text/html_text.h"

namespace swf::text {

namespace {

// Flash Player's hairline frame: one device pixel wide whatever the scale, along the box's
// top and left edges and just outside its right and bottom ones. Its stroke leaves the far
// corner pixel about half covered: blank where the field shows device text (drawn without
// anti-aliasing), grey where it shows embedded outlines, which a strip of a little under half
// the pixel reproduces. px, py: a device pixel in twips across and down.
std::vector<Rect> borderFrame(const Rect& b, int32_t px, int32_t py, bool greyCorner) {
  std::vector<Rect> frame{{b.xmin, b.xmax + px, b.ymin, b.ymin + py},
                          {b.xmin, b.xmin + px, b.ymin + py, b.ymax + py},
                          {b.xmin + px, b.xmax, b.ymax, b.ymax + py},
                          {b.xmax, b.xmax + px, b.ymin + py, b.ymax}};
  if (greyCorner) frame.push_back({b.xmax, b.xmax + px * 9 / 20, b.ymax, b.ymax + py});
  return frame;
}

// Device text does not turn or mirror: Flash Player leaves out a field that shows it (box,
// border and text) when the field stands rotated, skewed or flipped; a turn slight enough to
// vanish in rounding still draws.
bool upright(const Matrix& m) {
  constexpr float kSlack = 1.0f / 64;
  return m.a > 0 && m.d > 0 && std::fabs(m.b) <= m.a * kSlack && std::fabs(m.c) <= m.d * kSlack;
}

}  // namespace

TextField::TextField(const EditTextDef& def, FontLibrary* fonts) {
  bounds = def.bounds;
  border = background = def.border;  // the definition's border flag brings a white background
  wordWrap = def.wordWrap;
  multiline = def.multiline;
  password = def.password;
  editable = !def.readOnly;
  selectable = !def.noSelect;
  html = def.html;
  embedFonts = def.useOutlines;
  autoSize = def.autoSize ? AutoSize::Left : AutoSize::None;
  variable = def.variableName;
  maxChars = def.maxLength;
  if (def.fontId) default_.fontId = *def.fontId;
  if (auto font = def.fontId && fonts ? fonts->byId(*def.fontId) : nullptr) {
    default_.font = font->name();
    // Plain text takes the font's style; HTML states its own.
    default_.bold = !def.html && font->bold();
    default_.italic = !def.html && font->italic();
  }
  if (def.fontClass) default_.font = *def.fontClass;
  if (def.fontId || def.fontClass) default_.size = def.fontHeight;
  if (def.textColor) default_.color = *def.textColor;
  if (def.hasLayout) {
    default_.align = def.align <= 3 ? Align(def.align) : Align::Left;
    default_.leftMargin = def.leftMargin;
    default_.rightMargin = def.rightMargin;
    default_.indent = def.indent;
    default_.leading = def.leading;
  }
  if (!def.initialText) return;
  initialText = *def.initialText;
  if (html)
    setHtmlText(*def.initialText);
  else
    setText(*def.initialText);
}

void TextField::setDefaultFormat(const TextFormat& f) { default_ = f; }

void TextField::setText(const std::string& utf8) {
  content_ = {};
  content_.append(fromUtf8(utf8), default_);
  scroll_ = 1;
  changed();
}

void TextField::setHtmlText(const std::string& markup) {
  content_ = parseHtml(markup, default_, multiline);
  scroll_ = 1;
  changed();
}

void TextField::replaceText(size_t begin, size_t end, const std::string& utf8) {
  size_t n = content_.text.size();
  end = std::min(end, n);
  begin = std::min(begin, end);
  TextFormat inserted = begin < n ? content_.formatAt(begin, default_) : default_;
  StyledText next;
  auto copy = [&](size_t from, size_t to) {
    for (size_t i = from; i < to;) {
      const TextFormat& f = content_.formatAt(i, default_);
      size_t stop = i;
      while (stop < to && &content_.formatAt(stop, default_) == &f) ++stop;
      next.append(content_.text.substr(i, stop - i), f);
      i = stop;
    }
  };
  copy(0, begin);
  next.append(fromUtf8(utf8), inserted);
  copy(end, n);
  content_ = std::move(next);
  changed();
}

void TextField::setFormat(size_t begin, size_t end, const TextFormat& format) {
  end = std::min(end, content_.text.size());
  if (begin >= end) return;
  StyledText next;
  for (size_t i = 0; i < content_.text.size();) {
    size_t stop = i < begin ? begin : i < end ? end : content_.text.size();
    const TextFormat& f = i >= begin && i < end ? format : content_.formatAt(i, default_);
    // Walk span by span outside the range so the formats there stay as they were.
    if (i < begin || i >= end) {
      auto it = std::upper_bound(content_.spans.begin(), content_.spans.end(), i,
                                 [](size_t pos, const FormatSpan& s) { return pos < s.end; });
      if (it != content_.spans.end()) stop = std::min(stop, it->end);
    }
    next.append(content_.text.substr(i, stop - i), f);
    i = stop;
  }
  content_ = std::move(next);
  changed();
}

void TextField::setTextColor(Rgba color) {
  default_.color = color;
  StyledText next;  // spans that now agree merge
  size_t from = 0;
  for (const auto& span : content_.spans) {
    TextFormat f = span.format;
    f.color = color;
    next.append(content_.text.substr(from, span.end - from), f);
    from = span.end;
  }
  content_ = std::move(next);
  changed();
}

int TextField::maxHScroll(FontLibrary& fonts) {
  const TextLayout& l = layout(fonts);
  double room = shownBounds(fonts).width() - 2 * kGutter;
  return std::max(0, int(std::lround((l.textWidth - room) / 20)));
}

void TextField::setScroll(int line) { scroll_ = std::max(1, line); }

const TextLayout& TextField::layout(FontLibrary& fonts) {
  LayoutBox box;
  box.bounds = bounds;
  box.wordWrap = wordWrap;
  box.embedFonts = embedFonts;
  box.password = password;
  const Rect& was = laidOutBox_.bounds;
  bool sameBox = was.xmin == bounds.xmin && was.xmax == bounds.xmax && was.ymin == bounds.ymin &&
                 was.ymax == bounds.ymax && laidOutBox_.wordWrap == wordWrap && laidOutBox_.embedFonts == embedFonts &&
                 laidOutBox_.password == password && laidOutAutoSize_ == autoSize;
  if (laidOut_ && sameBox && fontGeneration_ == fonts.generation()) return layout_;
  fontGeneration_ = fonts.generation();
  laidOutBox_ = box;
  laidOutAutoSize_ = autoSize;
  layout_ = layoutText(content_, default_, box, fonts);
  shown_ = bounds;
  if (autoSize != AutoSize::None) {
    int32_t h = int32_t(std::lround(layout_.textHeight + 2 * kGutter));
    shown_.ymax = shown_.ymin + h;
    if (!wordWrap) {
      int32_t w = int32_t(std::lround(layout_.textWidth + 2 * kGutter)), grow = w - bounds.width();
      if (autoSize == AutoSize::Left)
        shown_.xmax = shown_.xmin + w;
      else if (autoSize == AutoSize::Right)
        shown_.xmin = shown_.xmax - w;
      else {
        shown_.xmin -= grow / 2;
        shown_.xmax = shown_.xmin + w;
      }
    }
  }
  laidOut_ = true;
  return layout_;
}

Rect TextField::shownBounds(FontLibrary& fonts) {
  layout(fonts);
  return shown_;
}

int TextField::maxScroll(FontLibrary& fonts) {
  const TextLayout& l = layout(fonts);
  if (l.lines.empty()) return 1;
  float room = shown_.height() - 2 * kGutter, bottom = l.lines.back().bottom();
  size_t i = 0;
  while (i + 1 < l.lines.size() && bottom - l.lines[i].top > room) ++i;
  return int(i) + 1;
}

int TextField::bottomScroll(FontLibrary& fonts) {
  const TextLayout& l = layout(fonts);
  size_t first = std::min(size_t(scroll_ - 1), l.lines.empty() ? 0 : l.lines.size() - 1);
  if (l.lines.empty()) return 1;
  float room = shown_.height() - 2 * kGutter, top = l.lines[first].top;
  size_t last = first;
  while (last + 1 < l.lines.size() && l.lines[last + 1].bottom() - top <= room) ++last;
  return int(last) + 1;
}

void TextField::prepareBox(const Rect& box, const Matrix& toPixels) {
  float sx = std::hypot(toPixels.a, toPixels.b), sy = std::hypot(toPixels.c, toPixels.d);
  int32_t px = sx > 0 ? std::max(1, int32_t(std::lround(1 / sx))) : 20;
  int32_t py = sy > 0 ? std::max(1, int32_t(std::lround(1 / sy))) : 20;
  BoxShapes& c = box_;
  auto same = [](const Rect& x, const Rect& y) {
    return x.xmin == y.xmin && x.xmax == y.xmax && x.ymin == y.ymin && x.ymax == y.ymax;
  };
  if (c.ready && same(c.bounds, box) && same(c.shown, shown_) && c.px == px && c.py == py &&
      c.backgroundColor == backgroundColor && c.borderColor == borderColor && c.embedFonts == embedFonts)
    return;
  c = {};
  c.ready = true;
  c.bounds = box;
  c.shown = shown_;
  c.px = px;
  c.py = py;
  c.backgroundColor = backgroundColor;
  c.borderColor = borderColor;
  c.embedFonts = embedFonts;
  c.background = prepareRects({box}, backgroundColor);
  c.border = prepareRects(borderFrame(box, px, py, embedFonts), borderColor);
  c.clip = prepareRects({shown_}, {0, 0, 0, 255});
}

// The caret: one device pixel wide, as tall as its line, in the text's colour.
void TextField::drawCaret(Renderer& renderer, const Matrix& toPixels, const ColorTransform& cx) {
  const TextLayout& l = layout_;
  if (l.lines.empty() || l.charX.empty()) return;
  size_t at = std::min(caret(), l.charX.size() - 1), line = 0;
  while (line + 1 < l.lines.size() && l.lines[line + 1].begin <= at) ++line;
  size_t first = size_t(std::max(scroll_, 1) - 1);
  if (line < first) return;
  const LineBox& lb = l.lines[line];
  float top = lb.top - (l.lines[std::min(first, l.lines.size() - 1)].top - l.lines[0].top);
  float x = at == lb.begin && lb.begin == lb.end ? lb.left : l.charX[at];
  float px = std::hypot(toPixels.a, toPixels.b);
  int32_t w = px > 0 ? std::max(1, int32_t(std::lround(1 / px))) : 20;
  int32_t x0 = int32_t(std::floor(x - hscroll));
  Rect r{x0, x0 + w, int32_t(top), int32_t(top + lb.ascent + lb.descent)};
  if (r.ymax > shown_.ymax) r.ymax = shown_.ymax;
  // Opaque whatever alpha the definition's colour carries: a field's text colour is RGB.
  Rgba color = content_.formatAt(at ? at - 1 : 0, default_).color;
  color.a = 255;
  if (auto shape = prepareRects({r}, color)) renderer.drawShape(*shape, toPixels, cx);
}

namespace {

// A field that nothing rotates or skews stands on whole device pixels, its box's corner
// rounded to the nearest one.
// To the nearest pixel, halves down.
float snap(float v) { return std::ceil(v - 0.5f); }

TextPlacement snapped(const TextPlacement& at, const Rect& box) {
  Matrix m = at.textToPixels();
  if (m.b != 0 || m.c != 0) return at;
  float x = m.a * float(box.xmin) + m.tx, y = m.d * float(box.ymin) + m.ty;
  return {at.toStage, Matrix::translate(snap(x) - x, snap(y) - y) * at.toPixels};
}

// Where the box (background and border) is drawn. A field square to the screen (mirrored or
// turned by quarter turns too) has it as the rectangle it covers there, its edges on whole
// pixels: the frame then runs along the screen's top and left edges whichever way the field
// faces. Any other field has it in its own space. The box comes back in twips.
struct BoxOnScreen {
  Rect box;
  Matrix toPixels;
};

BoxOnScreen boxOnScreen(const Matrix& m, const Rect& box) {
  bool square = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
  if (!square || box.width() <= 0 || box.height() <= 0) return {box, m};
  auto pixel = [](float v) {
    constexpr float kFar = 1e7f;  // pixels; keeps the twips below within an int32_t
    return std::clamp(snap(v), -kFar, kFar);
  };
  float left = pixel(m.mapX(float(box.xmin), float(box.ymin))), right = pixel(m.mapX(float(box.xmax), float(box.ymax)));
  float top = pixel(m.mapY(float(box.xmin), float(box.ymin))), bottom = pixel(m.mapY(float(box.xmax), float(box.ymax)));
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Rect r{int32_t(left * 20), int32_t(right * 20), int32_t(top * 20), int32_t(bottom * 20)};
  return {r, Matrix::scale(1.0f / 20, 1.0f / 20)};
}

}  // namespace

void TextField::draw(Renderer& renderer, FontLibrary& fonts, const TextPlacement& placed, const ColorTransform& cx,
                     bool clip) {
  const TextLayout& l = layout(fonts);
  if (!embedFonts && !upright(placed.textToPixels())) return;
  TextPlacement at = snapped(placed, shown_);
  Matrix toPixels = at.textToPixels();
  BoxOnScreen onScreen = boxOnScreen(toPixels, shown_);
  prepareBox(onScreen.box, onScreen.toPixels);
  if (background && box_.background) renderer.drawShape(*box_.background, onScreen.toPixels, cx);
  if (border && box_.border) renderer.drawShape(*box_.border, onScreen.toPixels, cx);
  if (focused && editable) drawCaret(renderer, toPixels, cx);
  if (l.runs.empty()) return;
  // The lines from the scroll position down to the first one below the box.
  size_t first = size_t(std::min(std::max(scroll_, 1), maxScroll(fonts)) - 1), last = first;
  float top = l.lines[first].top, room = float(shown_.height());
  while (last + 1 < l.lines.size() && l.lines[last + 1].top - top < room) ++last;
  const GlyphRun* begin = l.runs.data() + l.lines[first].firstRun;
  const GlyphRun* end = l.runs.data() + l.lines[last].firstRun + l.lines[last].runCount;
  TextPlacement shifted = at.then(Matrix::translate(-hscroll, l.lines[0].top - top));
  if (!clip || !box_.clip) return drawGlyphRuns(renderer, begin, end, shifted, cx);
  renderer.beginMask();
  renderer.drawShape(*box_.clip, toPixels, {});
  renderer.endMask();
  drawGlyphRuns(renderer, begin, end, shifted, cx);
  renderer.popMask();
}

}  // namespace swf::text
