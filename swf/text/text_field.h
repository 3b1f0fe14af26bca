// A text field (DefineEditText) as a model: its box and look, its formatted text, its
// scroll, and its layout, made again only when something that affects it changes.
//
// The definition gives the starting state: the default format from its font, height,
// colour and layout fields, and its initial text (HTML when the html flag is set). The
// script layers drive the same object later (text, htmlText, TextFormat, scroll, the
// `variable` binding); the display layer only calls draw().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "swf/format/movie_data.h"
#include "swf/render/renderer.h"
#include "swf/text/font_library.h"
#include "swf/text/glyph_runs.h"
#include "swf/text/html_text.h"
#include "swf/text/text_format.h"
#include "swf/text/text_layout.h"

namespace swf::text {

enum class AutoSize : uint8_t { None, Left, Center, Right };

class TextField {
 public:
  // `fonts` names the definition's font in the default format.
  explicit TextField(const EditTextDef& def, FontLibrary* fonts = nullptr);
  // A field made by a script (createTextField): empty, in the default format.
  explicit TextField(const Rect& box) : bounds(box) {}

  // The look and behaviour, set freely; the next layout() or draw() follows them.
  Rect bounds;  // twips, in the field's own space
  bool border = false, background = false;
  Rgba borderColor{0, 0, 0, 255}, backgroundColor{255, 255, 255, 255};
  bool wordWrap = false, multiline = false, html = false, embedFonts = false, password = false;
  bool selectable = true, editable = false;
  // Set by whoever gives the field the focus: an editable field then shows its caret.
  bool focused = false;
  AutoSize autoSize = AutoSize::None;
  std::string variable;
  std::optional<uint16_t> maxChars;
  bool condenseWhite = false;
  // The characters typing may enter (TextField.restrict); none: any.
  void setRestrict(std::optional<std::string> r) { restrict_ = std::move(r); }
  const std::optional<std::string>& restrict() const { return restrict_; }
  bool allows(char32_t c) const;
  // The text the definition starts with ("" for a field made by a script).
  std::string initialText;

  // The format new text takes (TextField.getNewTextFormat / setNewTextFormat).
  const TextFormat& defaultFormat() const { return default_; }
  void setDefaultFormat(const TextFormat& f);

  // Plain text in the default format; '\n' and '\r' end paragraphs.
  void setText(const std::string& utf8);
  std::string text() const { return toUtf8(content_.text); }
  void setHtmlText(const std::string& html);
  std::string htmlText() const { return toHtml(content_, default_); }
  size_t length() const { return content_.text.size(); }
  // Replaces the characters [begin, end) with `utf8` in the format of the first replaced
  // character (or the default format at the end), as replaceText and typing do.
  void replaceText(size_t begin, size_t end, const std::string& utf8);
  const StyledText& content() const { return content_; }
  // Replaces the formats of [begin, end) with `format` (TextField.setTextFormat).
  void setFormat(size_t begin, size_t end, const TextFormat& format);
  // TextField.textColor: the default format and every character take `color`.
  void setTextColor(Rgba color);

  // The caret and the selection: characters [selectionBegin(), selectionEnd()); the caret is
  // the end that moves. Kept within the text whatever changes it.
  size_t caret() const { return std::min(caret_, length()); }
  size_t anchor() const { return std::min(anchor_, length()); }
  size_t selectionBegin() const { return std::min(caret(), anchor()); }
  size_t selectionEnd() const { return std::max(caret(), anchor()); }
  void setSelection(size_t anchor, size_t caret) { anchor_ = anchor, caret_ = caret; }
  std::string selectedText() const;
  // Typing: the selection replaced by those of `utf8`'s characters that restrict lets in,
  // cut to maxChars (line ends dropped unless multiline). True when the text changed.
  bool typeText(const std::string& utf8);
  // Backspace (`forward` false) and Delete: the selection, or the character before or
  // after the caret. True when the text changed.
  bool erase(bool forward);

  // Lines, counted from 1 as in ActionScript.
  int scroll() const { return scroll_; }
  void setScroll(int line);
  int maxScroll(FontLibrary& fonts);
  int bottomScroll(FontLibrary& fonts);
  int numLines(FontLibrary& fonts) { return int(layout(fonts).lines.size()); }
  float hscroll = 0;  // twips
  // The furthest hscroll, whole pixels: how far the widest line overhangs the box.
  int maxHScroll(FontLibrary& fonts);

  // The scale and rotation scripts last gave the field (_xscale, _yscale, _rotation), with
  // the a, b, c, d they made: Flash Player keeps them apart from the matrix, so a flip
  // survives a new rotation. Stale once anything else changes the matrix.
  struct ScriptScale {
    float a = 1, b = 0, c = 0, d = 1;
    double xscale = 100, yscale = 100, rotation = 0;
    bool set = false;
  };
  ScriptScale scriptScale;

  const TextLayout& layout(FontLibrary& fonts);
  // The box the field shows in after auto-size.
  Rect shownBounds(FontLibrary& fonts);
  // Background, border and the visible lines, clipped to the box unless `clip` is off (a
  // field drawn into a mask). `at` places the field's space.
  void draw(Renderer& renderer, FontLibrary& fonts, const TextPlacement& at, const ColorTransform& cx,
            bool clip = true);

 private:
  void changed() { laidOut_ = false; }
  // Makes the shapes of `box` (twips, drawn through `toPixels`) and of the text's clip,
  // unless they are ready.
  void prepareBox(const Rect& box, const Matrix& toPixels);

  // The background, border and clip shapes, kept while the box and its pixel size stay.
  struct BoxShapes {
    bool ready = false;
    Rect bounds, shown;
    int32_t px = 0, py = 0;
    Rgba backgroundColor, borderColor;
    bool embedFonts = false;
    std::shared_ptr<const PreparedShape> background, border, clip;
  };
  void drawCaret(Renderer& renderer, const Matrix& toPixels, const ColorTransform& cx);

  TextFormat default_;
  StyledText content_;
  std::optional<std::string> restrict_;
  size_t caret_ = 0, anchor_ = 0;
  int scroll_ = 1;
  bool laidOut_ = false;
  uint32_t fontGeneration_ = 0;  // of the font library the layout was made with
  LayoutBox laidOutBox_;         // and the box it was made for
  AutoSize laidOutAutoSize_ = AutoSize::None;
  TextLayout layout_;
  Rect shown_;
  BoxShapes box_;
};

}  // namespace swf::text
