// Formatted text: the characters of a text field and the formats that cover them.
//
// A format holds both what applies to characters (face, size, colour, styles, link) and
// what applies to whole paragraphs (alignment, margins, indent, leading, bullet); as in
// Flash Player, a paragraph takes its paragraph properties from its first character.
// Paragraphs end at '\r' or '\n'. Sizes and distances are twips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/format/types.h"

namespace swf::text {

enum class Align : uint8_t { Left, Right, Center, Justify };
// "left", "right", "center" or "justify", as scripts read a format's alignment.
const char* alignName(Align a);

// Text fields hold at most this many characters; longer text is cut.
constexpr size_t kMaxFieldChars = size_t(1) << 20;

struct TextFormat {
  std::string font = "Times New Roman";
  uint16_t fontId = 0;  // the definition's font, preferred while the face is unchanged
  float size = 240;     // the em, twips (12 px)
  Rgba color{0, 0, 0, 255};
  bool bold = false, italic = false, underline = false, kerning = false;
  float letterSpacing = 0;  // twips
  std::string url, target;
  Align align = Align::Left;
  float leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0, leading = 0;
  bool bullet = false;

  friend bool operator==(const TextFormat& a, const TextFormat& b);
  friend bool operator!=(const TextFormat& a, const TextFormat& b) { return !(a == b); }
};

// Spans cover the text end to end, in order; each ends where the next begins.
struct FormatSpan {
  size_t end = 0;
  TextFormat format;
};

struct StyledText {
  std::u32string text;
  std::vector<FormatSpan> spans;

  // Appends characters in `format`, merging with the last span when equal; stops at
  // kMaxFieldChars.
  void append(const std::u32string& s, const TextFormat& format);
  // The format of the character at `i` (the last span's past the end; `fallback` when empty).
  const TextFormat& formatAt(size_t i, const TextFormat& fallback) const;
};

// UTF-8 to code points (invalid bytes become U+FFFD) and back.
std::u32string fromUtf8(const std::string& s);
std::string toUtf8(const std::u32string& s);

}  // namespace swf::text
