/*
 * Judges the chart by the pixels the screen really shows, in two ways: as a whole against a
 * reference picture, and at a few probe points with loose colour rules. Before that, checkPicture
 * tries the comparison on pictures it must take and must refuse, so a pass on the real chart means
 * something. The window has to be in front and freshly painted before the capture, because
 * whatever covers it would be captured instead.
 */
#include "checks.h"

#include "report.h"

#include <algorithm>

namespace velmora::driver {

namespace {

// Points of the chart, in its own 675 x 555 pixels, and what they must look
// like wherever the chart is drawn, scaled.
struct Probe {
    const char *what;
    double x, y;
    enum { red, dark, light } kind;
};
const Probe probes[] = {
    {"the red dot at the top of the load line", 106.5, 142.5, Probe::red},
    {"the red load line halfway down", 400.5, 382.0, Probe::red},
    {"a stroke of the valve's name", 485.0, 44.0, Probe::dark},
    {"the foot of the anode-current axis", 42.5, 300.0, Probe::dark},
    {"the blank paper at the top right", 650.0, 10.0, Probe::light},
    {"the blank paper at the bottom left", 20.0, 540.0, Probe::light},
};
constexpr int chartWidth = 675;
constexpr int chartHeight = 555;

bool probeHolds(const Image &image, const Probe &probe, std::string &seen)
{
    // Scales the point from the chart's own size to the image's. At 691x661 the red dot, 106.5 by
    // 142.5, lands on 109, 169, and the pixels from 108 to 110 and 168 to 170 are looked at, which
    // allows for a stroke shifted by the stretching.
    const int cx = static_cast<int>(probe.x * image.width / chartWidth);
    const int cy = static_cast<int>(probe.y * image.height / chartHeight);
    bool any = false;
    // Each starts at the far end of its range, so the first pixel replaces both.
    int darkest = 255 * 3, lightest = 0;
    for (int y = std::max(0, cy - 1); y <= std::min(image.height - 1, cy + 1); ++y) {
        for (int x = std::max(0, cx - 1); x <= std::min(image.width - 1, cx + 1); ++x) {
            const std::uint8_t *p = image.at(x, y);
            const int sum = p[0] + p[1] + p[2];
            darkest = std::min(darkest, sum);
            lightest = std::max(lightest, sum);
            if (probe.kind == Probe::red && p[0] > 180 && p[0] - p[1] > 80 && p[0] - p[2] > 80) {
                any = true;
            }
        }
    }
    const std::uint8_t *centre =
        image.at(std::clamp(cx, 0, image.width - 1), std::clamp(cy, 0, image.height - 1));
    // Only the centre pixel is reported, so a red or dark probe may hold through a neighbour while
    // the colour printed is another.
    seen = format("at (%d, %d): rgb(%d, %d, %d)", cx, cy, centre[0], centre[1], centre[2]);
    switch (probe.kind) {
    case Probe::red:
        return any;
    case Probe::dark:
        // One pixel with a channel average below 140 is enough for a thin stroke, whereas blank
        // paper below needs the whole block to be above 200 and at least one pixel above 220.
        return darkest < 3 * 140;
    case Probe::light:
        return lightest > 3 * 220 && darkest > 3 * 200;
    }
    return false;
}

} // namespace

void checkPicture(const Copy &copy, const Options &options)
{
    const std::optional<Image> reference = readPpm(options.reference);
    // Without a reference nothing more is checked, the probes included.
    if (!check(reference.has_value(), "the reference chart " + options.reference + " reads")) {
        return;
    }
    const ui::PixelRect place = expectedPlace("Image1", options.dpi);
    check(reference->width == place.width && reference->height == place.height,
          format("the reference is %dx%d, the picture's size %dx%d", reference->width, reference->height,
                 place.width, place.height));

    // The calibration of the comparison itself, on pictures made beside the reference.
    for (const auto &[name, path] : options.accept) {
        const std::optional<Image> other = readPpm(path);
        check(other && other->width == reference->width && other->height == reference->height &&
                  alike(difference(*reference, *other)),
              "the comparison takes the chart " + name +
                  (other ? ": " + differenceText(difference(*reference, *other)) : ": unreadable"));
    }
    // An unreadable file fails here too, so a missing picture cannot count as one refused.
    for (const auto &[name, path] : options.reject) {
        const std::optional<Image> other = readPpm(path);
        check(other && other->width == reference->width && other->height == reference->height &&
                  !alike(difference(*reference, *other)),
              "the comparison refuses the chart " + name +
                  (other ? ": " + differenceText(difference(*reference, *other)) : ": unreadable"));
    }

    copy.toFront();
    // After a full repaint of the window, background erased, children and all.
    RedrawWindow(copy.window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The expected place is in the form's client coordinates, while the capture wants screen ones.
    POINT origin{place.left, place.top};
    ClientToScreen(copy.window(), &origin);
    const RECT onScreen{origin.x, origin.y, origin.x + place.width, origin.y + place.height};
    const Image shown = captureScreen(onScreen);
    if (!options.keep.empty()) {
        // Saved before the comparison, so the picture is there to look at when the checks fail.
        writePpm(options.keep, shown);
    }
    if (reference->width == shown.width && reference->height == shown.height) {
        const Difference d = difference(*reference, shown);
        check(alike(d), "Image1 shows the chart stretched to " + rectText(place) + ": " + differenceText(d));
    }
    // The probes do not use the reference, so they would still notice a wrong chart if the
    // reference itself were wrong.
    for (const Probe &probe : probes) {
        std::string seen;
        const bool holds = probeHolds(shown, probe, seen);
        check(holds, std::string("Image1 shows ") + probe.what + " " + seen);
    }
}

} // namespace velmora::driver
