#pragma once

// Pixels: what the screen shows, what this process draws, pictures on disk,
// and how two pictures differ.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::driver {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // top-down, 3 bytes a pixel

    const std::uint8_t *at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// A screen rectangle as the screen shows it now.
Image captureScreen(const RECT &r);

// What this process draws into a bitmap of that size.
Image drawnHere(SIZE size, const std::function<void(HDC)> &draw);

// `text` drawn here black on white in `font`, laid out in the whole image of
// `size` by DrawText's `format` (DT_NOPREFIX always added).
Image textDrawnHere(const LOGFONTW &font, const std::wstring &text, SIZE size,
                    UINT format = DT_LEFT | DT_SINGLELINE);

// A binary PPM (P6, maxval 255), as ImageMagick writes it.
std::optional<Image> readPpm(const std::string &path);
void writePpm(const std::string &path, const Image &image);

struct Difference {
    double mean = 0;   // mean absolute difference over every channel, 0..1
    double strong = 0; // the share of pixels off by more than 96 of 255 in some channel
};

Difference difference(const Image &a, const Image &b);

// Whether two pictures differ no more than two smoothing filters drawing one
// picture do.
bool alike(const Difference &d);
std::string differenceText(const Difference &d);

// The pixels of a control that are darker than mid-grey, the ink of its text,
// cut to their bounding box; `inset` pixels of border left out.
struct Ink {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> mask;
    int count = 0;
};

Ink inkOf(const Image &image, int inset);

} // namespace velmora::driver
