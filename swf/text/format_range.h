// The formats of a range of characters read as one, and a partial format laid over a whole
// one: what TextField.getTextFormat answers and setTextFormat takes in both script layers.
//
// A property the characters of the range disagree on is unset, as is every property of an
// empty range; applying a partial format changes only the properties it sets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "swf/text/text_format.h"

namespace swf::text {

struct PartialFormat {
  std::optional<std::string> font;
  std::optional<float> size;
  std::optional<Rgba> color;
  std::optional<bool> bold, italic, underline, kerning, bullet;
  std::optional<float> letterSpacing;
  std::optional<std::string> url, target;
  std::optional<Align> align;
  std::optional<float> leftMargin, rightMargin, indent, blockIndent, leading;

  // Every property set from `f`.
  static PartialFormat of(const TextFormat& f);
  // Unsets each property that `f` does not share.
  void keepCommon(const TextFormat& f);
  void applyTo(TextFormat& f) const;
};

// The formats of [begin, end) of `text` (`fallback` for positions no span covers).
PartialFormat commonFormat(const StyledText& text, size_t begin, size_t end, const TextFormat& fallback);

// Line ends as a field keeps them: "\r\n" and '\n' become '\r'.
std::string fieldLineEnds(const std::string& utf8);

}  // namespace swf::text
