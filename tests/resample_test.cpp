#include "ui/resample.h"

#include "ui/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

namespace {

// The judge, written from the filter's description alone, in double
// precision, one output pixel at a time: along each axis, target sample i of
// `to` is centred on source position (i + 0.5) * from / to - 0.5; its tent
// reaches max(1, from / to) source samples to each side, falling linearly to
// 0 there, and its weights are normalised to add up to 1. A pixel is each
// channel's sum of source channels times the product of the two weights.
namespace judge {

// The tent's weights of the source samples along one axis for target sample
// i: the first sample of weight above 0, and the weights from there.
struct Weights {
    int first = 0;
    std::vector<double> of;
};

Weights tent(int from, int to, int i)
{
    const double scale = static_cast<double>(from) / to;
    const double reach = std::max(1.0, scale);
    const double centre = (i + 0.5) * scale - 0.5;
    Weights weights;
    double total = 0;
    for (int s = 0; s < from; ++s) {
        const double w = 1.0 - std::abs(s - centre) / reach;
        if (w > 0) {
            if (weights.of.empty()) {
                weights.first = s;
            }
            weights.of.resize(static_cast<std::size_t>(s - weights.first + 1), 0.0);
            weights.of.back() = w;
            total += w;
        }
    }
    for (double &w : weights.of) {
        w /= total;
    }
    return weights;
}

// The channel (0 blue, 1 green, 2 red, 3 alpha) of an 0xAARRGGBB pixel.
int channel(std::uint32_t pixel, int c)
{
    return static_cast<int>((pixel >> (8 * c)) & 0xFF);
}

// How far a stretched channel may be from the exact one: the program weighs
// in 1/256, each weight within 1/512 of the exact one but the heaviest of a
// sample, which takes up the others' rounding (within n/512 for n taps); with
// the weights adding up to 1 exactly, a pass is off by at most 255 * n / 512,
// and each of the two passes rounds to a whole level once (0.5 each): 4
// levels for the chart at 96 dpi, 3 at 120 dpi; loose where a sample has
// hundreds of taps, where the flat colour and the averaged stripes judge it.
double tolerance(int tapsAcross, int tapsDown)
{
    return 255.0 * (tapsAcross + tapsDown) / 512 + 1.0;
}

// The largest distance, over every pixel and channel, between the stretch
// of `source` to w x h (rows `stride` wide) and the exact tent filter, and
// the most taps a sample along each axis.
struct Verdict {
    double worst = 0;
    int tapsAcross = 0;
    int tapsDown = 0;
};

template <class PixelAt>
Verdict judge(int sourceWidth, int sourceHeight, PixelAt &&pixelAt, int w, int h, const std::uint32_t *out,
              std::ptrdiff_t stride)
{
    std::vector<Weights> across;
    std::vector<Weights> down;
    Verdict verdict;
    for (int x = 0; x < w; ++x) {
        across.push_back(tent(sourceWidth, w, x));
        verdict.tapsAcross = std::max(verdict.tapsAcross, static_cast<int>(across.back().of.size()));
    }
    for (int y = 0; y < h; ++y) {
        down.push_back(tent(sourceHeight, h, y));
        verdict.tapsDown = std::max(verdict.tapsDown, static_cast<int>(down.back().of.size()));
    }
    for (int y = 0; y < h; ++y) {
        const Weights &wy = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < w; ++x) {
            const Weights &wx = across[static_cast<std::size_t>(x)];
            for (int c = 0; c < 4; ++c) {
                double exact = 0;
                for (std::size_t j = 0; j < wy.of.size(); ++j) {
                    for (std::size_t k = 0; k < wx.of.size(); ++k) {
                        const std::uint32_t pixel =
                            pixelAt(wx.first + static_cast<int>(k), wy.first + static_cast<int>(j));
                        exact += wy.of[j] * wx.of[k] * channel(pixel, c);
                    }
                }
                const int got = channel(out[y * stride + x], c);
                verdict.worst = std::max(verdict.worst, std::abs(got - exact));
            }
        }
    }
    return verdict;
}

} // namespace judge

using velmora::ui::IndexedRuns;
using velmora::ui::IndexedView;
using velmora::ui::Pixels;
using velmora::ui::resample;
using velmora::ui::resampleRows;
using velmora::ui::rowIndices;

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

TEST(Resample, TinyStretchesGiveTheTentFilterWorkedByHand)
{
    // Two pixels to three, across and down: the outer two keep their pixel
    // (the tent of each reaches only it), the middle one, centred between
    // them, is their mean in each channel, the half rounded up.
    const Pixels two{2, 1, {0x00102030, 0xFF3050F0}};
    const Pixels across = resample(two, 3, 1);
    EXPECT_EQ(across.data, (std::vector<std::uint32_t>{0x00102030, 0x80203890, 0xFF3050F0}));
    const Pixels column{1, 2, {0x00102030, 0xFF3050F0}};
    const Pixels down = resample(column, 1, 3);
    EXPECT_EQ(down.data, (std::vector<std::uint32_t>{0x00102030, 0x80203890, 0xFF3050F0}));

    // Four pixels to two: each tent reaches two source pixels to each side,
    // centred at 0.5 and 2.5, weighing 3/7, 3/7, 1/7 of the three it meets.
    // Black, white, white, black gives 4/7 of white in both; black, black,
    // white, white gives 1/7 and 6/7 of it. The weights are kept in 1/256, so
    // within a level of these.
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "down" : "across");
        const auto stretch = [&](std::vector<std::uint32_t> pixels) {
            const Pixels four{vertical ? 1 : 4, vertical ? 4 : 1, std::move(pixels)};
            return resample(four, vertical ? 1 : 2, vertical ? 2 : 1).data;
        };
        const std::vector<std::uint32_t> middle = stretch({0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000});
        const std::vector<std::uint32_t> step = stretch({0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF});
        const double levels[][2] = {{255.0 * 4 / 7, 255.0 * 4 / 7}, {255.0 * 1 / 7, 255.0 * 6 / 7}};
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(red(middle[static_cast<std::size_t>(i)]), levels[0][i], 1.0) << i;
            EXPECT_NEAR(red(step[static_cast<std::size_t>(i)]), levels[1][i], 1.0) << i;
            EXPECT_EQ(middle[static_cast<std::size_t>(i)] >> 24, 0xFFu) << "alpha stays opaque";
        }
    }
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

TEST(Resample, RowsOfRunsGiveTheirIndices)
{
    // Row 0 exactly filled; row 1 falls short and ends in index 0; row 2
    // runs past the width, which ends it; row 3 has no runs at all.
    // clang-format off
    const std::uint8_t runs[] = {2, 7, 1, 3, 2, 5,
                                 3, 6,
                                 4, 1, 9, 2};
    // clang-format on
    const std::uint32_t rowStart[] = {0, 3, 4, 6, 6};
    const std::uint32_t palette[8] = {};
    const IndexedRuns picture{5, 4, runs, rowStart, palette, 8};
    const std::vector<std::vector<std::uint8_t>> expected{
        {7, 7, 3, 5, 5}, {6, 6, 6, 0, 0}, {1, 1, 1, 1, 2}, {0, 0, 0, 0, 0}};
    for (int y = 0; y < picture.height; ++y) {
        std::vector<std::uint8_t> row(7, 0xEE);
        rowIndices(picture, y, row.data());
        EXPECT_EQ(std::vector<std::uint8_t>(row.begin(), row.begin() + 5),
                  expected[static_cast<std::size_t>(y)])
            << "row " << y;
        EXPECT_EQ(row[5], 0xEE) << "wrote past row " << y;
    }
}

// A picture of random indices into a palette of random colours, alpha
// included, with the extremes 0 and 255 in every channel among them.
struct RandomPicture {
    RandomPicture(int width, int height, std::ptrdiff_t stride, std::mt19937 &random)
        : indices(static_cast<std::size_t>(stride * height)),
          palette(256),
          view{width, height, nullptr, stride, nullptr, 256}
    {
        for (std::uint32_t &colour : palette) {
            colour = static_cast<std::uint32_t>(random());
        }
        palette[0] = 0x00000000u;
        palette[1] = 0xFFFFFFFFu;
        palette[2] = 0xFF00FF00u;
        palette[3] = 0x00FF00FFu;
        for (std::uint8_t &index : indices) {
            index = static_cast<std::uint8_t>(random() % 8 == 0 ? random() % 4 : random());
        }
        view.indices = indices.data();
        view.palette = palette.data();
    }
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette;
    IndexedView view;
};

// The stretch of `source` to w x h, into rows wider than the picture, judged
// by the exact tent filter of the same picture as whole indices: within the
// tolerance, and nothing written past a row.
template <class Source>
void expectTheTentFilter(const Source &source, const IndexedView &judged, int w, int h)
{
    SCOPED_TRACE(testing::Message() << source.width << " x " << source.height << " to " << w << " x " << h);
    const std::ptrdiff_t stride = w + 3;
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(stride * h), 0x12345678);
    resample(source, w, h, ours.data(), stride);
    const auto pixelAt = [&](int x, int y) {
        return judged.palette[judged.indices[static_cast<std::ptrdiff_t>(y) * judged.stride + x]];
    };
    const judge::Verdict verdict =
        judge::judge(judged.width, judged.height, pixelAt, w, h, ours.data(), stride);
    EXPECT_LE(verdict.worst, judge::tolerance(verdict.tapsAcross, verdict.tapsDown))
        << "taps " << verdict.tapsAcross << " across, " << verdict.tapsDown << " down";
    for (int y = 0; y < h; ++y) {
        for (int x = w; x < stride; ++x) {
            ASSERT_EQ(ours[static_cast<std::size_t>(y * stride + x)], 0x12345678u) << "wrote past row " << y;
        }
    }
}

TEST(Resample, TheChartAtAnySizeFollowsTheTentFilter)
{
    // Image1 at 72, 96, 120, 144 and 192 dpi, the chart's own size, and sizes
    // far from them both ways.
    // The chart is kept in runs; the judge reads it as whole indices.
    const IndexedRuns &chart = velmora::ui::builtInChart();
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(chart.width) * chart.height);
    for (int y = 0; y < chart.height; ++y) {
        rowIndices(chart, y, &indices[static_cast<std::size_t>(y) * chart.width]);
    }
    const IndexedView whole{chart.width, chart.height,  indices.data(),
                            chart.width, chart.palette, chart.colours};
    for (const auto &[w, h] : {std::pair{415, 397},
                               {553, 529},
                               {691, 661},
                               {830, 794},
                               {1106, 1058},
                               {675, 555},
                               {1, 1},
                               {7, 3},
                               {3000, 40},
                               {60, 2200}}) {
        expectTheTentFilter(chart, whole, w, h);
    }
}

TEST(Resample, TheChartIsTheSameToTheBitInEveryBuild)
{
    // The SSE2 passes and the plain ones (the web build's) give the same
    // pixels: the chart at 96 and 120 dpi, by a checksum of its pixels
    // (64-bit FNV-1a of their bytes, lowest first) taken once.
    const IndexedRuns &chart = velmora::ui::builtInChart();
    for (const auto &[w, h, sum] :
         {std::tuple{553, 529, 0x645A8496826A069Dull}, {691, 661, 0xF91CDBC344A6E632ull}}) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
        resample(chart, w, h, out.data(), w);
        std::uint64_t hash = 0xCBF29CE484222325ull;
        for (const std::uint32_t pixel : out) {
            for (int b = 0; b < 4; ++b) {
                hash = (hash ^ ((pixel >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
            }
        }
        EXPECT_EQ(hash, sum) << w << " x " << h << ": 0x" << std::hex << hash;
    }
}

TEST(Resample, TheChartInBandsIsTheWholeStretchToTheBit)
{
    // Drawn band by band as a window paints it: bands of one row, of an
    // uneven height, one reaching past the last row, and the whole at once,
    // each the same rows as the whole stretch, nothing written beyond them.
    const IndexedRuns &chart = velmora::ui::builtInChart();
    for (const auto &[w, h, band] : {std::tuple{553, 529, 1},
                                     {553, 529, 16},
                                     {691, 661, 37},
                                     {7, 3, 2},
                                     {415, 397, 397},
                                     {60, 2200, 333}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h << " in bands of " << band);
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(w) * h);
        resample(chart, w, h, whole.data(), w);
        const int stride = w + 3;
        for (int first = 0; first < h; first += band) {
            std::vector<std::uint32_t> rows(static_cast<std::size_t>(stride) * band, 0x12345678u);
            resampleRows(chart, w, h, first, band, rows.data(), stride);
            for (int y = 0; y < band; ++y) {
                for (int x = 0; x < stride; ++x) {
                    const std::uint32_t got = rows[static_cast<std::size_t>(y * stride + x)];
                    const bool inside = first + y < h && x < w;
                    ASSERT_EQ(got,
                              inside ? whole[static_cast<std::size_t>((first + y) * w + x)] : 0x12345678u)
                        << "row " << first + y << ", column " << x;
                }
            }
        }
    }
}

TEST(Resample, AnyPictureAtAnySizeFollowsTheTentFilter)
{
    // Each source to sizes that shrink it strongly (many taps a sample, more
    // than one group of four across and more than sixteen rows down), mildly,
    // not at all, and enlarge it; widths on either side of a multiple of four.
    std::mt19937 random(20241224);
    const std::pair<int, int> sources[] = {{1, 1}, {1, 7}, {5, 1}, {13, 9}, {64, 64}, {301, 257}};
    const std::pair<int, int> targets[] = {{1, 1},   {3, 2},   {4, 4},   {5, 17}, {9, 13},
                                           {31, 29}, {64, 64}, {250, 3}, {3, 250}};
    for (const auto &[sw, sh] : sources) {
        const RandomPicture picture(sw, sh, sw + 5, random);
        for (const auto &[w, h] : targets) {
            expectTheTentFilter(picture.view, picture.view, w, h);
        }
        expectTheTentFilter(picture.view, picture.view, sw, sh);
        expectTheTentFilter(picture.view, picture.view, sw * 3 + 1, sh * 2 + 3);
    }
}

TEST(Resample, FullColourPicturesFollowTheTentFilter)
{
    std::mt19937 random(7);
    Pixels source = filled(37, 23, 0);
    for (std::uint32_t &pixel : source.data) {
        pixel = static_cast<std::uint32_t>(random());
    }
    const auto pixelAt = [&](int x, int y) { return source.at(x, y); };
    for (const auto &[w, h] : {std::pair{1, 1}, {5, 3}, {37, 23}, {80, 70}, {13, 200}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const Pixels ours = resample(source, w, h);
        ASSERT_EQ(ours.width, w);
        ASSERT_EQ(ours.height, h);
        const judge::Verdict verdict =
            judge::judge(source.width, source.height, pixelAt, w, h, ours.data.data(), w);
        EXPECT_LE(verdict.worst, judge::tolerance(verdict.tapsAcross, verdict.tapsDown));
    }
}

} // namespace
