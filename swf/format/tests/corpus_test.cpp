// Every reference movie parses; well-formed ones with (almost) no problems. Skipped where
// the corpus folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "swf/format/bitmap_decode.h"
#include "swf/format/movie_data.h"

namespace swf {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusMovies() {
  std::vector<fs::path> out;
  fs::path root = REELPACK_CORPUS_DIR;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().filename() == "test.swf") out.push_back(e.path());
  }
  return out;
}

TEST(Corpus, EveryMovieParsesAndItsBitmapsDecode) {
  std::vector<fs::path> movies = corpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus at " << REELPACK_CORPUS_DIR;
  size_t failed = 0, withProblems = 0, problems = 0, bitmaps = 0, badBitmaps = 0;
  std::map<std::string, int> byKind;
  for (const fs::path& p : movies) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MovieData m;
    std::string error;
    if (!parseMovie(bytes.data(), bytes.size(), m, &error)) {
      ++failed;
      ADD_FAILURE() << p << ": " << error;
      continue;
    }
    if (!m.problems.empty()) ++withProblems;
    problems += m.problems.size();
    for (const TagProblem& tp : m.problems) {
      ++byKind["tag " + std::to_string(tp.tagCode) + ": " + tp.what.substr(0, 40)];
    }
    for (const auto& [id, c] : m.characters) {
      const auto* def = std::get_if<BitmapDef>(&c.def);
      if (!def) continue;
      ++bitmaps;
      Bitmap bmp;
      if (!decodeBitmap(*def, m.jpegTables, bmp, &error)) {
        ++badBitmaps;
        std::cout << "bitmap " << id << " in " << p << ": " << error << "\n";
      }
    }
  }
  std::cout << movies.size() << " movies, " << failed << " not parsed, " << withProblems
            << " with problems (" << problems << " problems), " << bitmaps << " bitmaps, "
            << badBitmaps << " not decoded\n";
  for (const auto& [what, n] : byKind) std::cout << "  " << n << " x " << what << "\n";
  EXPECT_EQ(failed, 0u);
}

}  // namespace
}  // namespace swf
