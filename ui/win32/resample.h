#pragma once

// Smooth resampling of 32-bit pixels to any size, each axis by its own factor:
// a separable triangle (tent) filter whose support widens with the reduction,
// so that shrinking averages every source pixel and enlarging interpolates
// linearly. Standard library only.

#include <cstdint>
#include <vector>

namespace velmora::win32 {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data; // rows top to bottom, 0xAARRGGBB

    std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
};

// The picture stretched to exactly width x height (both at least 1):
//   a 675 x 555 chart to 553 x 529 at 96 dpi, to 691 x 661 at 120 dpi.
// A one-colour picture stays that colour at every size.
Pixels resample(const Pixels &source, int width, int height);

} // namespace velmora::win32
