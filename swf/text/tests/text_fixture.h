// Test movies with fonts, made by the fixture writer and decoded by the format layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/format/movie_data.h"
#include "tools/swfwriter/text_tags.h"

namespace swf::text::test {

// The box font's numbers at 16 px (320 twips): each glyph advances 8 px and is a box 6 px
// wide and 12 px tall standing on the baseline; ascent 256 twips, descent 64.
constexpr float kSize = 320, kAdvance = 160, kBoxWidth = 120, kBoxHeight = 240, kAscent = 256, kDescent = 64;
inline const std::u32string kBoxCodes = U"abcdefghijklmnopqrstuvwxyz ";

inline MovieData parse(const std::vector<uint8_t>& file) {
  MovieData m;
  std::string error;
  EXPECT_TRUE(parseMovie(file.data(), file.size(), m, &error)) << error;
  EXPECT_TRUE(m.problems.empty()) << (m.problems.empty() ? "" : describe(m.problems[0]));
  return m;
}

// A movie whose font 1 is the box font named "Box".
inline MovieData boxFontMovie() {
  swfwriter::MovieWriter w;
  swfwriter::defineFont(w, 1, swfwriter::boxFont("Box", kBoxCodes));
  w.showFrame();
  return parse(w.finish());
}

}  // namespace swf::text::test
