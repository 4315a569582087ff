// How a result label shows a text longer than itself, with made-up widths:
// the label as it stands while the text fits, then wider to the client area's
// edge, then a smaller font, never below the smallest.

#include "ui/result_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using velmora::ui::Control;
using velmora::ui::fitResult;
using velmora::ui::PixelRect;
using velmora::ui::ResultFit;
using velmora::ui::TextExtent;

// A text as wide as `perPixel` times the font's pixels, as text is, with an
// ascent of 0.9 of them.
auto scaled(double perPixel, std::vector<int> *asked = nullptr)
{
    return [perPixel, asked](int pixels) {
        if (asked) {
            asked->push_back(pixels);
        }
        return TextExtent{perPixel * pixels, 0.9 * pixels};
    };
}

TEST(ResultFit, EachTextTakesTheFirstPlaceAndSizeItFits)
{
    struct Row {
        const char *name;
        Control label;
        double dpi;
        double perPixel; // the text's width over the font's pixels
        ResultFit expected;
    };
    // At 96 dpi every result label starts at x 672; the client area ends at
    // 742. At 120 dpi at 840, ending at 928. 9.75 pt is 13 px at 96 dpi and
    // 16 at 120.
    const Row rows[] = {
        {"short: the label as it stands", Control::Label7, 96, 3, {{672, 208, 65, 17}, 13, 9.75, 0, true}},
        {"exactly the label's width stays as it stands",
         Control::Label7,
         96,
         5,
         {{672, 208, 65, 17}, 13, 9.75, 0, true}},
        {"a pixel wider: to the client area's edge",
         Control::Label7,
         96,
         66.0 / 13,
         {{672, 208, 70, 17}, 13, 9.75, 0, true}},
        {"exactly to the edge, in its own font",
         Control::Label5,
         96,
         70.0 / 13,
         {{672, 176, 70, 17}, 13, 9.75, 0, true}},
        {"Pa's narrower label widens as far",
         Control::Label11,
         96,
         60.0 / 13,
         {{672, 248, 70, 17}, 13, 9.75, 0, true}},
        {"past the edge: a pixel smaller",
         Control::Label7,
         96,
         70.0 / 12,
         {{672, 208, 70, 17}, 12, 9, 1, true}},
        {"5.099847E+07 in a 13 px face: 11 px",
         Control::Label7,
         96,
         78.0 / 13,
         {{672, 208, 70, 17}, 11, 8.25, 2, true}},
        {"down to 8 px, 6 pt", Control::Label11, 96, 70.0 / 8, {{672, 248, 70, 17}, 8, 6, 5, true}},
        {"past the smallest: the smallest, not whole",
         Control::Label11,
         96,
         71.0 / 8,
         {{672, 248, 70, 17}, 8, 6, 5, false}},
        {"120 dpi: short", Control::Label7, 120, 4, {{840, 260, 81, 21}, 16, 9.75, 0, true}},
        {"120 dpi: to the edge, then 15 px",
         Control::Label7,
         120,
         88.0 / 15,
         {{840, 260, 88, 21}, 15, 9, 1, true}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ResultFit fit = fitResult(row.label, row.dpi, scaled(row.perPixel));
        EXPECT_EQ(fit.rect, row.expected.rect);
        EXPECT_EQ(fit.pixels, row.expected.pixels);
        EXPECT_DOUBLE_EQ(fit.points, row.expected.points);
        EXPECT_EQ(fit.textOffset, row.expected.textOffset) << "the baseline kept";
        EXPECT_EQ(fit.whole, row.expected.whole);
    }
}

TEST(ResultFit, AFittingTextIsMeasuredOnceAndAStepIsOnePixel)
{
    std::vector<int> asked;
    fitResult(Control::Label5, 96, scaled(1, &asked));
    EXPECT_EQ(asked, (std::vector<int>{13}));
    asked.clear();
    fitResult(Control::Label5, 96, scaled(100, &asked));
    EXPECT_EQ(asked, (std::vector<int>{13, 12, 11, 10, 9, 8}));
}

} // namespace
