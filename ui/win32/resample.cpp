#include "resample.h"

#include <algorithm>
#include <cmath>

namespace velmora::win32 {

namespace {

// For each target sample, the source samples it takes and their weights.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> taps(int from, int to)
{
    const double scale = static_cast<double>(from) / to;
    const double support = std::max(1.0, scale); // half-width of the tent, in source pixels
    std::vector<Tap> result(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)) + 1);
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)) - 1);
        Tap &tap = result[static_cast<std::size_t>(i)];
        double total = 0;
        std::vector<double> weights;
        for (int s = first; s <= last; ++s) {
            const double w = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            weights.push_back(w);
            total += w;
        }
        if (total <= 0) { // the centre lies past the edge: take the edge pixel
            tap.first = std::clamp(static_cast<int>(std::lround(centre)), 0, from - 1);
            tap.weights = {1.0F};
            continue;
        }
        tap.first = first;
        for (const double w : weights) {
            tap.weights.push_back(static_cast<float>(w / total));
        }
    }
    return result;
}

std::uint32_t pack(const float *channels)
{
    std::uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(channels[c]), 0L, 255L));
        pixel |= value << (8 * c);
    }
    return pixel;
}

} // namespace

Pixels resample(const Pixels &source, int width, int height)
{
    const std::vector<Tap> across = taps(source.width, width);
    const std::vector<Tap> down = taps(source.height, height);

    // Rows first, into floats, then columns.
    std::vector<float> wide(static_cast<std::size_t>(source.height) * width * 4);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tap &tap = across[static_cast<std::size_t>(x)];
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const std::uint32_t p = source.at(tap.first + static_cast<int>(k), y);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += tap.weights[k] * static_cast<float>((p >> (8 * c)) & 0xFF);
                }
            }
            std::copy(sum, sum + 4, &wide[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }

    Pixels result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const Tap &tap = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                const float *p = &wide[((tap.first + k) * static_cast<std::size_t>(width) + x) * 4];
                for (int c = 0; c < 4; ++c) {
                    sum[c] += tap.weights[k] * p[c];
                }
            }
            result.data[static_cast<std::size_t>(y) * width + x] = pack(sum);
        }
    }
    return result;
}

} // namespace velmora::win32
