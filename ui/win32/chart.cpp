#include "chart.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velmora::win32 {

namespace {

// Rows stretched at a time: a band of them is some tens of KiB.
constexpr int bandRows = 32;

} // namespace

void ChartPicture::paint(HDC dc, int width, int height, const RECT &dirty) const
{
    const int top = std::max(0, static_cast<int>(dirty.top));
    const int bottom = std::min(height, static_cast<int>(dirty.bottom));
    if (width <= 0 || top >= bottom) {
        return;
    }
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * std::min(bandRows, bottom - top));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (int first = top; first < bottom; first += bandRows) {
        const int rows = std::min(bandRows, bottom - first);
        ui::resampleRows(m_picture, width, height, first, rows, band.data(), width);
        info.bmiHeader.biHeight = -rows; // top row first
        SetDIBitsToDevice(dc, 0, first, static_cast<DWORD>(width), static_cast<DWORD>(rows), 0, 0, 0,
                          static_cast<UINT>(rows), band.data(), &info, DIB_RGB_COLORS);
    }
}

} // namespace velmora::win32
