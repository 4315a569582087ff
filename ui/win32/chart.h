#pragma once

// The load-line chart, built into the program decoded (ui/chart.h), drawn
// stretched into a bitmap.

#include "ui/resample.h"

#include <windows.h>

namespace velmora::win32 {

// A device-independent bitmap of exactly width x height holding the picture
// smoothly stretched, for BitBlt; null if no bitmap could be made.
HBITMAP drawChart(const ui::IndexedRuns &picture, int width, int height);

} // namespace velmora::win32
