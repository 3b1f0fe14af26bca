// Compositing: the seam between the rasterizer's coverage rows and the pixels they change.
//
// The paint sink shades a row's covered runs, scales them by coverage (times the active
// mask, if any) and composites them source-over into the premultiplied canvas; solid
// paints skip the shader and work run by run of equal coverage. The mask sink instead
// unions coverage into an 8-bit mask layer, limited by the mask already active, so that
// nested masks intersect.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "swf/render/rasterizer.h"
#include "swf/render/renderer.h"
#include "swf/render/shader.h"

namespace swf {

// A box of device pixels, [x0, x1) x [y0, y1).
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  Box intersect(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  void grow(int x, int y, int len) {
    if (empty()) {
      *this = {x, y, x + len, y + 1};
      return;
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y);
    x1 = std::max(x1, x + len), y1 = std::max(y1, y + 1);
  }
};

struct MaskLayer {
  std::vector<uint8_t> coverage;  // canvas-sized, zero outside `box`
  Box box;
};

// Shades and composites coverage into the canvas, scaled by the active mask if any.
class PaintSink final : public CoverageSink {
 public:
  PaintSink(const Canvas& canvas, const Shader& shader, const MaskLayer* mask,
            std::vector<uint8_t>& cov, std::vector<uint32_t>& colors)
      : canvas_(canvas), shader_(shader), mask_(mask), cov_(cov), colors_(colors) {}

  void row(int y, int x, int len, const uint8_t* cov) override;

 private:
  static void solidRow(uint32_t* dst, const uint8_t* cov, int len, uint32_t color);

  const Canvas& canvas_;
  const Shader& shader_;
  const MaskLayer* mask_;
  std::vector<uint8_t>& cov_;
  std::vector<uint32_t>& colors_;
};

// Unions coverage into a mask layer, limited by the active mask if there is one.
class MaskSink final : public CoverageSink {
 public:
  MaskSink(int width, MaskLayer& target, const MaskLayer* limit, std::vector<uint8_t>& cov)
      : width_(width), target_(target), limit_(limit), cov_(cov) {}

  void row(int y, int x, int len, const uint8_t* cov) override;

 private:
  int width_;
  MaskLayer& target_;
  const MaskLayer* limit_;
  std::vector<uint8_t>& cov_;
};

}  // namespace swf
