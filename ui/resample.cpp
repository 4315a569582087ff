#include "resample.h"

#include <algorithm>
#include <cmath>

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

} // namespace

void resample(const IndexedView &source, int width, int height, std::uint32_t *out, std::ptrdiff_t outStride)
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

Pixels resample(const Pixels &source, int width, int height)
{
    Pixels result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    stretch(
        source.width, source.height,
        [&](int y, std::uint32_t *) { return &source.data[static_cast<std::size_t>(y) * source.width]; },
        width, height, result.data.data(), width);
    return result;
}

} // namespace velmora::ui
