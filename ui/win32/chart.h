#pragma once

// The load-line chart, built into the program decoded (ui/chart.h), drawn
// smoothly stretched to Image1's size.

#include "picture.h"

#include "ui/resample.h"

#include <windows.h>

namespace velmora::win32 {

// The picture stretched to the window's client size, drawn from its indices
// on each paint, band by band over the part to be painted: no stretched copy
// of it is kept, whose megabyte at 96 dpi would be most of what the chart
// costs the program's memory, and it is stretched only once it is shown.
class ChartPicture final : public PictureSource {
public:
    explicit ChartPicture(const ui::IndexedRuns &picture) : m_picture(picture) {}
    void paint(HDC dc, int width, int height, const RECT &dirty) const override;

private:
    const ui::IndexedRuns &m_picture;
};

} // namespace velmora::win32
