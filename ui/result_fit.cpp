/*
 * Finds a result label's rectangle and font by measuring: fitResult starts from restingFit,
 * returns that unchanged if the text fits, and otherwise widens the rectangle once and walks the
 * font size down, resultPoints turning each size back into points.
 */
#include "result_fit.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

double resultPoints(Control label, int pixels, double dpi)
{
    const double own = describe(label).points;
    // Converting whole pixels back could miss the label's own point size by a rounding fraction.
    return pixels == pointsToPixels(own, dpi) ? own : pixels * 72 / dpi;
}

ResultFit restingFit(Control label, double dpi)
{
    const ControlDescription &spec = describe(label);
    const int pixels = pointsToPixels(spec.points, dpi);
    return {twipsToPixels(spec.rect, dpi), pixels, spec.points, 0, true};
}

ResultFit fitResult(Control label, double dpi, const std::function<TextExtent(int pixels)> &extentAt)
{
    const ResultFit resting = restingFit(label, dpi);
    const TextExtent own = extentAt(resting.pixels);
    if (own.width <= resting.rect.width) {
        return resting;
    }
    ResultFit fit = resting;
    const PixelRect client = twipsToPixels(clientArea, dpi);
    fit.rect.width = std::max(fit.rect.width, client.left + client.width - fit.rect.left);
    // The min lets the loop run at least once, even for a label whose own font is below the floor.
    const int smallest = std::min(fit.pixels, pointsToPixels(smallestResultPoints, dpi));
    for (int pixels = fit.pixels; pixels >= smallest; --pixels) {
        const TextExtent extent = pixels == resting.pixels ? own : extentAt(pixels);
        fit.pixels = pixels;
        fit.points = resultPoints(label, pixels, dpi);
        // Measured from the resting ascent, not the previous step's, so offsets don't add up: 12 -
        // 10 gives 2.
        fit.textOffset = std::max(0, static_cast<int>(std::lround(own.ascent - extent.ascent)));
        if (extent.width <= fit.rect.width) {
            return fit;
        }
    }
    // Here fit still holds the widened rectangle and the smallest size tried.
    fit.whole = false;
    return fit;
}

} // namespace velmora::ui
