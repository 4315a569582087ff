#include "ui/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using velmora::ui::IndexedView;
using velmora::ui::Pixels;
using velmora::ui::resample;

Pixels filled(int width, int height, std::uint32_t colour)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

int red(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}

TEST(Resample, GivesExactlyTheAskedSizeAndKeepsAFlatColour)
{
    const Pixels flat = filled(675, 555, 0xFFF8F8F8);
    for (const auto &[w, h] : {std::pair{553, 529}, {691, 661}, {1, 1}, {1350, 40}}) {
        const Pixels out = resample(flat, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        ASSERT_EQ(out.data.size(), static_cast<std::size_t>(w) * h);
        for (const std::uint32_t p : out.data) {
            ASSERT_EQ(p, 0xFFF8F8F8u) << w << " x " << h;
        }
    }
}

TEST(Resample, ShrinkingAveragesAndEnlargingInterpolates)
{
    // Black and white columns halved: the inner pixels are the grey between
    // them, where dropping every other column would give pure black or white.
    Pixels stripes = filled(8, 2, 0xFF000000);
    for (int y = 0; y < 2; ++y) {
        for (int x = 1; x < 8; x += 2) {
            stripes.data[static_cast<std::size_t>(y) * 8 + x] = 0xFFFFFFFF;
        }
    }
    const Pixels halved = resample(stripes, 4, 2);
    for (int x = 1; x <= 2; ++x) {
        EXPECT_NEAR(red(halved.at(x, 0)), 128, 1) << x;
    }

    // Two pixels, black then white, doubled: the inner two step between them.
    Pixels pair = filled(2, 1, 0xFF000000);
    pair.data[1] = 0xFFFFFFFF;
    const Pixels wide = resample(pair, 4, 1);
    EXPECT_EQ(red(wide.data[0]), 0);
    EXPECT_LT(red(wide.data[1]), red(wide.data[2]));
    EXPECT_GT(red(wide.data[1]), 0);
    EXPECT_LT(red(wide.data[2]), 255);
    EXPECT_EQ(red(wide.data[3]), 255);
}

TEST(Resample, AThinLineStaysWhereItWas)
{
    // A one-pixel red line across a 675-wide picture at x = 400 lands near
    // 400 * 553 / 675 = 327.7 once shrunk, and nowhere far from there.
    Pixels line = filled(675, 3, 0xFFFFFFFF);
    for (int y = 0; y < 3; ++y) {
        line.data[static_cast<std::size_t>(y) * 675 + 400] = 0xFFF3161A;
    }
    const Pixels out = resample(line, 553, 3);
    int darkest = 0;
    for (int x = 0; x < 553; ++x) {
        const int green = static_cast<int>((out.at(x, 1) >> 8) & 0xFF);
        if (green < static_cast<int>((out.at(darkest, 1) >> 8) & 0xFF)) {
            darkest = x;
        }
        if (std::abs(x - 328) > 2) {
            EXPECT_EQ(out.at(x, 1), 0xFFFFFFFFu) << x;
        }
    }
    EXPECT_NEAR(darkest, 328, 1);
}

TEST(Resample, PaletteIndicesGiveTheSamePixelsAsTheirColours)
{
    // A small picture of indices into a three-colour palette, with row
    // padding, against the same picture in full colour.
    const std::uint32_t palette[] = {0xFF1B1B1B, 0xFFF8F8F8, 0xFFF3161A};
    const int width = 9;
    const int height = 7;
    const std::ptrdiff_t stride = 12;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(stride * height), 0xEE);
    Pixels full = filled(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto index = static_cast<std::uint8_t>((x * 7 + y * 3) % 3);
            indices[static_cast<std::size_t>(y * stride + x)] = index;
            full.data[static_cast<std::size_t>(y * width + x)] = palette[index];
        }
    }
    const IndexedView view{width, height, indices.data(), stride, palette, 3};
    for (const auto &[w, h] : {std::pair{5, 4}, {13, 11}, {9, 7}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>((w + 2) * h), 0x12345678);
        resample(view, w, h, out.data(), w + 2);
        const Pixels judge = resample(full, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(out[static_cast<std::size_t>(y * (w + 2) + x)], judge.at(x, y)) << x << ", " << y;
            }
            EXPECT_EQ(out[static_cast<std::size_t>(y * (w + 2) + w)], 0x12345678u) << "wrote past the row";
        }
    }
}

} // namespace
