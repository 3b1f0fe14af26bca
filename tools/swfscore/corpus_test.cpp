#include "tools/swfscore/corpus_test.h"

#include <cstdlib>
#include <set>

namespace swfscore {
namespace {

using toml_lite::Document;
using toml_lite::Path;

const std::string* find(const Document& doc, const Path& p) {
  auto it = doc.find(p);
  return it == doc.end() ? nullptr : &it->second;
}

long number(const Document& doc, const Path& p, long fallback) {
  const std::string* v = find(doc, p);
  return v ? std::strtol(v->c_str(), nullptr, 10) : fallback;
}

bool startsWith(const Path& p, const Path& prefix) {
  return p.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), p.begin());
}

// A check applies unless its filter names another platform.
bool appliesHere(const Document& doc, const Path& at) {
  const std::string* filter = find(doc, [&] { Path p = at; p.push_back("filter"); return p; }());
  return !filter || filter->find("linux") != std::string::npos;
}

Check readCheck(const Document& doc, const Path& at) {
  Path tol = at, max = at;
  tol.push_back("tolerance");
  max.push_back("max_outliers");
  return {int(number(doc, tol, 0)), number(doc, max, 0)};
}

ImageComparison readImage(const Document& doc, const std::string& name, int lastTick) {
  Path base = {"image_comparisons", name};
  ImageComparison img;
  img.name = name;
  const std::string* trigger = find(doc, [&] { Path p = base; p.push_back("trigger"); return p; }());
  img.trigger = trigger ? *trigger : "last_frame";
  if (img.trigger == "last_frame")
    img.tick = lastTick;
  else if (img.trigger != "fs_command")
    img.tick = int(std::strtol(img.trigger.c_str(), nullptr, 10));
  std::set<std::string> checkIds;
  Path checksAt = base;
  checksAt.push_back("checks");
  for (const auto& [path, value] : doc)
    if (startsWith(path, checksAt) && path.size() > checksAt.size()) checkIds.insert(path[checksAt.size()]);
  for (const auto& id : checkIds) {
    Path at = checksAt;
    at.push_back(id);
    if (appliesHere(doc, at)) img.checks.push_back(readCheck(doc, at));
  }
  if (checkIds.empty()) img.checks.push_back(readCheck(doc, base));
  return img;
}

}  // namespace

bool readCorpusTest(const std::string& tomlText, CorpusTest& out, std::string* error) {
  Document doc;
  if (!toml_lite::parse(tomlText, doc, error)) return false;
  out.ticks = int(number(doc, {"num_ticks"}, number(doc, {"num_frames"}, 1)));
  if (const std::string* q = find(doc, {"player_options", "with_renderer", "quality"})) out.quality = *q;
  out.width = int(number(doc, {"player_options", "viewport_dimensions", "width"}, 0));
  out.height = int(number(doc, {"player_options", "viewport_dimensions", "height"}, 0));
  const std::string* known = find(doc, {"known_failure"});
  out.knownFailure = known && *known == "true";
  std::set<std::string> names;
  for (const auto& [path, value] : doc)
    if (path.size() >= 2 && path[0] == "image_comparisons") names.insert(path[1]);
  for (const auto& name : names) out.images.push_back(readImage(doc, name, out.ticks));
  if (out.ticks < 1) out.ticks = 1;
  return true;
}

}  // namespace swfscore
