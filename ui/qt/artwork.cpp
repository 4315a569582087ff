/*
 * Decodes the uncompressed bitmaps of an .ico held in memory and builds the window icon from them.
 * applicationIcon wraps the built-in bytes, reads the image count from their header and passes one
 * index after another to decodeIconImage, which answers a null image for an entry it cannot
 * decode. The images that come back are sorted by width, and the deepest of each width goes into a
 * QIcon kept for the life of the program.
 */
#include "artwork.h"

#include <cstddef>
#include <map>
#include <utility>

namespace velmora::qt {

// assets/velmora.ico, written into the program by the build (icon_data.cpp).
extern const unsigned char builtInIcon[];
extern const std::size_t builtInIconSize;

namespace {

// Reads a little-endian number from its highest byte down: the bytes 00 01 give 256. It checks no
// bounds, so callers compare the offset with the array's size first.
quint32 little(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more could be a negative char, and its sign bits
        // would overwrite the bytes already gathered.
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    }
    return value;
}

} // namespace

QImage decodeIconImage(const QByteArray &ico, int index)
{
    // ICONDIR (6 bytes), then one 16-byte ICONDIRENTRY an image.
    if (ico.size() < 6 || little(ico, 0, 2) != 0 || little(ico, 2, 2) != 1 || index < 0 ||
        index >= static_cast<int>(little(ico, 4, 2)) || ico.size() < 6 + 16 * (index + 1)) {
        return {};
    }
    const qsizetype entry = 6 + 16 * index;
    const quint32 size = little(ico, entry + 8, 4);
    const quint32 offset = little(ico, entry + 12, 4);
    if (offset + size > static_cast<quint32>(ico.size()) || size < 40 || little(ico, offset, 4) != 40) {
        return {}; // not a BITMAPINFOHEADER: a PNG entry or damage
    }
    const int width = static_cast<int>(little(ico, offset + 4, 4));
    const int height = static_cast<int>(little(ico, offset + 8, 4)) / 2; // colour rows, then mask rows
    const int bits = static_cast<int>(little(ico, offset + 14, 2));
    // The last test wants a compression field of 0, since the loops below read plain rows. The
    // limit of 256 also keeps the row arithmetic small.
    if (width <= 0 || width > 256 || height <= 0 || height > 256 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 32) || little(ico, offset + 16, 4) != 0) {
        return {};
    }
    const quint32 used = little(ico, offset + 32, 4);
    // A palette count of 0 means the full one: 16 colours at 4 bits.
    const int colours = bits == 32 ? 0 : used != 0 ? static_cast<int>(used) : 1 << bits;
    const qsizetype palette = offset + 40;
    // Rows are padded to 4 bytes: 48 pixels at 4 bits take 24 bytes, and their mask row takes 8,
    // not 6.
    const qsizetype colourRow = ((width * bits + 31) / 32) * 4;
    const qsizetype maskRow = ((width + 31) / 32) * 4;
    const qsizetype pixels = palette + 4 * colours;
    const qsizetype mask = pixels + colourRow * height;
    if (mask + maskRow * height > offset + size) {
        return {};
    }

    // 32 bits: blue, green, red and alpha, the mask left to the readers that
    // know no alpha, unless every alpha is 0 (an image of before alpha).
    bool alpha = false;
    for (qsizetype at = pixels + 3; bits == 32 && !alpha && at < mask; at += 4) {
        alpha = ico[at] != 0;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y; // bottom-up
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (bits == 32) {
            for (int x = 0; x < width; ++x) {
                const qsizetype at = pixels + row * colourRow + 4 * x;
                const bool clear =
                    (static_cast<quint8>(ico[mask + row * maskRow + x / 8]) >> (7 - x % 8)) & 1;
                const auto a = alpha ? static_cast<quint8>(ico[at + 3]) : clear ? 0 : 255;
                out[x] = a == 0 ? qRgba(0, 0, 0, 0)
                                : qRgba(static_cast<quint8>(ico[at + 2]), static_cast<quint8>(ico[at + 1]),
                                        static_cast<quint8>(ico[at]), a);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            const auto byte = static_cast<quint8>(ico[pixels + row * colourRow + bit / 8]);
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1
            // by 0.
            const int shift = 8 - bits - bit % 8;
            const int colour = (byte >> shift) & ((1 << bits) - 1);
            const bool clear = (static_cast<quint8>(ico[mask + row * maskRow + x / 8]) >> (7 - x % 8)) & 1;
            // A palette may be shorter than the depth allows; an index past its end would read
            // pixel data as a colour.
            if (clear || colour >= colours) {
                out[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const qsizetype at = palette + 4 * colour; // blue, green, red, reserved
            out[x] = qRgb(static_cast<quint8>(ico[at + 2]), static_cast<quint8>(ico[at + 1]),
                          static_cast<quint8>(ico[at]));
        }
    }
    return image;
}

// The array refers to the program's data without copying it.
QByteArray builtInIconFile()
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(builtInIcon),
                                   static_cast<qsizetype>(builtInIconSize));
}

// Built on the first call, which needs a running QGuiApplication because of QPixmap.
const QIcon &applicationIcon()
{
    static const QIcon icon = [] {
        const QByteArray ico = builtInIconFile();
        const int count = ico.size() >= 6 ? static_cast<int>(little(ico, 4, 2)) : 0;
        // One image a size, the one of the most colours: the 32-bit ones
        // over the 16-colour ones, and those over the 2-colour one, which is
        // for monochrome screens.
        std::map<int, std::pair<quint16, QImage>> best;
        for (int index = 0; index < count && ico.size() >= 6 + 16 * (index + 1); ++index) {
            const quint16 bits = static_cast<quint16>(little(ico, 6 + 16 * index + 6, 2));
            QImage image = decodeIconImage(ico, index);
            if (image.isNull()) {
                continue; // the PNG
            }
            // A new width starts with a null image, so its first picture is taken; at equal depth
            // the earlier one stays.
            auto &[bestBits, bestImage] = best[image.width()];
            if (bestImage.isNull() || bits > bestBits) {
                bestBits = bits;
                bestImage = std::move(image);
            }
        }
        QIcon built;
        for (const auto &entry : best) {
            built.addPixmap(QPixmap::fromImage(entry.second.second));
        }
        return built;
    }();
    return icon;
}

} // namespace velmora::qt
