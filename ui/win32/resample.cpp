#include "resample.h"

#include <algorithm>
#include <cmath>

namespace velmora::win32 {

namespace {

// For each target sample along one axis: the first source sample it takes
// and the weights of it and the ones after, in 1/256, adding up to 256.
struct Taps {
    int span = 0; // weights a sample, the unused ones 0
    std::vector<int> first;
    std::vector<std::uint32_t> weights;
};

Taps taps(int from, int to)
{
    const double scale = static_cast<double>(from) / to;
    const double support = std::max(1.0, scale); // half-width of the tent, in source samples
    Taps result;
    result.span = static_cast<int>(std::ceil(2 * support)) + 1;
    result.first.resize(static_cast<std::size_t>(to));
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
            continue;
        }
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

} // namespace

Pixels resample(const Pixels &source, int width, int height)
{
    const Taps across = taps(source.width, width);
    const Taps down = taps(source.height, height);

    // Rows first, then columns.
    std::vector<std::uint32_t> wide(static_cast<std::size_t>(source.height) * width);
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t *in = &source.data[static_cast<std::size_t>(y) * source.width];
        std::uint32_t *out = &wide[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            const int first = across.first[static_cast<std::size_t>(x)];
            const std::uint32_t *weights = &across.weights[static_cast<std::size_t>(x) * across.span];
            const int count = std::min(across.span, source.width - first);
            Sum sum;
            for (int k = 0; k < count; ++k) {
                sum.add(in[first + k], weights[k]);
            }
            out[x] = sum.pixel();
        }
    }

    Pixels result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const int first = down.first[static_cast<std::size_t>(y)];
        const std::uint32_t *weights = &down.weights[static_cast<std::size_t>(y) * down.span];
        const int count = std::min(down.span, source.height - first);
        std::uint32_t *out = &result.data[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            Sum sum;
            for (int k = 0; k < count; ++k) {
                sum.add(wide[(static_cast<std::size_t>(first) + k) * width + x], weights[k]);
            }
            out[x] = sum.pixel();
        }
    }
    return result;
}

} // namespace velmora::win32
