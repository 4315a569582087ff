#pragma once

// Smooth stretching of the chart to any size, each axis by its own factor: a
// separable tent filter whose support widens with the reduction, so that
// shrinking averages every source pixel and enlarging interpolates linearly.
// Both front ends draw Image1 with it. Standard library only.
//
// The source is read as palette indices, whole or in runs, and the horizontal
// pass keeps only the few rows the vertical one needs: the only large memory
// written is the result itself, which is most of the cost on a fresh process.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::ui {

// A picture of palette indices, borrowed: `indices` has `height` rows of
// `stride` bytes, and every index is below `colours`.
struct IndexedView {
    int width = 0;
    int height = 0;
    const std::uint8_t *indices = nullptr;
    std::ptrdiff_t stride = 0;
    const std::uint32_t *palette = nullptr; // 0xAARRGGBB
    int colours = 0;
};

// A picture of palette indices kept as runs of one index, borrowed: row y is
// the pairs (count, index) from runs + 2 * rowStart[y] up to
// runs + 2 * rowStart[y + 1], the counts from 1 to 255 adding up to `width`,
// every index below `colours`. The chart is kept so, in a tenth of the bytes.
struct IndexedRuns {
    int width = 0;
    int height = 0;
    const std::uint8_t *runs = nullptr;
    const std::uint32_t *rowStart = nullptr; // height + 1 of them, counted in pairs
    const std::uint32_t *palette = nullptr;  // 0xAARRGGBB
    int colours = 0;
};

// Row y of the picture as `width` indices into `into`.
void rowIndices(const IndexedRuns &picture, int y, std::uint8_t *into);

// The picture stretched to exactly width x height (both at least 1), written
// as 0xAARRGGBB into `out`, `height` rows of `outStride` pixels:
//   the 675 x 555 chart to 553 x 529 at 96 dpi, to 691 x 661 at 120 dpi.
// A one-colour picture stays that colour, exactly, at every size.
void resample(const IndexedView &source, int width, int height, std::uint32_t *out, std::ptrdiff_t outStride);
void resample(const IndexedRuns &source, int width, int height, std::uint32_t *out, std::ptrdiff_t outStride);
// Only the rows firstRow to firstRow + rows - 1 of that stretch (within
// 0 to height), the same to the bit, `out` holding the first of them: so a
// window can draw the picture band by band as it is painted, and keep no
// stretched copy of it.
void resampleRows(const IndexedRuns &source, int width, int height, int firstRow, int rows,
                  std::uint32_t *out, std::ptrdiff_t outStride);

// The same for a picture of 32-bit pixels, returned.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data; // rows top to bottom, 0xAARRGGBB

    std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
};
Pixels resample(const Pixels &source, int width, int height);

} // namespace velmora::ui
