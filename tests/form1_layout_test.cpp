#include "ui/form1_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace velmora::ui;

TEST(Form1Layout, EveryPlaceIsAWholePixelAt96DpiAndNoTwoControlsOverlap)
{
    for (const ControlDescription &c : controls) {
        SCOPED_TRACE(std::string(c.name));
        for (const int v : {c.rect.left, c.rect.top, c.rect.width, c.rect.height}) {
            EXPECT_EQ(v % 15, 0);
        }
        EXPECT_LE(c.rect.left + c.rect.width, clientArea.width);
        EXPECT_LE(c.rect.top + c.rect.height, clientArea.height);
        for (const ControlDescription &other : controls) {
            // Skipped by address, since a rectangle overlaps itself.
            if (&other == &c) {
                continue;
            }
            // Two rectangles are apart if one ends where the other begins, or before, on either
            // axis; touching edges are no overlap.
            const bool apart = c.rect.left + c.rect.width <= other.rect.left ||
                               other.rect.left + other.rect.width <= c.rect.left ||
                               c.rect.top + c.rect.height <= other.rect.top ||
                               other.rect.top + other.rect.height <= c.rect.top;
            EXPECT_TRUE(apart) << "overlaps " << other.name;
        }
    }
}

TEST(Form1Layout, TwipsRoundByEdgesAtEveryDpi)
{
    struct Row {
        TwipRect twips;
        double dpi;
        PixelRect pixels;
    };
    const Row rows[] = {
        {{0, 120, 8295, 7935}, 96, {0, 8, 553, 529}},
        {{0, 120, 8295, 7935}, 120, {0, 10, 691, 661}},
        {{0, 0, 11130, 8340}, 120, {0, 0, 928, 695}},
        {{0, 0, 11130, 8340}, 144, {0, 0, 1113, 834}},
        // 10200 * 120 / 1440 = 850, (10200 + 735) = 911.25 -> 911: width 61, not round(61.25).
        {{10200, 360, 735, 285}, 120, {850, 30, 61, 24}},
        // At 144 dpi the right and bottom edges fall on halves (1093.5, 64.5) and go up.
        {{10200, 360, 735, 285}, 144, {1020, 36, 74, 29}},
    };
    for (const Row &row : rows) {
        // Both edges are rounded and then subtracted: at 120 dpi the bottom edge 8055 twips is
        // 671.25, so 671, and less the top at 10 the height is 661.
        EXPECT_EQ(twipsToPixels(row.twips, row.dpi), row.pixels) << row.twips.left << " at " << row.dpi;
    }
}

// The one rule turning a caption's points into its font's pixels, as the
// Windows program's fonts were made before (MulDiv of quarter points, which
// rounds halves up), at every whole dpi from 72 to 480 and every quarter
// point up to 72 pt, the halves included.
TEST(Form1Layout, PointsRoundToPixelsAsWindowsMulDivDoesAtEveryDpi)
{
    struct Row {
        double points;
        double dpi;
        int pixels;
    };
    const Row rows[] = {
        {9.75, 96, 13}, {9.75, 120, 16}, {9.75, 144, 20},                               // 19.5 goes up
        {8.25, 96, 11}, {6, 96, 8},      {6, 132, 11},    {12, 96, 16}, {0.25, 144, 1}, // 0.5 goes up
    };
    for (const Row &row : rows) {
        EXPECT_EQ(pointsToPixels(row.points, row.dpi), row.pixels) << row.points << " pt at " << row.dpi;
    }
    for (int dpi = 72; dpi <= 480; ++dpi) {
        for (int quarters = 1; quarters <= 72 * 4; ++quarters) {
            // MulDiv(quarters, dpi, 288) for positive operands: rounded, halves up.
            const int mulDiv = (quarters * dpi + 144) / 288;
            ASSERT_EQ(pointsToPixels(quarters / 4.0, dpi), mulDiv) << quarters / 4.0 << " pt at " << dpi;
        }
    }
}

TEST(Form1Layout, FocusRunsThroughTheBoxesThenTheButtons)
{
    std::string order;
    for (const Control c : focusOrder) {
        order += std::string(describe(c).name) + " ";
    }
    EXPECT_EQ(order, "Text1 Text2 Text3 Command1 Command2 ");
    EXPECT_EQ(captionLabelOf(Control::Text3)->caption, "Uamin (V)");
    EXPECT_EQ(captionLabelOf(Control::Label11)->caption, "Pa (W)");
    // A button carries its own caption, so there is no label to point to and callers must expect
    // null.
    EXPECT_EQ(captionLabelOf(Control::Command1), nullptr);
}

} // namespace
