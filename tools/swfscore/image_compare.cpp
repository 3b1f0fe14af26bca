#include "tools/swfscore/image_compare.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>

namespace swfscore {

bool loadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

long countOutliers(const Image& a, const Image& b, int tolerance) {
  long outliers = 0;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
    if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > tolerance) ++outliers;
  return outliers;
}

Verdict compareImages(const Image& actual, const Image& expected, const std::vector<Check>& checks) {
  if (actual.width != expected.width || actual.height != expected.height)
    return {false, "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
                       std::to_string(expected.width) + "x" + std::to_string(expected.height)};
  Verdict v{true, ""};
  for (const Check& c : checks) {
    long outliers = countOutliers(actual, expected, c.tolerance);
    std::string detail = std::to_string(outliers) + " outliers (tolerance " + std::to_string(c.tolerance) +
                         ", max " + std::to_string(c.maxOutliers) + ")";
    if (outliers > c.maxOutliers) return {false, detail};
    if (v.detail.empty()) v.detail = detail;
  }
  return v;
}

}  // namespace swfscore

namespace swfscore {

bool writeDiffPng(const std::string& path, const Image& actual, const Image& expected, int tolerance) {
  if (actual.width != expected.width || actual.height != expected.height) return false;
  std::vector<uint8_t> out(expected.rgba.size());
  for (size_t i = 0; i + 3 < out.size(); i += 4) {
    bool differs = false;
    for (size_t c = 0; c < 4; ++c) differs |= std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])) > tolerance;
    out[i] = differs ? 255 : expected.rgba[i] / 4;
    out[i + 1] = differs ? 0 : expected.rgba[i + 1] / 4;
    out[i + 2] = differs ? 0 : expected.rgba[i + 2] / 4;
    out[i + 3] = 255;
  }
  return stbi_write_png(path.c_str(), expected.width, expected.height, 4, out.data(), expected.width * 4) != 0;
}

}  // namespace swfscore
