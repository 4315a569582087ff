#pragma once

// The load-line chart, built into the program as a GIF resource and decoded
// by the system's imaging component (WIC) into 32-bit pixels.

#include "resample.h"

#include <windows.h>

#include <optional>

namespace velmora::win32 {

// The resource that holds the GIF, of type RCDATA.
inline constexpr const wchar_t *chartResourceName = L"CHART";

// The decoded picture, 675 x 555; nullopt if the resource is missing or WIC
// cannot decode it, in which case the picture stays blank.
std::optional<Pixels> decodeChart(HINSTANCE instance);

// A device-independent bitmap holding the pixels, for BitBlt.
HBITMAP toBitmap(const Pixels &pixels);

} // namespace velmora::win32
