/*
 * Copies the image's colour table into a giflib map, then writes header, frame and rows in the
 * order the format needs, with ok stopping the work at the first failure.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <vector>

namespace velmora::artwork {

bool writeGif(const QImage &indexed, const QString &path)
{
    if (indexed.format() != QImage::Format_Indexed8) {
        return false;
    }
    const QList<QRgb> table = indexed.colorTable();
    std::vector<GifColorType> colours;
    for (const QRgb c : table) {
        colours.push_back({static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                           static_cast<GifByteType>(qBlue(c))});
    }
    // giflib accepts only a power of two as the count and returns null otherwise; eight colours
    // give 3 bits per pixel.
    ColorMapObject *map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    if (map == nullptr) {
        return false;
    }

    int error = 0;
    const QByteArray file = path.toLocal8Bit();
    GifFileType *gif = EGifOpenFileName(file.constData(), false, &error);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true); // GIF89a
        ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), map->BitsPerPixel, 4, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < indexed.height(); ++y) {
            ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) ==
                 GIF_OK;
        }
        // Closing comes before the && so that it also runs after a failed write and releases gif.
        ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    }
    GifFreeMapObject(map);
    return ok;
}

} // namespace velmora::artwork
