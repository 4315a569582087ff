/*
 * Pictures are made, stored and compared here as packed RGB bytes. Drawing goes through drawnHere,
 * which hands a GDI callback a 32-bit bitmap and repacks its pixels; captureScreen and
 * textDrawnHere are callbacks on top of it, so a screen shot and a picture drawn by this process
 * come out in one layout. From there a pair of images goes through difference to alike and
 * differenceText, or a single image goes to inkOf, which reduces it to a mask of dark pixels. PPM
 * files carry the same bytes to and from disk.
 */
#include "pixels.h"

#include "report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora::driver {

Image captureScreen(const RECT &r)
{
    HDC screen = GetDC(nullptr);
    // The lambda reads from the screen DC, so that DC is released only after drawnHere has
    // returned.
    Image image = drawnHere({r.right - r.left, r.bottom - r.top}, [&](HDC dc) {
        BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    });
    ReleaseDC(nullptr, screen);
    return image;
}

std::optional<Image> readPpm(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    Image image;
    int maxval = 0;
    char magic[3] = {};
    // The %2s fills magic with two characters and the terminator. The fgetc eats the single
    // whitespace byte after maxval; left in place, it would shift every channel by one byte.
    const bool header = std::fscanf(file, "%2s %d %d %d", magic, &image.width, &image.height, &maxval) == 4 &&
                        std::strcmp(magic, "P6") == 0 && maxval == 255 && std::fgetc(file) != EOF;
    if (header) {
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        // A short read empties the buffer, so the one test below turns a bad header, a truncated
        // file and a picture of no pixels alike into nullopt.
        if (std::fread(image.rgb.data(), 1, image.rgb.size(), file) != image.rgb.size()) {
            image.rgb.clear();
        }
    }
    std::fclose(file);
    if (image.rgb.empty()) {
        return std::nullopt;
    }
    return image;
}

void writePpm(const std::string &path, const Image &image)
{
    // Binary mode, or a pixel byte of 10 would be written as CR LF and shift what follows.
    if (FILE *file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
        std::fwrite(image.rgb.data(), 1, image.rgb.size(), file);
        std::fclose(file);
    }
}

// The loop is bounded by a alone, so b must have at least as many bytes; equal dimensions are the
// caller's to ensure.
Difference difference(const Image &a, const Image &b)
{
    Difference d;
    const std::size_t pixels = a.rgb.size() / 3;
    std::size_t strong = 0;
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c]));
            sum += delta;
            worst = std::max(worst, delta);
        }
        strong += worst > 96;
    }
    d.mean = sum / (pixels * 3.0 * 255.0);
    // With 100 pixels, one of them off by 255 in one channel, the mean is 255 / 76500 = 0.0033 and
    // strong is 0.01: alike accepts the first and refuses the second.
    d.strong = double(strong) / pixels;
    return d;
}

// Smoothing filters differ at the edges of every line by a few levels, and a
// few pixels more where thin lines meet; a picture one pixel off, not scaled,
// cropped, or resampled without smoothing differs by twice as much or more.
constexpr double meanTolerance = 0.02;
constexpr double strongTolerance = 0.005;

bool alike(const Difference &d)
{
    return d.mean <= meanTolerance && d.strong <= strongTolerance;
}

std::string differenceText(const Difference &d)
{
    return format("mean difference %.2f%% (at most %.1f%%), %.2f%% of pixels far off (at most %.1f%%)",
                  d.mean * 100, meanTolerance * 100, d.strong * 100, strongTolerance * 100);
}

Ink inkOf(const Image &image, int inset)
{
    Ink ink;
    // The minima start past the far edge and the maxima at -1, so the first dark pixel sets all
    // four and maxX stays negative if there is none.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    const auto dark = [&](int x, int y) {
        const std::uint8_t *p = image.at(x, y);
        // The weights add up to 1000, so grey 127 is dark and grey 128 is not, without floating
        // point.
        return p[0] * 299 + p[1] * 587 + p[2] * 114 < 128 * 1000;
    };
    for (int y = inset; y < image.height - inset; ++y) {
        for (int x = inset; x < image.width - inset; ++x) {
            if (dark(x, y)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return ink;
    }
    // left and top are in the image's coordinates, inset included; the mask counts from the box's
    // own corner.
    ink.left = minX, ink.top = minY, ink.width = maxX - minX + 1, ink.height = maxY - minY + 1;
    ink.mask.resize(std::size_t(ink.width) * ink.height);
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            const bool d = dark(minX + x, minY + y);
            ink.mask[std::size_t(y) * ink.width + x] = d;
            ink.count += d;
        }
    }
    return ink;
}

Image drawnHere(SIZE size, const std::function<void(HDC)> &draw)
{
    Image image;
    image.width = size.cx;
    image.height = size.cy;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(memory, dib);
    draw(memory);
    // GDI may still hold batched drawing calls; without the flush, bits could be read before they
    // are carried out.
    GdiFlush();
    image.rgb.resize(std::size_t(size.cx) * size.cy * 3);
    const auto *bgra = static_cast<const std::uint8_t *>(bits);
    // At 32 bits a pixel the rows have no padding, so one index runs through the whole bitmap. Its
    // bytes lie blue, green, red, unused.
    for (std::size_t i = 0; i < std::size_t(size.cx) * size.cy; ++i) {
        image.rgb[i * 3 + 0] = bgra[i * 4 + 2];
        image.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        image.rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }
    // The bitmap has to leave the DC before it can be deleted, and bits dies with it, which is why
    // the copy comes first.
    SelectObject(memory, oldBitmap);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

Image textDrawnHere(const LOGFONTW &font, const std::wstring &text, SIZE size, UINT format)
{
    return drawnHere(size, [&](HDC dc) {
        HFONT made = CreateFontIndirectW(&font);
        HGDIOBJ old = SelectObject(dc, made);
        RECT r{0, 0, size.cx, size.cy};
        // The text is drawn with a transparent background, so the white has to be laid down first.
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), -1, &r, format | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(made);
    });
}

} // namespace velmora::driver
