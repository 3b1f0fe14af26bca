#include "swf/render/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace swf {
namespace {

// Coverage units: a cell fully covered by one winding sums to kOne (height 256 subpixels
// times twice the width 256, the doubling keeping trapezoid areas whole).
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

void Rasterizer::begin(int x0, int y0, int x1, int y1, bool antialias) {
  left_ = x0, top_ = y0;
  width_ = std::max(0, x1 - x0), height_ = std::max(0, y1 - y0);
  antialias_ = antialias;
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

// One line's piece within a row (ya, yb relative to the row, 0..256), split into cells.
void Rasterizer::cells(int row, int xa, int ya, int xb, int yb, int dir) {
  int ca = xa >> 8, cb = xb >> 8;
  rowMin_[row] = std::min(rowMin_[row], std::min(ca, cb));
  rowMax_[row] = std::max(rowMax_[row], std::max(ca, cb) + 1);
  if (ca == cb) {
    int32_t d = (yb - ya) * dir, fa = xa - (ca << 8), fb = xb - (ca << 8);
    add(row, ca, d * (512 - fa - fb));
    add(row, ca + 1, d * (fa + fb));
    return;
  }
  const int step = xb > xa ? 1 : -1;
  const int64_t dx = xb - xa, dy = yb - ya;
  int c = ca, xIn = xa, yIn = ya;
  for (;;) {
    int xOut = xb, yOut = yb;
    if (c != cb) {
      xOut = step > 0 ? (c + 1) << 8 : c << 8;
      yOut = ya + int(dy * (xOut - xa) / dx);
    }
    int32_t d = (yOut - yIn) * dir, fa = xIn - (c << 8), fb = xOut - (c << 8);
    add(row, c, d * (512 - fa - fb));
    add(row, c + 1, d * (fa + fb));
    if (c == cb) return;
    xIn = xOut, yIn = yOut;
    c += step;
  }
}

void Rasterizer::accumulate(const FixedLine& l, int bandTop, int bandRows) {
  int x0 = l.x0, y0 = l.y0, x1 = l.x1, y1 = l.y1, dir = 1;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dir = -1;
  const int top = bandTop << 8, bottom = (bandTop + bandRows) << 8;
  if (y1 <= top || y0 >= bottom) return;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  auto xAt = [&](int y) { return y == y1 ? x1 : x0 + int(dx * (y - y0) / dy); };
  int ya = std::max(y0, top), xa = xAt(ya);
  const int yEnd = std::min(y1, bottom);
  while (ya < yEnd) {
    int row = ya >> 8;
    int yb = std::min(yEnd, (row + 1) << 8), xb = xAt(yb);
    cells(row - bandTop, xa, ya - (row << 8), xb, yb - (row << 8), dir);
    ya = yb, xa = xb;
  }
}

void Rasterizer::accumulateCentres(const FixedLine& l, int bandTop, int bandRows) {
  int x0 = l.x0, y0 = l.y0, x1 = l.x1, y1 = l.y1, dir = 1;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1), dir = -1;
  // Rows whose centre y satisfies y0 <= centre < y1.
  int r0 = std::max((y0 + 127) >> 8, bandTop);
  int r1 = std::min((y1 + 127) >> 8, bandTop + bandRows);
  const int64_t dx = x1 - x0, dy = y1 - y0;
  for (int r = r0; r < r1; ++r) {
    int x = x0 + int(dx * ((r << 8) + 128 - y0) / dy);
    int cell = std::min((x + 127) >> 8, width_);  // first pixel whose centre is at or right of x
    int row = r - bandTop;
    rowMin_[row] = std::min(rowMin_[row], cell);
    rowMax_[row] = std::max(rowMax_[row], cell);
    add(row, cell, dir * kOne);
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
      if (antialias_)
        accumulate(l, bandTop, rows);
      else
        accumulateCentres(l, bandTop, rows);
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
