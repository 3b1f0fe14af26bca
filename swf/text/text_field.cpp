#include "swf/text/text_field.h"

#include <algorithm>
#include <cmath>

#include "swf/text/glyph_runs.h"
#include "swf/text/html_text.h"

namespace swf::text {

namespace {

Shape boxShape(const Rect& r) {
  Shape s;
  s.version = 3;
  FillStyle fill;
  s.fills.push_back(fill);
  ShapeRecord start;
  start.type = ShapeRecord::Type::StyleChange;
  start.hasMove = start.hasFill1 = true;
  start.fill1 = 1;
  start.moveX = r.xmin;
  start.moveY = r.ymin;
  s.records.push_back(start);
  const int32_t steps[4][2] = {{r.width(), 0}, {0, r.height()}, {-r.width(), 0}, {0, -r.height()}};
  for (const auto& step : steps) {
    ShapeRecord edge;
    edge.dx = step[0];
    edge.dy = step[1];
    s.records.push_back(edge);
  }
  return s;
}

// Flash Player's hairline frame: one device pixel wide whatever the scale, along the box's
// top and left edges and just outside its right and bottom ones, with the far corner left
// out, as its line rasterizer leaves it.
void drawBorderFrame(Renderer& renderer, const Rect& b, Rgba color, const Matrix& toPixels, const ColorTransform& cx) {
  float sx = std::hypot(toPixels.a, toPixels.b), sy = std::hypot(toPixels.c, toPixels.d);
  if (sx <= 0 || sy <= 0) return;
  int32_t px = std::max(1, int32_t(std::lround(1 / sx))), py = std::max(1, int32_t(std::lround(1 / sy)));
  drawRect(renderer, {b.xmin, b.xmax + px, b.ymin, b.ymin + py}, color, toPixels, cx);
  drawRect(renderer, {b.xmin, b.xmin + px, b.ymin + py, b.ymax + py}, color, toPixels, cx);
  drawRect(renderer, {b.xmin + px, b.xmax, b.ymax, b.ymax + py}, color, toPixels, cx);
  drawRect(renderer, {b.xmax, b.xmax + px, b.ymin + py, b.ymax}, color, toPixels, cx);
}

}  // namespace

TextField::TextField(const EditTextDef& def, uint8_t swfVersion) {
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
  (void)swfVersion;
  if (!def.initialText) return;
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
  content_ = parseHtml(markup, default_);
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

void TextField::setScroll(int line) { scroll_ = std::max(1, line); }

const TextLayout& TextField::layout(FontLibrary& fonts) {
  if (laidOut_ && fontGeneration_ == fonts.generation()) return layout_;
  fontGeneration_ = fonts.generation();
  LayoutBox box;
  box.bounds = bounds;
  box.wordWrap = wordWrap;
  box.embedFonts = embedFonts;
  box.password = password;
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

void TextField::draw(Renderer& renderer, FontLibrary& fonts, const Matrix& toPixels, const ColorTransform& cx,
                     bool clip) {
  const TextLayout& l = layout(fonts);
  Rect b = shown_;
  if (background) drawRect(renderer, b, backgroundColor, toPixels, cx);
  if (border) drawBorderFrame(renderer, b, borderColor, toPixels, cx);
  if (l.runs.empty()) return;
  int first = std::min(std::max(scroll_, 1), maxScroll(fonts)) - 1;
  float dy = l.lines.empty() ? 0 : l.lines[0].top - l.lines[size_t(first)].top;
  const LineBox& from = l.lines[size_t(first)];
  std::vector<GlyphRun> visible(l.runs.begin() + long(from.firstRun), l.runs.end());
  if (!clip) return drawGlyphRuns(renderer, visible, toPixels * Matrix::translate(-hscroll, dy), cx);
  static const BitmapLookup none = [](uint16_t) -> const Bitmap* { return nullptr; };
  auto box = prepareShape(boxShape(b), none);
  renderer.beginMask();
  if (box) renderer.drawShape(*box, toPixels, {});
  renderer.endMask();
  drawGlyphRuns(renderer, visible, toPixels * Matrix::translate(-hscroll, dy), cx);
  renderer.popMask();
}

}  // namespace swf::text
