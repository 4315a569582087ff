// Decodes the chart GIF with giflib and writes it as the program carries it: a
// C++ source defining ui::builtInChart() (ui/chart.h), its palette as
// 0xAARRGGBB and its indices row by row as runs of one index, (count, index)
// pairs with counts up to 255, as constant arrays (ui::IndexedRuns).
//
//   chart_data CHART.GIF OUT.cpp
//
// The GIF's first image must fill the logical screen, not be interlaced, and
// take its colours from a colour table of its own or the global one; every
// colour is opaque. Anything else, or a damaged file, fails the build with a
// message, and no output is left behind.

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "chart_data: %s: %s\n", what, detail.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: chart_data CHART.GIF OUT.cpp\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];

    int error = 0;
    GifFileType *gif = DGifOpenFileName(input.c_str(), &error);
    if (gif == nullptr) {
        return fail(input.c_str(), GifErrorString(error));
    }
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        const std::string why =
            GifErrorString(gif->Error) != nullptr ? GifErrorString(gif->Error) : "no image";
        DGifCloseFile(gif, &error);
        return fail(input.c_str(), why);
    }
    const SavedImage &image = gif->SavedImages[0];
    const GifImageDesc &frame = image.ImageDesc;
    const ColorMapObject *map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    std::string problem;
    if (map == nullptr) {
        problem = "no colour table";
    } else if (frame.Left != 0 || frame.Top != 0 || frame.Width != gif->SWidth ||
               frame.Height != gif->SHeight || frame.Width <= 0 || frame.Height <= 0) {
        problem = "the first image does not fill the picture";
    } else if (frame.Interlace) {
        problem = "interlaced";
    } else {
        const long count = static_cast<long>(frame.Width) * frame.Height;
        for (long i = 0; i < count && problem.empty(); ++i) {
            if (image.RasterBits[i] >= map->ColorCount) {
                problem = "an index past the colour table";
            }
        }
    }
    if (!problem.empty()) {
        DGifCloseFile(gif, &error);
        return fail(input.c_str(), problem);
    }

    // Each row as runs, a run longer than 255 split; where each row starts.
    std::vector<std::uint8_t> runs;
    std::vector<std::size_t> rowStart;
    for (int y = 0; y < frame.Height; ++y) {
        rowStart.push_back(runs.size() / 2);
        const GifByteType *row = image.RasterBits + static_cast<long>(y) * frame.Width;
        for (int x = 0; x < frame.Width;) {
            int count = 1;
            while (x + count < frame.Width && row[x + count] == row[x] && count < 255) {
                ++count;
            }
            runs.push_back(static_cast<std::uint8_t>(count));
            runs.push_back(row[x]);
            x += count;
        }
    }
    rowStart.push_back(runs.size() / 2);

    const std::string partial = output + ".part";
    std::FILE *out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) {
        DGifCloseFile(gif, &error);
        return fail(partial.c_str(), "cannot be written");
    }
    std::fprintf(out,
                 "// Made by tools/chart_data from %s when the program was built; not to be\n"
                 "// edited. %d x %d pixels, %d colours.\n\n"
                 "#include \"ui/chart.h\"\n\n"
                 "namespace velmora::ui {\n\nnamespace {\n\n"
                 "constexpr std::uint32_t palette[%d] = {\n",
                 input.substr(input.find_last_of("/\\") + 1).c_str(), frame.Width, frame.Height,
                 map->ColorCount, map->ColorCount);
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType &c = map->Colors[i];
        std::fprintf(out, "    0xFF%02X%02X%02Xu,\n", c.Red, c.Green, c.Blue);
    }
    std::fprintf(out, "};\n\n// (count, index), row by row.\nconstexpr std::uint8_t runs[%zu] = {\n",
                 runs.size());
    for (int y = 0; y < frame.Height; ++y) {
        std::fprintf(out, "    // row %d\n", y);
        for (std::size_t pair = rowStart[static_cast<std::size_t>(y)], n = 0;
             pair < rowStart[static_cast<std::size_t>(y) + 1]; ++pair, ++n) {
            const bool last = pair + 1 == rowStart[static_cast<std::size_t>(y) + 1];
            std::fprintf(out, "%s%u,%u,%s", n % 16 == 0 ? "    " : "", runs[2 * pair], runs[2 * pair + 1],
                         n % 16 == 15 || last ? "\n" : " ");
        }
    }
    std::fprintf(out,
                 "};\n\n// Where each row's runs start, in pairs, and where the last ends.\n"
                 "constexpr std::uint32_t rowStart[%zu] = {\n",
                 rowStart.size());
    for (std::size_t i = 0; i < rowStart.size(); ++i) {
        std::fprintf(out, "%s%zu,%s", i % 16 == 0 ? "    " : "", rowStart[i],
                     i % 16 == 15 || i + 1 == rowStart.size() ? "\n" : " ");
    }
    std::fprintf(out,
                 "};\n\n"
                 "constexpr IndexedRuns chart{%d, %d, runs, rowStart, palette, %d};\n\n"
                 "} // namespace\n\n"
                 "const IndexedRuns &builtInChart()\n{\n    return chart;\n}\n\n"
                 "} // namespace velmora::ui\n",
                 frame.Width, frame.Height, map->ColorCount);
    DGifCloseFile(gif, &error);
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(output.c_str(), "cannot be written");
    }
    return 0;
}
