// The chart as the program carries it, against the chart as giflib decodes it
// from assets/chart.gif, the one source of both.

#include "ui/chart.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(BuiltInChart, IsWhatGiflibDecodesFromTheGif)
{
    int error = 0;
    GifFileType *gif = DGifOpenFileName(VELMORA_CHART_GIF, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_GE(gif->ImageCount, 1);
    const SavedImage &image = gif->SavedImages[0];
    // A frame's own colour table takes precedence over the screen's shared one. The pointer is
    // null if the GIF has neither, hence the check before it is read.
    const ColorMapObject *map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr);

    const velmora::ui::IndexedRuns &chart = velmora::ui::builtInChart();
    ASSERT_EQ(chart.width, 675);
    ASSERT_EQ(chart.height, 555);
    ASSERT_EQ(chart.width, image.ImageDesc.Width);
    ASSERT_EQ(chart.height, image.ImageDesc.Height);
    ASSERT_FALSE(image.ImageDesc.Interlace);

    ASSERT_EQ(chart.colours, map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType &c = map->Colors[i];
        // Packed from the top byte down as alpha, red, green, blue: red 255, green 128, blue 0 is
        // 0xFFFF8000.
        const std::uint32_t opaque =
            0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
        EXPECT_EQ(chart.palette[i], opaque) << "colour " << i;
    }

    // Every row's runs fill it exactly, and give giflib's indices.
    std::vector<std::uint8_t> ours(static_cast<std::size_t>(chart.width));
    for (int y = 0; y < chart.height; ++y) {
        int length = 0;
        // rowStart counts pairs, not bytes, and needs height + 1 entries, since the last row ends
        // at rowStart[height]. Pair p holds its length at runs[2 * p] and its palette index at
        // runs[2 * p + 1].
        for (std::uint32_t pair = chart.rowStart[y]; pair < chart.rowStart[y + 1]; ++pair) {
            ASSERT_GE(chart.runs[2 * pair], 1) << "row " << y;
            ASSERT_LT(chart.runs[2 * pair + 1], chart.colours) << "row " << y;
            length += chart.runs[2 * pair];
        }
        // The buffer has room for just one row, so the length is asserted before the runs are
        // expanded into it.
        ASSERT_EQ(length, chart.width) << "row " << y;
        velmora::ui::rowIndices(chart, y, ours.data());
        // Rows follow one another without padding, one byte to a pixel.
        const GifByteType *giflib = image.RasterBits + static_cast<std::ptrdiff_t>(y) * image.ImageDesc.Width;
        for (int x = 0; x < chart.width; ++x) {
            ASSERT_EQ(ours[x], giflib[x]) << "at " << x << ", " << y;
        }
    }
    DGifCloseFile(gif, &error);
}

} // namespace
