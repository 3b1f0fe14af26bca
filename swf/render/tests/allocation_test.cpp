// A warm renderer allocates nothing per frame: every buffer it needs is kept between frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "swf/render/tests/shape_maker.h"

namespace {
bool counting = false;
size_t allocations = 0;
}  // namespace

// Counts the allocations made while `counting` is set; this binary's only operator new.
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace swf::test {
namespace {

TEST(Allocation, WarmRendererAllocatesNothingPerFrame) {
  // Fills, strokes, a gradient, a bitmap and a mask: every path of a frame.
  Bitmap bitmap;
  bitmap.width = bitmap.height = 2;
  bitmap.pixels = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  BitmapLookup lookup = [&](uint16_t) -> const Bitmap* { return &bitmap; };
  FillStyle gradient;
  gradient.kind = FillKind::Radial;
  gradient.matrix = Matrix::scale(0.02f, 0.02f);
  gradient.gradient.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
  FillStyle image;
  image.kind = FillKind::RepeatingBitmap;
  image.bitmapId = 1;
  image.matrix = Matrix::scale(40, 40);
  ShapeMaker m;
  m.fills({solidFill({0, 255, 0, 200}), gradient, image}).lines({solidLine(60, {0, 0, 0, 255})});
  m.rect(0, 0, 1200, 800, 0, 1, 1).rect(200, 200, 1000, 600, 0, 2).move(300, 300, 0, 3, 1);
  m.curveTo(900, 100, 900, 500).lineTo(300, 300);
  auto shape = prepareShape(m.shape(), lookup);

  TestCanvas c(64, 48);
  Renderer r;
  auto frame = [&] {
    r.begin(c.canvas(), Quality::High, {255, 255, 255, 255});
    r.beginMask();
    r.drawShape(*shape, Matrix::scale(0.05f, 0.05f), {});
    r.endMask();
    ColorTransform cx;
    cx.aMult = 128;
    r.drawShape(*shape, Matrix{0.04f, 0.01f, -0.01f, 0.04f, 5, 3}, cx);
    r.popMask();
    r.drawShape(*shape, Matrix::scale(0.02f, 0.06f), {});
  };
  frame();  // warms the buffers up
  allocations = 0;
  counting = true;
  frame();
  frame();
  counting = false;
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace swf::test
