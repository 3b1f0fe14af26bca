// The movie most Windows tests play: a green triangle moving 20 pixels right each frame over
// a dark blue background, made by the fixture writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_windows {

// width x height pixels at 24 fps over `frames` frames; `padding` bytes of an unused binary
// tag make it as large as a benchmark needs.
std::vector<uint8_t> TriangleMovie(int frames, int width, int height, size_t padding);

}  // namespace testing_windows
