#pragma once

// The load-line chart as the program carries it: decoded from
// assets/chart.gif when the program is built (tools/chart_data), its palette
// and its indices, in runs, in read-only data. No front end decodes a GIF at
// run time, and both stretch these same indices with ui::resample.

#include "ui/resample.h"

#include <cstdint>

namespace velmora::ui {

// The chart, 675 x 555, rows top to bottom, every colour opaque. Lives as long
// as the program.
const IndexedRuns &builtInChart();

} // namespace velmora::ui
