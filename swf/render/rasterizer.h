// Coverage rasterizer: signed-area accumulation over a device region.
//
// Lines arrive in device pixels, are clipped to the region (parts left of it become
// vertical lines on its left edge, since they still change the winding of everything to
// their right; parts right of it become vertical lines on its right edge, which touch no
// pixel inside but close the span of each row) and kept in 24.8 fixed point. The sweep then works
// in bands of rows: every line adds, per pixel cell it crosses, its signed area to that cell and
// the rest of its height to the next cell, so a running sum along a row yields the winding-weighted
// coverage of each pixel (the font-rs scheme, in integers so results are identical on every
// platform). Each row remembers the cells it touched; only that span is summed, cleared and handed
// on, so thin shapes cost their outline, not their bounding box.
//
// Without anti-aliasing each line instead adds a whole unit at the first pixel whose centre
// lies right of it on every row whose centre it crosses: the running sum is then the exact
// winding number at pixel centres.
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
  // Starts a fill clipped to device pixels [x0, x1) x [y0, y1).
  void begin(int x0, int y0, int x1, int y1, bool antialias);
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
  void accumulateCentres(const FixedLine& l, int bandTop, int bandRows);
  void cells(int row, int xa, int ya, int xb, int yb, int dir);
  void add(int row, int cell, int32_t value);

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool antialias_ = true;
  std::vector<FixedLine> lines_;
  std::vector<int32_t> acc_;              // band rows x (width + 2) cells, zero between sweeps
  std::vector<int32_t> rowMin_, rowMax_;  // touched cells per band row
  std::vector<uint8_t> cover_;
};

}  // namespace swf
