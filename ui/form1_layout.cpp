/*
 * Converts the layout's twips and points to pixels, rounding once per coordinate or size.
 */
#include "form1_layout.h"

#include <cmath>

namespace velmora::ui {

int twipsToPixels(int twips, double dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

PixelRect twipsToPixels(const TwipRect &rect, double dpi)
{
    const int left = twipsToPixels(rect.left, dpi);
    const int top = twipsToPixels(rect.top, dpi);
    // The sum is taken in twips before rounding, so this edge lands on the same pixel as a
    // neighbour's left starting there.
    const int right = twipsToPixels(rect.left + rect.width, dpi);
    const int bottom = twipsToPixels(rect.top + rect.height, dpi);
    return {left, top, right - left, bottom - top};
}

int pointsToPixels(double points, double dpi)
{
    // Multiplying first keeps quarter points exact at a whole dpi: 9.75 × 144 = 1404, then 19.5,
    // rounded to 20.
    return static_cast<int>(std::lround(points * dpi / 72));
}

} // namespace velmora::ui
