#include "icon.h"

#include <QBuffer>
#include <QtEndian>

#include <array>
#include <iterator>
#include <vector>

namespace velmora::artwork {

namespace {

// The standard 16-colour palette.
const std::array<QRgb, 16> vga = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};
constexpr int black = 0, silver = 7, shadowGrey = 8, cyan = 14, white = 15;

void put16(QByteArray &out, int v)
{
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(v), b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

// The window's edges, its line and its slant at one size: columns left to
// right and rows top to top + height hold the outline, `line` pixels thick;
// the title bar ends `bar` rows below the top edge; the window drops `rise`
// pixels every `run` columns.
struct Shape {
    int left, right, top, height, bar, line, rise, run;
};

// 16, 20, 24 and 32 pixels are drawn by hand, a pixel down every four
// columns, so that the lowest corner and its shadow stay inside. Every other
// size takes the 32 pixel window's proportions, with a line as thick as one
// of its pixels and a straight slant of the same drop.
Shape shapeAt(int size)
{
    switch (size) {
    case 16:
        return {1, 13, 2, 9, 3, 1, 1, 4};
    case 20:
        return {1, 16, 3, 12, 3, 1, 1, 4};
    case 24:
        return {2, 20, 3, 15, 4, 1, 1, 4};
    case 32:
        return {3, 26, 5, 20, 5, 1, 1, 4};
    default:
        break;
    }
    const int left = 3 * size / 32;
    const int right = 27 * size / 32 - 1;
    const int top = 5 * size / 32;
    const int height = 21 * size / 32 - 1;
    const int bar = 5 * size / 32;
    const int line = (size + 16) / 32;
    const int drop = 5 * size / 32;
    return {left, right, top, height, bar, line, drop, right - left};
}

// The symbol as palette indices, -1 for transparent: a slanted window whose
// top and bottom edges step down from left to right, with a shadow below and
// to the right.
std::vector<int> symbol(int size)
{
    const Shape shape = shapeAt(size);
    const int line = shape.line;
    std::vector<int> px(static_cast<std::size_t>(size * size), -1);
    const auto set = [&](int x, int y, int colour) {
        if (x >= 0 && x < size && y >= 0 && y < size) {
            px[static_cast<std::size_t>(y * size + x)] = colour;
        }
    };
    const auto topAt = [&](int x) { return shape.top + (x - shape.left) * shape.rise / shape.run; };
    for (int x = shape.left; x <= shape.right; ++x) {
        const int y0 = topAt(x);
        const int y1 = y0 + shape.height;
        const bool side = x < shape.left + line || x > shape.right - line;
        for (int y = y0; y <= y1; ++y) {
            int colour = white;
            if (side || y < y0 + line || y > y1 - line) {
                colour = black;
            } else if (y < y0 + shape.bar) {
                colour = cyan;
            } else if (y < y0 + shape.bar + line) {
                colour = silver;
            }
            set(x, y, colour);
        }
        // The shadow: a line below the bottom edge.
        if (x >= shape.left + line) {
            for (int y = y1 + 1; y <= y1 + line; ++y) {
                set(x, y, shadowGrey);
            }
        }
    }
    // And one right of the right edge.
    const int y0 = topAt(shape.right);
    for (int x = shape.right + 1; x <= shape.right + line; ++x) {
        for (int y = y0 + line; y <= y0 + shape.height + line; ++y) {
            set(x, y, shadowGrey);
        }
    }
    return px;
}

// One BMP image of the .ico: header, palette (none for 32 bits), colour bits
// bottom-up, mask. 32 bits a pixel are blue, green, red and alpha: opaque
// over the symbol, 0 (and black) on the ground, as the mask has it too, for
// the readers that take the mask.
QByteArray bmpImage(int size, int bits, const std::vector<int> &px)
{
    QByteArray out;
    const int colours = bits == 32 ? 0 : 1 << bits;
    const int rowBytes = ((size * bits + 31) / 32) * 4;
    const int maskRowBytes = ((size + 31) / 32) * 4;
    put32(out, 40);
    put32(out, static_cast<quint32>(size));
    put32(out, static_cast<quint32>(size * 2)); // colour bits and mask
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);
    put32(out, static_cast<quint32>((rowBytes + maskRowBytes) * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<quint32>(colours));
    put32(out, 0);
    for (int i = 0; i < colours; ++i) {
        const QRgb c =
            bits == 1 ? (i == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) : vga[static_cast<std::size_t>(i)];
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    const auto index = [&](int x, int y) {
        const int v = px[static_cast<std::size_t>(y * size + x)];
        if (bits >= 4) {
            return v < 0 ? 0 : v;
        }
        // Two colours: window and title bar white, outline and shadow black.
        return (v == white || v == cyan || v == silver) ? 1 : 0;
    };
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            const int v = index(x, y);
            if (bits == 32) {
                const QRgb c = px[static_cast<std::size_t>(y * size + x)] < 0
                                   ? qRgba(0, 0, 0, 0)
                                   : vga[static_cast<std::size_t>(v)];
                row[4 * x] = static_cast<char>(qBlue(c));
                row[4 * x + 1] = static_cast<char>(qGreen(c));
                row[4 * x + 2] = static_cast<char>(qRed(c));
                row[4 * x + 3] = static_cast<char>(qAlpha(c));
            } else if (bits == 4) {
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
            } else if (v) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < size; ++x) {
            if (px[static_cast<std::size_t>(y * size + x)] < 0) {
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

} // namespace

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::vector<int> px = symbol(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int v = px[static_cast<std::size_t>(y * size + x)];
            if (v >= 0) {
                image.setPixel(x, y, vga[static_cast<std::size_t>(v)]);
            }
        }
    }
    return image;
}

namespace {

// The icon as the PNG the desktops' icon of that size is.
QByteArray pngImage(int size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    drawIcon(size).save(&buffer, "PNG");
    return png;
}

} // namespace

QByteArray iconFile()
{
    // The three images every Windows has shown since the first, then 48
    // pixels in the same 16 colours, for screens of 16 or 256 colours and the
    // readers that know no more. Then each size the title bar, the taskbar
    // and Explorer ask for from 96 to 192 dpi (16 and 32 at 100%, 20 and 40
    // at 125%, 24 and 48 at 150%, 32 and 64 at 200%) in 32 bits with alpha,
    // the depth Windows prefers at a size on a screen of 32-bit colour: each
    // size there in one depth, so that no choice falls between a size and a
    // depth. Last 256 pixels as the PNG the desktops get, which Windows Vista
    // and later read in an .ico.
    struct Entry {
        int size;
        int bits; // 0: the PNG
    };
    const Entry entries[] = {{32, 4},  {16, 4},  {32, 1},  {48, 4},  {16, 32}, {20, 32},
                             {24, 32}, {32, 32}, {40, 32}, {48, 32}, {64, 32}, {256, 0}};
    constexpr int count = static_cast<int>(std::size(entries));
    std::vector<QByteArray> images;
    for (const Entry &e : entries) {
        images.push_back(e.bits == 0 ? pngImage(e.size) : bmpImage(e.size, e.bits, symbol(e.size)));
    }

    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, count);
    quint32 offset = 6 + 16 * count;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const Entry &e = entries[i];
        // 256 is written 0; a PNG names no palette and 32 bits.
        out.append(static_cast<char>(e.size & 0xFF));
        out.append(static_cast<char>(e.size & 0xFF));
        out.append(static_cast<char>(e.bits == 4 ? 16 : e.bits == 1 ? 2 : 0));
        out.append('\0');
        put16(out, 1);
        put16(out, e.bits == 0 ? 32 : e.bits);
        put32(out, static_cast<quint32>(images[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray &image : images) {
        out.append(image);
    }
    return out;
}

} // namespace velmora::artwork
