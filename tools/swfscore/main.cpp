// swfscore: scores the engine against a corpus folder of reference movies.
//
//   swfscore CORPUS_DIR [--list FILE] [--swfrender PATH] [--out DIR] [--timeout SECONDS] [--diff]
//
// Each test (a folder with test.swf and test.toml) is played once by swfrender, writing
// every image the test compares at the tick its trigger names; each image is then compared
// with NAME.expected.png. Prints one row per image and ends with "N passed, M failed".
// Tests come from --list (paths relative to CORPUS_DIR, one a line, '#' comments), else
// from CORPUS_DIR/MANIFEST.tsv, else from a scan for test.toml files. Rendered images stay
// in --out; with --diff, each failing image also gets a NAME.diff.png showing its outliers.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/swfscore/corpus_test.h"
#include "tools/swfscore/image_compare.h"
#include "tools/swfscore/trace_compare.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path corpus;
  std::string list;
  fs::path swfrender;
  fs::path out = fs::temp_directory_path() / "swfscore";
  int timeout = 120;
  bool diff = false;
};

bool readText(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> listTests(const Options& o) {
  std::vector<std::string> tests;
  std::string text;
  if (!o.list.empty()) {
    if (!readText(o.list, text)) return tests;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      line = trim(line.substr(0, line.find('#')));
      if (!line.empty()) tests.push_back(line);
    }
    return tests;
  }
  if (readText(o.corpus / "MANIFEST.tsv", text)) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line))
      if (!trim(line).empty()) tests.push_back(line.substr(0, line.find('\t')));
    return tests;
  }
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(o.corpus, ec); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().filename() == "test.toml") tests.push_back(fs::relative(it->path().parent_path(), o.corpus).string());
  std::sort(tests.begin(), tests.end());
  return tests;
}

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string outputName(const std::string& test, const std::string& image) {
  std::string name = test;
  std::replace(name.begin(), name.end(), '/', '_');
  return name + "__" + image + ".png";
}

struct Row {
  std::string test, image;
  bool pass = false;
  std::string detail;
};

// Renders every playable image of one test (and its trace output into `tracePath` when
// given); returns false with `why` when swfrender failed.
bool renderTest(const Options& o, const std::string& test, const swfscore::CorpusTest& t, std::string& why,
                const fs::path& tracePath = {}) {
  std::string cmd = "timeout " + std::to_string(o.timeout) + " " + quote(o.swfrender.string()) + " " +
                    quote((o.corpus / test / "test.swf").string()) + " --ticks " + std::to_string(t.ticks) +
                    " --quality " + t.quality;
  if (!tracePath.empty()) cmd += " --trace";
  // Image tests may carry input too: the frames they capture follow it.
  if (fs::exists(o.corpus / test / "input.json")) cmd += " --input " + quote((o.corpus / test / "input.json").string());
  if (t.width > 0 && t.height > 0) cmd += " --size " + std::to_string(t.width) + "x" + std::to_string(t.height);
  for (const auto& img : t.images)
    if (img.tick > 0) cmd += " --png-at " + quote(std::to_string(img.tick) + ":" + (o.out / outputName(test, img.name)).string());
  cmd += " > " + (tracePath.empty() ? std::string("/dev/null") : quote(tracePath.string()));
  cmd += " 2>/dev/null";
  int status = std::system(cmd.c_str());
  if (status == 0) return true;
  why = WIFEXITED(status) && WEXITSTATUS(status) == 124 ? "timed out" : "swfrender failed (status " + std::to_string(status) + ")";
  return false;
}

std::vector<Row> scoreTest(const Options& o, const std::string& test) {
  std::string text, error;
  swfscore::CorpusTest t;
  if (!readText(o.corpus / test / "test.toml", text) || !swfscore::readCorpusTest(text, t, &error))
    return {{test, "-", false, error.empty() ? "no readable test.toml" : "test.toml: " + error}};
  std::string expectedTrace;
  bool hasTrace = readText(o.corpus / test / "output.txt", expectedTrace);
  if (t.images.empty() && !hasTrace) return {};
  for (const auto& img : t.images) fs::remove(o.out / outputName(test, img.name));
  fs::path tracePath = hasTrace ? o.out / outputName(test, "trace") : fs::path();
  std::string why;
  bool rendered = renderTest(o, test, t, why, tracePath);
  std::vector<Row> rows;
  if (hasTrace) {
    Row row{test, "trace", false, ""};
    std::string actual;
    readText(tracePath, actual);
    toml_lite::Document doc;
    toml_lite::parse(text, doc, nullptr);
    row.detail = swfscore::compareTrace(actual, expectedTrace, swfscore::readApproximations(doc));
    row.pass = row.detail.empty();
    if (!rendered && row.pass) row.detail = why;
    if (!rendered) row.pass = false;
    rows.push_back(row);
  }
  for (const auto& img : t.images) {
    Row row{test, img.name, false, ""};
    swfscore::Image actual, expected;
    if (img.tick == 0)
      row.detail = "trigger " + img.trigger + " not supported";
    else if (!swfscore::loadPng((o.out / outputName(test, img.name)).string(), actual))
      row.detail = rendered ? "no output image" : why;
    else if (!swfscore::loadPng((o.corpus / test / (img.name + ".expected.png")).string(), expected))
      row.detail = "no expected image";
    else {
      swfscore::Verdict v = swfscore::compareImages(actual, expected, img.checks);
      row.pass = v.pass;
      row.detail = v.detail;
      if (!v.pass && o.diff) {
        std::string diffPath = (o.out / outputName(test, img.name + ".diff")).string();
        swfscore::writeDiffPng(diffPath, actual, expected, img.checks.empty() ? 0 : img.checks.back().tolerance);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

fs::path defaultRenderer(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  return self.parent_path() / "swfrender";
}

int usage(const std::string& why) {
  std::fprintf(stderr, "swfscore: %s\nusage: swfscore CORPUS_DIR [--list FILE] [--swfrender PATH] [--out DIR] [--timeout SECONDS] [--diff]\n",
               why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  o.swfrender = defaultRenderer(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--list" && hasValue) o.list = argv[++i];
    else if (a == "--swfrender" && hasValue) o.swfrender = argv[++i];
    else if (a == "--out" && hasValue) o.out = argv[++i];
    else if (a == "--timeout" && hasValue) o.timeout = std::max(1, std::atoi(argv[++i]));
    else if (a == "--diff") o.diff = true;
    else if (a[0] == '-' || !o.corpus.empty()) return usage("unexpected argument " + a);
    else o.corpus = a;
  }
  if (o.corpus.empty()) return usage("no corpus folder given");
  std::error_code ec;
  fs::create_directories(o.out, ec);
  std::vector<std::string> tests = listTests(o);
  if (tests.empty()) return usage("no tests found");

  int passed = 0, failed = 0, tracePassed = 0, traceFailed = 0;
  std::printf("%-70s %-24s %-4s %s\n", "test", "image", "", "outliers");
  for (const auto& test : tests) {
    for (const Row& r : scoreTest(o, test)) {
      std::printf("%-70s %-24s %-4s %s\n", r.test.c_str(), r.image.c_str(), r.pass ? "pass" : "FAIL", r.detail.c_str());
      std::fflush(stdout);
      (r.pass ? passed : failed)++;
      if (r.image == "trace") (r.pass ? tracePassed : traceFailed)++;
    }
  }
  std::printf("images: %d passed, %d failed; traces: %d passed, %d failed\n", passed - tracePassed,
              failed - traceFailed, tracePassed, traceFailed);
  std::printf("%d passed, %d failed\n", passed, failed);
  return 0;
}
