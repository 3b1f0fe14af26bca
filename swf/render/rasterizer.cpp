#include "swf/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace swf {
namespace {

// Coverage units: a pixel whose samples all have winding one sums to kOne.
constexpr int32_t kOne = 1 << 17;
// Cells per band: bounds the accumulation buffer and keeps it cache-sized.
constexpr size_t kBandCells = 1u << 19;

int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

uint8_t toCoverage(int32_t v, bool nonZero) {
  uint32_t a = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
  if (!nonZero) {
    a &= 2 * kOne - 1;
    if (a > uint32_t(kOne)) a = 2 * kOne - a;
  }
  if (a >= uint32_t(kOne)) return 255;
  return uint8_t((a * 255 + kOne / 2) >> 17);
}

}  // namespace

void Rasterizer::begin(int x0, int y0, int x1, int y1, int samples) {
  left_ = x0, top_ = y0;
  width_ = std::max(0, x1 - x0), height_ = std::max(0, y1 - y0);
  samples_ = samples == 2 || samples == 4 ? samples : 1;
  lines_.clear();
}

void Rasterizer::line(double x0, double y0, double x1, double y1) {
  x0 -= left_, x1 -= left_, y0 -= top_, y1 -= top_;
  if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
  if (y0 == y1 || full()) return;
  const double h = height_;
  if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  auto xAtY = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
  if (y0 < 0) cx0 = xAtY(0), cy0 = 0;
  if (y0 > h) cx0 = xAtY(h), cy0 = h;
  if (y1 < 0) cx1 = xAtY(0), cy1 = 0;
  if (y1 > h) cx1 = xAtY(h), cy1 = h;
  if ((cx0 < 0) != (cx1 < 0)) {
    double ym = cy0 + (cy1 - cy0) * ((0 - cx0) / (cx1 - cx0));
    clipRight(cx0, cy0, 0, ym);
    clipRight(0, ym, cx1, cy1);
    return;
  }
  clipRight(cx0, cy0, cx1, cy1);
}

void Rasterizer::clipRight(double x0, double y0, double x1, double y1) {
  // Parts right of the region become vertical lines on its right edge: they touch no
  // pixel inside, but their cells bound the span a row's sweep has to cover.
  const double w = width_;
  if ((x0 > w) != (x1 > w)) {
    double ym = y0 + (y1 - y0) * ((w - x0) / (x1 - x0));
    if (x0 > w) {
      push(w, y0, w, ym);
      push(w, ym, x1, y1);
    } else {
      push(x0, y0, w, ym);
      push(w, ym, w, y1);
    }
    return;
  }
  push(x0, y0, x1, y1);
}

void Rasterizer::push(double x0, double y0, double x1, double y1) {
  auto fx = [this](double x) { return int32_t(std::clamp(x, 0.0, double(width_)) * 256 + 0.5); };
  auto fy = [this](double y) { return int32_t(std::clamp(y, 0.0, double(height_)) * 256 + 0.5); };
  FixedLine l{fx(x0), fy(y0), fx(x1), fy(y1)};
  if (l.y0 != l.y1) lines_.push_back(l);
}

void Rasterizer::add(int row, int cell, int32_t value) {
  int32_t& a = acc_[size_t(row) * size_t(width_ + 2) + size_t(cell)];
  a = wrapAdd(a, value);
}

void Rasterizer::accumulate(const FixedLine& l, int bandTop, int bandRows) {
  int x0 = l.x0, y0 = l.y0, x1 = l.x1, y1 = l.y1, dir = 1;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dir = -1;
  // Sample rows q lie at y = (2q + 1) * 128 / n; those with y0 <= y < y1 are crossed.
  const int n = samples_, half = 128 / n;
  const int q0 = std::max((y0 * n + 127) >> 8, bandTop * n);
  const int q1 = std::min((y1 * n + 127) >> 8, (bandTop + bandRows) * n);
  // A double division of these integers is correctly rounded, so truncating it gives the
  // integer quotient exactly, and costs a fraction of a 64-bit integer division.
  const double dx = x1 - x0, dy = y1 - y0;
  const int32_t unit = dir * (kOne / (n * n));
  for (int q = q0; q < q1; ++q) {
    int x = x0 + int(dx * ((2 * q + 1) * half - y0) / dy);
    int cell = x >> 8, f = x & 255;
    // Samples of the cell at or right of x: those from index `first` on.
    int first = f * n <= 128 ? 0 : std::min(n, (f * n - 128 + 255) >> 8);
    int row = q / n - bandTop;
    rowMin_[row] = std::min(rowMin_[row], cell);
    rowMax_[row] = std::max(rowMax_[row], cell + 1);
    add(row, cell, unit * (n - first));
    add(row, cell + 1, unit * first);
  }
}

void Rasterizer::sweep(bool nonZero, CoverageSink& sink) {
  if (lines_.empty() || width_ <= 0 || height_ <= 0) return;
  const size_t stride = size_t(width_) + 2;
  const int bandRows = int(std::max<size_t>(1, std::min<size_t>(height_, kBandCells / stride)));
  if (acc_.size() < stride * size_t(bandRows)) acc_.resize(stride * size_t(bandRows), 0);
  if (rowMin_.size() < size_t(bandRows)) rowMin_.resize(bandRows), rowMax_.resize(bandRows);
  if (cover_.size() < stride) cover_.resize(stride);

  for (int bandTop = 0; bandTop < height_; bandTop += bandRows) {
    const int rows = std::min(bandRows, height_ - bandTop);
    std::fill_n(rowMin_.begin(), rows, width_ + 2);
    std::fill_n(rowMax_.begin(), rows, -1);
    for (const FixedLine& l : lines_) {
      accumulate(l, bandTop, rows);
    }
    for (int row = 0; row < rows; ++row) {
      if (rowMax_[row] < rowMin_[row]) continue;
      int32_t* acc = &acc_[size_t(row) * stride];
      const int from = rowMin_[row], last = rowMax_[row];
      const int end = std::min(last + 1, width_);
      int32_t v = 0;
      for (int x = from; x < end; ++x) {
        v = wrapAdd(v, acc[x]);
        cover_[x - from] = toCoverage(v, nonZero);
      }
      std::fill(acc + from, acc + last + 1, 0);
      if (end > from) sink.row(top_ + bandTop + row, left_ + from, end - from, cover_.data());
    }
  }
}

}  // namespace swf
