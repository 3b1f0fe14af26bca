// Every reference movie parses (the few files there that are not movies are refused), and well-formed ones without a single problem; their
// bitmaps decode. Skipped where the corpus folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "swf/format/bitmap_decode.h"
#include "swf/format/movie_data.h"

namespace swf {
namespace {

namespace fs = std::filesystem;

// Movies broken on purpose (tags running past the end, an empty JPEG).
const std::set<std::string> kBrokenOnPurpose = {"frame_label_count_oom", "scene_count_oom",
                                                "bad_swf_tag_past_eof", "clone_sprite_types"};

std::vector<fs::path> corpusMovies() {
  std::vector<fs::path> out;
  fs::path root = REELPACK_CORPUS_DIR;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".swf") out.push_back(e.path());
  }
  return out;
}

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Corpus, EveryMovieParsesAndItsBitmapsDecode) {
  std::vector<fs::path> movies = corpusMovies();
  if (movies.empty()) GTEST_SKIP() << "no corpus at " << REELPACK_CORPUS_DIR;
  size_t bitmaps = 0;
  for (const fs::path& p : movies) {
    std::string name = p.parent_path().filename().string();
    bool broken = kBrokenOnPurpose.count(name) > 0;
    std::vector<uint8_t> bytes = readFile(p);
    MovieData m;
    std::string error;
    bool notAMovie = p.filename().string().rfind("no correct file", 0) == 0;
    if (!parseMovie(bytes.data(), bytes.size(), m, &error)) {
      EXPECT_TRUE(notAMovie) << p << ": " << error;
      continue;
    }
    EXPECT_FALSE(notAMovie) << p;
    for (const TagProblem& tp : m.problems) {
      EXPECT_TRUE(broken) << p << " @" << tp.offset << " tag " << tp.tagCode << ": " << tp.what;
    }
    for (const auto& [id, c] : m.characters) {
      const auto* def = std::get_if<BitmapDef>(&c.def);
      if (!def) continue;
      ++bitmaps;
      Bitmap bmp;
      EXPECT_TRUE(decodeBitmap(*def, m.jpegTables, bmp, &error) || broken)
          << "bitmap " << id << " in " << p << ": " << error;
    }
  }
  std::cout << movies.size() << " movies, " << bitmaps << " bitmaps\n";
}

}  // namespace
}  // namespace swf
