#include "resample.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::ui {

namespace {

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

#if defined(__SSE2__)

// Both passes in SSE2: each channel of a pixel in a 16-bit lane, times its
// weight, summed in the same lane. A channel times at most 256, summed with
// weights adding up to 256, stays below 65536, so every sum is exact and the
// result is the scalar one to the bit: (sum + 128) >> 8 in each channel.

// The horizontal weights of each target pixel as 16-bit lanes, four taps to a
// pair of vectors: {w0 x4, w1 x4} and {w2 x4, w3 x4}; unused taps weigh 0.
struct WideTaps {
    int groups = 0;                     // of four taps
    std::vector<std::uint16_t> weights; // 16 a group
};

WideTaps widen(const Taps &taps, int to)
{
    WideTaps wide;
    wide.groups = (taps.span + 3) / 4;
    wide.weights.assign(static_cast<std::size_t>(to) * wide.groups * 16, 0);
    for (int i = 0; i < to; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        for (int tap = 0; tap < taps.count[at]; ++tap) {
            const auto weight = static_cast<std::uint16_t>(taps.weights[at * taps.span + tap]);
            std::uint16_t *lanes = &wide.weights[(at * wide.groups + tap / 4) * 16 + (tap % 4) * 4];
            std::fill(lanes, lanes + 4, weight);
        }
    }
    return wide;
}

// Four 16-bit channel sums to a pixel each, rounded: lanes of two pixels in
// `low` and two in `high`.
inline __m128i rounded(__m128i low, __m128i high)
{
    const __m128i half = _mm_set1_epi16(128);
    return _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(low, half), 8),
                            _mm_srli_epi16(_mm_add_epi16(high, half), 8));
}

// One source row stretched across: `in` holds the row and at least four
// groups' worth of readable pixels past its end.
void across(const std::uint32_t *in, const Taps &taps, const WideTaps &wide, int width, std::uint32_t *into)
{
    const __m128i zero = _mm_setzero_si128();
    for (int x = 0; x < width; ++x) {
        const std::uint32_t *from = in + taps.first[static_cast<std::size_t>(x)];
        const std::uint16_t *weights = &wide.weights[static_cast<std::size_t>(x) * wide.groups * 16];
        __m128i sum = zero;
        for (int g = 0; g < wide.groups; ++g) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 4 * g));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights + 16 * g));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights + 16 * g + 8));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(four, zero), low));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpackhi_epi8(four, zero), high));
        }
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8)); // the two pixels' halves together
        into[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(rounded(sum, zero)));
    }
}

// One target row from `count` stretched rows and their weights.
void down(const std::uint32_t *const *rows, const std::uint32_t *weights, int count, int width,
          std::uint32_t *target)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i w[16];
    const int taken = std::min(count, 16);
    for (int k = 0; k < taken; ++k) {
        w[k] = _mm_set1_epi16(static_cast<short>(weights[k]));
    }
    const auto four = [&](int x) {
        __m128i low = zero;
        __m128i high = zero;
        for (int k = 0; k < count; ++k) {
            const __m128i weight = k < taken ? w[k] : _mm_set1_epi16(static_cast<short>(weights[k]));
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + x));
            low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), weight));
            high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), weight));
        }
        return rounded(low, high);
    };
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + x), four(x));
    }
    if (x < width) { // the rows are padded to four pixels; the target is not
        std::uint32_t last[4];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(last), four(x));
        std::copy(last, last + (width - x), target + x);
    }
}

#else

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

struct WideTaps {
    int groups = 0;
};

WideTaps widen(const Taps &taps, int)
{
    return {(taps.span + 3) / 4};
}

void across(const std::uint32_t *in, const Taps &taps, const WideTaps &, int width, std::uint32_t *into)
{
    for (int x = 0; x < width; ++x) {
        const std::size_t i = static_cast<std::size_t>(x);
        const std::uint32_t *weights = &taps.weights[i * static_cast<std::size_t>(taps.span)];
        const std::uint32_t *from = in + taps.first[i];
        Sum sum;
        for (int k = 0; k < taps.count[i]; ++k) {
            sum.add(from[k], weights[k]);
        }
        into[x] = sum.pixel();
    }
}

void down(const std::uint32_t *const *rows, const std::uint32_t *weights, int count, int width,
          std::uint32_t *target)
{
    for (int x = 0; x < width; ++x) {
        Sum sum;
        for (int k = 0; k < count; ++k) {
            sum.add(rows[k][x], weights[k]);
        }
        target[x] = sum.pixel();
    }
}

#endif

// The two passes over any source that can write one row of 32-bit pixels at
// a time into a buffer. The horizontally stretched rows live in a ring of
// `span` rows: the vertical taps of successive target rows only move down.
// Rows in the buffers are padded with readable pixels past their ends, so the
// passes can read four at a time.
// Target rows firstRow to lastRow - 1 are written, the first at `out`.
template <class RowSource>
void stretch(int sourceWidth, int sourceHeight, RowSource &&rowOf, int width, int height, std::uint32_t *out,
             std::ptrdiff_t outStride, int firstRow, int lastRow)
{
    const Taps across = taps(sourceWidth, width);
    const Taps down = taps(sourceHeight, height);
    const WideTaps wide = widen(across, width);
    const auto ringRows = static_cast<std::size_t>(down.span);
    const auto ringWidth = static_cast<std::size_t>((width + 3) / 4 * 4);
    std::vector<std::uint32_t> ring(ringRows * ringWidth);
    std::vector<int> held(ringRows, -1); // the source row each ring row holds
    std::vector<std::uint32_t> row(static_cast<std::size_t>(sourceWidth + 4 * wide.groups));

    const auto stretched = [&](int sourceRow) -> const std::uint32_t * {
        const std::size_t slot = static_cast<std::size_t>(sourceRow) % ringRows;
        std::uint32_t *into = &ring[slot * ringWidth];
        if (held[slot] != sourceRow) {
            rowOf(sourceRow, row.data());
            velmora::ui::across(row.data(), across, wide, width, into);
            held[slot] = sourceRow;
        }
        return into;
    };

    std::vector<const std::uint32_t *> rows(ringRows);
    for (int y = std::max(firstRow, 0); y < std::min(lastRow, height); ++y) {
        const std::size_t i = static_cast<std::size_t>(y);
        const int first = down.first[i];
        const int count = down.count[i];
        for (int k = 0; k < count; ++k) {
            rows[static_cast<std::size_t>(k)] = stretched(first + k);
        }
        velmora::ui::down(rows.data(), &down.weights[i * static_cast<std::size_t>(down.span)], count, width,
                          out + static_cast<std::ptrdiff_t>(y - firstRow) * outStride);
    }
}

template <class RowSource>
void stretch(int sourceWidth, int sourceHeight, RowSource &&rowOf, int width, int height, std::uint32_t *out,
             std::ptrdiff_t outStride)
{
    stretch(sourceWidth, sourceHeight, rowOf, width, height, out, outStride, 0, height);
}

// A palette of all 256 indices: the given colours, then opaque black.
std::array<std::uint32_t, 256> fullPalette(const std::uint32_t *colours, int count)
{
    std::array<std::uint32_t, 256> palette;
    palette.fill(0xFF000000u);
    std::copy(colours, colours + std::clamp(count, 0, 256), palette.begin());
    return palette;
}

} // namespace

void resample(const IndexedView &source, int width, int height, std::uint32_t *out, std::ptrdiff_t outStride)
{
    const std::array<std::uint32_t, 256> palette = fullPalette(source.palette, source.colours);
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *row) {
            const std::uint8_t *in = source.indices + static_cast<std::ptrdiff_t>(y) * source.stride;
            for (int x = 0; x < source.width; ++x) {
                row[x] = palette[in[x]];
            }
        },
        width, height, out, outStride);
}

namespace {

// Each run of a row, as far as the row reaches: `fill(from, count, index)`.
// A row whose runs fall short ends in index 0.
template <class Fill> void eachRun(const IndexedRuns &picture, int y, Fill &&fill)
{
    const std::uint8_t *run = picture.runs + 2 * static_cast<std::size_t>(picture.rowStart[y]);
    const std::uint8_t *end = picture.runs + 2 * static_cast<std::size_t>(picture.rowStart[y + 1]);
    int x = 0;
    for (; run != end && x < picture.width; run += 2) {
        const int count = std::min<int>(run[0], picture.width - x);
        fill(x, count, run[1]);
        x += count;
    }
    if (x < picture.width) {
        fill(x, picture.width - x, std::uint8_t{0});
    }
}

} // namespace

void rowIndices(const IndexedRuns &picture, int y, std::uint8_t *into)
{
    eachRun(picture, y, [&](int x, int count, std::uint8_t index) { std::fill_n(into + x, count, index); });
}

void resample(const IndexedRuns &source, int width, int height, std::uint32_t *out, std::ptrdiff_t outStride)
{
    resampleRows(source, width, height, 0, height, out, outStride);
}

void resampleRows(const IndexedRuns &source, int width, int height, int firstRow, int rows,
                  std::uint32_t *out, std::ptrdiff_t outStride)
{
    const std::array<std::uint32_t, 256> palette = fullPalette(source.palette, source.colours);
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *row) {
            eachRun(source, y, [&](int x, int count, std::uint8_t index) {
                std::fill_n(row + x, count, palette[index]);
            });
        },
        width, height, out, outStride, firstRow, firstRow + rows);
}

Pixels resample(const Pixels &source, int width, int height)
{
    Pixels result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *row) {
            const auto first = source.data.begin() + static_cast<std::ptrdiff_t>(y) * source.width;
            std::copy(first, first + source.width, row);
        },
        width, height, result.data.data(), width);
    return result;
}

} // namespace velmora::ui
