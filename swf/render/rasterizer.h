// Coverage rasterizer: point samples counted by signed accumulation over a device region.
//
// Lines arrive in device pixels, are clipped to the region (parts left of it become
// vertical lines on its left edge, since they still change the winding of everything to
// their right; parts right of it become vertical lines on its right edge, which touch no
// pixel inside but close the span of each row) and kept in 24.8 fixed point.
//
// Each pixel holds an n x n grid of samples: one at its centre without anti-aliasing, 2 x 2
// at medium quality, 4 x 4 at high, the grids Flash Player uses. The sweep works in bands
// of rows. A line crossing a row of samples adds its winding direction, per sample right
// of the crossing, to the crossing's pixel and the rest to the next pixel (the font-rs
// scheme of deltas, here counting samples, in integers so every platform gets the same
// pixels): a running sum along a row is then the winding of each pixel's samples. Each row
// remembers the pixels it touched; only that span is summed, cleared and handed on, so thin
// shapes cost their outline, not their bounding box.
//
// Out of scope: clipping to anything but a rectangle (masks multiply coverage later).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf {

struct CoverageSink {
  // One row of coverage: cov[i] (0..255) for device pixels x .. x+len-1 of row y.
  virtual void row(int y, int x, int len, const uint8_t* cov) = 0;

 protected:
  ~CoverageSink() = default;
};

class Rasterizer {
 public:
  // Starts a fill clipped to device pixels [x0, x1) x [y0, y1) with n x n samples a pixel
  // (n = 1, 2 or 4; 1 is the centre alone).
  void begin(int x0, int y0, int x1, int y1, int samples);
  void line(double x0, double y0, double x1, double y1);
  bool full() const { return lines_.size() >= kMaxLines; }
  // Emits the coverage of every row that has some, top to bottom.
  void sweep(bool nonZero, CoverageSink& sink);

  static constexpr size_t kMaxLines = 4u << 20;

 private:
  struct FixedLine {
    int32_t x0, y0, x1, y1;  // 24.8, relative to the region
  };
  void clipRight(double x0, double y0, double x1, double y1);
  void push(double x0, double y0, double x1, double y1);
  void accumulate(const FixedLine& l, int bandTop, int bandRows);
  void add(int row, int cell, int32_t value);

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int samples_ = 1;
  std::vector<FixedLine> lines_;
  std::vector<int32_t> acc_;              // band rows x (width + 2) cells, zero between sweeps
  std::vector<int32_t> rowMin_, rowMax_;  // touched cells per band row
  std::vector<uint8_t> cover_;
};

}  // namespace swf
