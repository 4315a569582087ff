/*
 * Draws the chart at a given size straight into a new bitmap's own memory, with no buffer between;
 * the caller owns the bitmap, or gets null if it could not be made.
 */
#include "chart.h"

#include <cstdint>

namespace velmora::win32 {

HBITMAP drawChart(const ui::IndexedRuns &picture, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        // Rows of 32-bit pixels need no padding, so the stride is the width.
        ui::resample(picture, width, height, static_cast<std::uint32_t *>(bits), width);
    }
    return bitmap;
}

} // namespace velmora::win32
