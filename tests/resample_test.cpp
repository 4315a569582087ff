#include "ui/resample.h"

#include "ui/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The stretch as it was before it was written in SSE2, kept as it was: the
// judge of the one the program uses, which must give the same pixels to the
// bit.
namespace reference {

using velmora::ui::IndexedView;
using velmora::ui::Pixels;

// For each target sample along one axis: the first source sample it takes
// and the weights of it and the ones after, in 1/256, adding up to 256.
struct Taps {
    int span = 0; // weights a sample, the unused ones 0
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::uint32_t> weights;
};

Taps taps(int from, int to)
{
    const double scale = static_cast<double>(from) / to;
    const double support = std::max(1.0, scale); // half-width of the tent, in source samples
    Taps result;
    result.span = static_cast<int>(std::ceil(2 * support)) + 1;
    result.first.resize(static_cast<std::size_t>(to));
    result.count.resize(static_cast<std::size_t>(to));
    result.weights.assign(static_cast<std::size_t>(to) * result.span, 0);
    std::vector<double> raw(static_cast<std::size_t>(result.span));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = std::clamp(static_cast<int>(std::floor(centre - support)) + 1, 0, from - 1);
        const int last =
            std::min({from - 1, static_cast<int>(std::ceil(centre + support)) - 1, first + result.span - 1});
        double total = 0;
        for (int s = first; s <= last; ++s) {
            raw[static_cast<std::size_t>(s - first)] = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            total += raw[static_cast<std::size_t>(s - first)];
        }
        std::uint32_t *weights = &result.weights[static_cast<std::size_t>(i) * result.span];
        result.first[static_cast<std::size_t>(i)] = first;
        if (total <= 0) { // past the edge: the edge sample alone
            weights[0] = 256;
            result.count[static_cast<std::size_t>(i)] = 1;
            continue;
        }
        result.count[static_cast<std::size_t>(i)] = last - first + 1;
        int given = 0;
        int heaviest = 0;
        for (int s = first; s <= last; ++s) {
            const int k = s - first;
            weights[k] =
                static_cast<std::uint32_t>(std::lround(raw[static_cast<std::size_t>(k)] / total * 256));
            given += static_cast<int>(weights[k]);
            if (weights[k] > weights[heaviest]) {
                heaviest = k;
            }
        }
        // Exactly 256 in all, so that a flat colour stays that colour.
        weights[heaviest] = static_cast<std::uint32_t>(static_cast<int>(weights[heaviest]) + 256 - given);
    }
    return result;
}

// A weighted sum of pixels, two channels in each 32-bit lane pair: every
// channel times at most 256 stays below 65536, so the lanes never meet.
class Sum {
public:
    void add(std::uint32_t pixel, std::uint32_t weight)
    {
        m_redBlue += (pixel & 0x00FF00FFu) * weight;
        m_alphaGreen += ((pixel >> 8) & 0x00FF00FFu) * weight;
    }
    std::uint32_t pixel() const
    {
        return (((m_redBlue + 0x00800080u) >> 8) & 0x00FF00FFu) |
               ((m_alphaGreen + 0x00800080u) & 0xFF00FF00u);
    }

private:
    std::uint32_t m_redBlue = 0;
    std::uint32_t m_alphaGreen = 0;
};

// The two passes over any source that can hand out one row of 32-bit pixels
// at a time. The horizontally stretched rows live in a ring of `span` rows:
// the vertical taps of successive target rows only move down.
template <class RowSource>
void stretch(int sourceWidth, int sourceHeight, RowSource &&rowOf, int width, int height, std::uint32_t *out,
             std::ptrdiff_t outStride)
{
    const Taps across = taps(sourceWidth, width);
    const Taps down = taps(sourceHeight, height);
    const auto ringRows = static_cast<std::size_t>(down.span);
    std::vector<std::uint32_t> ring(ringRows * static_cast<std::size_t>(width));
    std::vector<int> held(ringRows, -1); // the source row each ring row holds
    std::vector<std::uint32_t> row(static_cast<std::size_t>(sourceWidth));

    const auto stretched = [&](int sourceRow) -> const std::uint32_t * {
        const std::size_t slot = static_cast<std::size_t>(sourceRow) % ringRows;
        std::uint32_t *into = &ring[slot * static_cast<std::size_t>(width)];
        if (held[slot] != sourceRow) {
            const std::uint32_t *in = rowOf(sourceRow, row.data());
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(x);
                const std::uint32_t *weights = &across.weights[i * static_cast<std::size_t>(across.span)];
                const std::uint32_t *from = in + across.first[i];
                Sum sum;
                for (int k = 0; k < across.count[i]; ++k) {
                    sum.add(from[k], weights[k]);
                }
                into[x] = sum.pixel();
            }
            held[slot] = sourceRow;
        }
        return into;
    };

    std::vector<const std::uint32_t *> rows(ringRows);
    for (int y = 0; y < height; ++y) {
        const std::size_t i = static_cast<std::size_t>(y);
        const int first = down.first[i];
        const int count = down.count[i];
        const std::uint32_t *weights = &down.weights[i * static_cast<std::size_t>(down.span)];
        for (int k = 0; k < count; ++k) {
            rows[static_cast<std::size_t>(k)] = stretched(first + k);
        }
        std::uint32_t *target = out + static_cast<std::ptrdiff_t>(y) * outStride;
        for (int x = 0; x < width; ++x) {
            Sum sum;
            for (int k = 0; k < count; ++k) {
                sum.add(rows[static_cast<std::size_t>(k)][x], weights[k]);
            }
            target[x] = sum.pixel();
        }
    }
}

void referenceResample(const IndexedView &source, int width, int height, std::uint32_t *out,
                       std::ptrdiff_t outStride)
{
    std::uint32_t palette[256];
    std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
    std::copy(source.palette, source.palette + std::min(source.colours, 256), palette);
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *row) {
            const std::uint8_t *in = source.indices + static_cast<std::ptrdiff_t>(y) * source.stride;
            for (int x = 0; x < source.width; ++x) {
                row[x] = palette[in[x]];
            }
            return static_cast<const std::uint32_t *>(row);
        },
        width, height, out, outStride);
}

Pixels referenceResample(const Pixels &source, int width, int height)
{
    Pixels result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *) { return &source.data[static_cast<std::size_t>(y) * source.width]; },
        width, height, result.data.data(), width);
    return result;
}

} // namespace reference

using velmora::ui::IndexedRuns;
using velmora::ui::IndexedView;
using velmora::ui::Pixels;
using velmora::ui::resample;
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
          palette(256), view{width, height, nullptr, stride, nullptr, 256}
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

// The stretch of `source` to w x h against the reference's of the same
// picture as whole indices, into rows wider than the picture: the same
// pixels, and nothing written past a row.
template <class Source>
void expectTheReferencePixels(const Source &source, const IndexedView &judged, int w, int h)
{
    SCOPED_TRACE(testing::Message() << source.width << " x " << source.height << " to " << w << " x " << h);
    const std::ptrdiff_t stride = w + 3;
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(stride * h), 0x12345678);
    std::vector<std::uint32_t> judge(ours.size(), 0x12345678);
    resample(source, w, h, ours.data(), stride);
    reference::referenceResample(judged, w, h, judge.data(), stride);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < stride; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * stride + x);
            ASSERT_EQ(ours[at], judge[at]) << "at " << x << ", " << y << (x >= w ? " (past the row)" : "");
        }
    }
}

TEST(Resample, GivesTheReferencePixelsForTheChartAtAnySize)
{
    // Image1 at 72, 96, 120, 144 and 192 dpi, the chart's own size, and sizes
    // far from them both ways.
    // The chart is kept in runs; the reference reads it as whole indices.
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
        expectTheReferencePixels(chart, whole, w, h);
    }
}

TEST(Resample, GivesTheReferencePixelsForAnyPictureAndSize)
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
            expectTheReferencePixels(picture.view, picture.view, w, h);
        }
        expectTheReferencePixels(picture.view, picture.view, sw, sh);
        expectTheReferencePixels(picture.view, picture.view, sw * 3 + 1, sh * 2 + 3);
    }
}

TEST(Resample, FullColourPicturesGiveTheReferencePixels)
{
    std::mt19937 random(7);
    Pixels source = filled(37, 23, 0);
    for (std::uint32_t &pixel : source.data) {
        pixel = static_cast<std::uint32_t>(random());
    }
    for (const auto &[w, h] : {std::pair{1, 1}, {5, 3}, {37, 23}, {80, 70}, {13, 200}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const Pixels ours = resample(source, w, h);
        const Pixels judge = reference::referenceResample(source, w, h);
        ASSERT_EQ(ours.width, judge.width);
        ASSERT_EQ(ours.height, judge.height);
        EXPECT_EQ(ours.data, judge.data);
    }
}

} // namespace
