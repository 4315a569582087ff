#pragma once

// How a result label shows a text longer than itself, decided once for every
// front end: a front end measures the text at a font size and applies what
// this picks. A text that fits is shown exactly as the label stands. A longer
// one first takes the label further right, up to the client area's right
// edge, where only the window's face colour was; only if it still does not
// fit does its font step down a pixel at a time until it does, set lower by
// as much as its ascent is less, so that it stands on the line the label's own
// font stands on, beside its caption. Standard library only.

#include "ui/form1_layout.h"

#include <array>
#include <functional>

namespace velmora::ui {

// The labels the results are shown in: Raa, Pout, Pa.
inline constexpr std::array<Control, 3> resultLabels{raaLabel, poutLabel, paLabel};

// Where and how large a result label shows its text.
struct ResultFit {
    PixelRect rect;     // the label's rectangle
    int pixels = 0;     // the font's size in pixels (a character height)
    double points = 0;  // the same in points at the dpi
    int textOffset = 0; // how far below the rectangle's top the text's top stands
    bool whole = true;  // whether the text fits there; false only past the smallest size

    friend bool operator==(const ResultFit &, const ResultFit &) = default;
};

// The smallest font a result steps down to, in points: 6 pt, 8 px at 96 dpi.
inline constexpr double smallestResultPoints = 6;

// The point size of a font of `pixels` pixels for `label` at `dpi`: the
// label's own where that is its size, so that its own font is the very same.
//   Label7, 13 px at 96 dpi -> 9.75    11 px -> 8.25
double resultPoints(Control label, int pixels, double dpi);

// The label's own rectangle and font at `dpi`: what every text that fits is
// shown with.
ResultFit restingFit(Control label, double dpi);

// A text as measured in the label's face at one size: its width (advance) and
// its font's ascent, in pixels.
struct TextExtent {
    double width = 0;
    double ascent = 0;
};

// Where `label` shows a text whose extent in the label's face at a font of
// `pixels` pixels `extentAt` tells: the first of its own rectangle and
// font, the rectangle widened to the client area's right edge, then that
// rectangle with the font a pixel smaller each time down to
// smallestResultPoints, in which the text fits. At 96 dpi, Label7 (65 px wide
// at x 672, 13 px font):
//   a text 40 px wide  -> {672, 208, 65, 17}, 13 px: as it stands
//   a text 68 px wide  -> {672, 208, 70, 17}, 13 px: to the client's edge at 742
//   "5.099847E+07", 78 px at 13 px and 66 at 11, ascents 12 and 10
//                      -> {672, 208, 70, 17}, 11 px, 2 px lower
ResultFit fitResult(Control label, double dpi, const std::function<TextExtent(int pixels)> &extentAt);

} // namespace velmora::ui
