#pragma once

// The load-line chart, built into the program as a GIF resource, decoded by
// the system's imaging component (WIC) at 8 bits a pixel, and drawn stretched
// into a bitmap.

#include "ui/resample.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::win32 {

// The resource that holds the GIF, of type RCDATA.
inline constexpr const wchar_t *chartResourceName = L"CHART";

// The picture as the GIF holds it: palette indices and the palette.
struct Chart {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette; // 0xAARRGGBB

    ui::IndexedView view() const
    {
        return {width, height, indices.data(), width, palette.data(), static_cast<int>(palette.size())};
    }
};

// The decoded picture, 675 x 555; nullopt if the resource is missing or WIC
// cannot decode it, in which case the picture stays blank.
std::optional<Chart> decodeChart(HINSTANCE instance);

// A device-independent bitmap of exactly width x height holding the chart
// smoothly stretched, for BitBlt; null if no bitmap could be made.
HBITMAP drawChart(const Chart &chart, int width, int height);

} // namespace velmora::win32
